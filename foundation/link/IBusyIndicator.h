#pragma once

// The busy indicator that a request shows while it waits past its warning delay. The main
// program posts WM_COMMAND CmdId::BusyIndicator (565) to its main window with lParam 1 (on) or 0
// (off); posts never wait, so the link thread never waits for the user-interface thread.

class IBusyIndicator {
public:
    virtual ~IBusyIndicator() = default;
    virtual void PostBusy(bool on) = 0;
};
