/*
 * Hands requests by copy from the pushing threads to the popping one through a circular buffer,
 * with both indices guarded by one mutex.
 */
#include "foundation/link/CRequestQueue.h"

CRequestQueue::CRequestQueue() : m_pushed(platform::EventReset::Auto) {}

bool CRequestQueue::Push(const CScanRequest& request)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Equal indices already mean empty, so a push that would make them equal is refused: with
        // tail 0, head stops at 63.
        const std::size_t next = (m_head + 1) % Slots;
        if (next == m_tail) {
            return false;
        }
        m_slots[m_head] = request;
        m_head = next;
    }
    m_pushed.Set();
    return true;
}

bool CRequestQueue::Pop(CScanRequest& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_head == m_tail) {
        return false;
    }
    request = m_slots[m_tail];
    m_tail = (m_tail + 1) % Slots;
    return true;
}

bool CRequestQueue::IsEmpty() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_head == m_tail;
}

std::size_t CRequestQueue::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Adding Slots keeps the unsigned difference from wrapping below zero: head 2 and tail 62 give
    // 4.
    return (m_head + Slots - m_tail) % Slots;
}
