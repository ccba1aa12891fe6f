/*
 * Blocks the stop signals and waits for them in a thread that posts the quit message, until the
 * destructor wakes that thread with a signal of its own.
 */
#include "app/CStopSignals.h"

#include "platform/ui/WindowApi.h"

#include <pthread.h>

namespace {

// Ends the waiting thread when the program ends by itself.
constexpr int kWakeSignal = SIGUSR2;

}  // namespace

CStopSignals::CStopSignals()
{
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGTERM);
    sigaddset(&m_set, SIGINT);
    sigaddset(&m_set, kWakeSignal);
    (void)pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
    m_thread = std::thread([this] {
        // The loop goes on after a stop signal, so a second one posts again.
        for (;;) {
            int signal = 0;
            if (sigwait(&m_set, &signal) != 0 || signal == kWakeSignal) {
                return;
            }
            m_received = signal;
            (void)platform::PostQuitMessage(0);
        }
    });
}

CStopSignals::~CStopSignals()
{
    (void)pthread_kill(m_thread.native_handle(), kWakeSignal);
    m_thread.join();
}
