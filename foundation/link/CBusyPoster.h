#pragma once

// The main program's busy indicator: WM_COMMAND CmdId::BusyIndicator with lParam 1 or 0,
// posted to the main window (nothing while no window is set).

#include "foundation/link/IBusyIndicator.h"
#include "platform/ui/WindowTypes.h"

#include <atomic>

class CBusyPoster final : public IBusyIndicator {
public:
    void SetWindow(HWND window) { m_window.store(window); }
    void PostBusy(bool on) override;

private:
    std::atomic<HWND> m_window{0};
};
