/*
 * Keeps one subscriber window under a lock, 0 meaning none, and posts the queue's command to a
 * window.
 */
#include "foundation/link/CSharedQueue.h"

#include "foundation/util/IMessagePoster.h"

bool CSharedQueueBase::HasSubscriber() const
{
    std::lock_guard lock(m_lock);
    return m_window != 0;
}

bool CSharedQueueBase::Unsubscribe(HWND window)
{
    std::lock_guard lock(m_lock);
    // A late call from an earlier subscriber leaves the current one in place.
    if (window == 0 || m_window != window)
        return false;
    m_window = 0;
    return true;
}

void CSharedQueueBase::Post(HWND window) const
{
    if (window != 0)
        (void)PostCommand(window, m_id, 0);
}
