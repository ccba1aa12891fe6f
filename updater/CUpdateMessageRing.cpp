/*
 * Hands messages from one writing thread to one reading thread without a lock; neither Put nor Get
 * waits.
 */
#include "updater/CUpdateMessageRing.h"

bool CUpdateMessageRing::Put(const CUpdateMessage& message)
{
    const std::size_t write = m_write.load(std::memory_order_relaxed);
    const std::size_t next = Next(write);
    // With the write index at 31, next is 0, so a read index of 0 means full. One slot stays
    // unused, which leaves equal indices to mean empty.
    if (next == m_read.load(std::memory_order_acquire))
        return false;
    m_slots[write] = message;
    m_write.store(next, std::memory_order_release);
    return true;
}

bool CUpdateMessageRing::Get(CUpdateMessage& message)
{
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    if (read == m_write.load(std::memory_order_acquire))
        return false;
    message = m_slots[read];
    m_read.store(Next(read), std::memory_order_release);
    return true;
}

bool CUpdateMessageRing::IsEmpty() const
{
    return m_read.load(std::memory_order_acquire) == m_write.load(std::memory_order_acquire);
}

bool CUpdateMessageRing::IsFull() const
{
    return Next(m_write.load(std::memory_order_acquire)) == m_read.load(std::memory_order_acquire);
}
