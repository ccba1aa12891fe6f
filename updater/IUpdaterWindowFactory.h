#pragma once

// Makes the Updater's window for a run with "-si" or a restart value: a visible, topmost popup
// "MainWnd" of 640 x 480 at (0, 0) that embeds the update worker, shows its reports and restarts
// the main program when the worker has finished.

#include "updater/CUpdaterCommandLineInfo.h"

class IUpdaterWindowFactory {
public:
    virtual ~IUpdaterWindowFactory() = default;
    // Creates and shows the window on the user-interface thread; false when it cannot. The
    // window lives until the message loop ends.
    [[nodiscard]] virtual bool CreateUpdaterWindow(const CUpdaterCommandLineInfo& settings) = 0;
};
