/*
 * Refuses to start without a window and an identifier to report to, then runs the transfer on the
 * thread and posts its result.
 */
#include "foundation/runtime/CSettingsWorker.h"

#include "foundation/util/IMessagePoster.h"

bool CSettingsWorker::Start(bool suspended)
{
    if (m_window == 0 || m_commandId == 0)
        return false;
    return CThread::Start(suspended);
}

std::uint32_t CSettingsWorker::Run()
{
    const LPARAM result = Transfer();
    (void)PostCommand(m_window, m_commandId, result);
    return std::uint32_t(result);
}
