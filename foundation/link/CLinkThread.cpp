#include "foundation/link/CLinkThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// How long a port whose read failed is left out of the wait before it is tried again.
constexpr std::int32_t kFailedPortPauseMs = 50;

}  // namespace

CLinkThread::CLinkThread(const LinkOptions& options, ThreadFlavor flavor) : CThread(flavor), m_engine(options, *this) {}

std::uint32_t CLinkThread::Run()
{
    m_engine.Begin();
    if (!PortUsable()) {
        return 0;
    }
    const platform::WaitItem queued = m_engine.Ring().PushedEvent().Waitable();
    const platform::WaitItem terminate = TerminateEvent().Waitable();
    bool portFailed = false;
    while (!IsStopRequested()) {
        m_engine.Service();
        const std::int32_t timeout = m_engine.TimeToNextCheck();
        platform::WaitResult result;
        if (portFailed) {
            const std::int32_t pause = timeout < 0 ? kFailedPortPauseMs : std::min(timeout, kFailedPortPauseMs);
            result = platform::WaitForAny({queued, terminate}, pause);
            portFailed = false;
        } else {
            result = platform::WaitForAny({PortWaitable(), queued, terminate}, timeout);
            if (result.status == platform::WaitStatus::Signalled && result.index == 0) {
                portFailed = !ReadAvailable();
            }
        }
        if (result.status == platform::WaitStatus::Failed) {
            // Only without usable descriptors; keep the loop's passes about 1 ms apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return 0;
}
