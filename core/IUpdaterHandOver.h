#pragma once

// The hand-over to the Updater: a plain update (restore flags 0) or the restart that installs
// imported settings. The dispatcher's update function reaches it through this interface.

#include <cstdint>

class IUpdaterHandOver {
public:
    virtual ~IUpdaterHandOver() = default;
    // Starts the Updater; on success the main program's message loop ends.
    virtual void StartUpdater(std::uint32_t restoreFlags) = 0;
};
