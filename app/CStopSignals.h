#pragma once

// SIGTERM and SIGINT from the host (a service manager, Ctrl+C) end the program as "Z_QUIT"
// does: a thread of its own waits for them and posts the quit message, so the stop sequence runs
// on the user-interface thread as usual. Made first in main, before any other thread, so that
// every thread inherits the blocked signals.

#include <csignal>
#include <thread>

class CStopSignals {
public:
    CStopSignals();
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // The signal that asked to stop, or 0.
    int Received() const { return m_received; }

private:
    sigset_t m_set{};
    std::thread m_thread;
    volatile std::sig_atomic_t m_received = 0;
};
