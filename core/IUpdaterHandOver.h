#pragma once

// The hand-over to the Updater: a plain update (restore flags 0) or the restart that installs
// imported settings. The dispatcher's update function reaches it through this interface.

#include <cstdint>

class IUpdaterHandOver {
public:
    virtual ~IUpdaterHandOver() = default;
    // Starts the Updater; on success the main program's message loop ends (the quit message is
    // posted) and true is returned. False when the Updater could not be started (or, for a
    // restore, never reported its start): the program goes on running.
    [[nodiscard]] virtual bool StartUpdater(std::uint32_t restoreFlags) = 0;
};
