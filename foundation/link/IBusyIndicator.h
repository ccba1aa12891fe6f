#pragma once

// The busy indicator that a request shows while it waits past its warning delay. The main
// program posts WM_COMMAND BusyIndicatorCommand to its main window with lParam 1 (on) or 0
// (off); posts never wait, so the link thread never waits for the user-interface thread.

#include <cstdint>

inline constexpr std::uint32_t BusyIndicatorCommand = 565;

class IBusyIndicator {
public:
    virtual ~IBusyIndicator() = default;
    virtual void PostBusy(bool on) = 0;
};
