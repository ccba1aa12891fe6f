#include "foundation/link/CSharedQueue.h"

#include "foundation/util/IMessagePoster.h"

bool CSharedQueueBase::HasSubscriber() const
{
    std::lock_guard lock(m_lock);
    return m_window != 0;
}

void CSharedQueueBase::Post(HWND window) const
{
    if (window != 0)
        (void)PostCommand(window, m_id, 0);
}
