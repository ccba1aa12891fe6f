/*
 * Hands log entries from many threads to one reader through a fixed ring under a short spin lock.
 * Push fills the slot at the head; the reader copies entries out with Peek and frees them later
 * with Drop, so they stay queued until it has finished with them. Each change of head or tail also
 * stores the count in m_waiting, which LooksFull reads without the lock.
 */
#include "foundation/runtime/CLogRing.h"

#include <algorithm>
#include <thread>

void CLogRing::CSpinLock::lock()
{
    for (unsigned spins = 0; m_flag.test_and_set(std::memory_order_acquire); ++spins) {
        // Waiting on a plain read spares the costlier test_and_set until the flag looks free.
        while (m_flag.test(std::memory_order_relaxed)) {
            if (++spins >= 64) {
                std::this_thread::yield();
                spins = 0;
            }
        }
    }
}

bool CLogRing::Push(std::uint32_t time, std::uint32_t kindEvent, std::uint32_t value1, std::uint32_t value2,
                    WStringView text, std::size_t& waiting)
{
    const std::size_t length = std::min(text.size(), CLogEntry::MaxText);
    std::lock_guard lock(m_lock);
    // One slot stays empty, because head equal to tail means an empty ring.
    const std::size_t next = (m_head + 1) % Slots;
    if (next == m_tail) {
        waiting = Slots - 1;
        return false;
    }
    CLogEntry& slot = m_slots[m_head];
    slot.time = time;
    slot.kindEvent = kindEvent;
    slot.value1 = value1;
    slot.value2 = value2;
    slot.length = static_cast<std::uint16_t>(length);
    std::copy_n(text.data(), length, slot.text.data());
    m_head = next;
    // Adding Slots first keeps the difference from going below zero: head 3 and tail 250 give 259
    // - 250 = 9 waiting.
    waiting = (m_head + Slots - m_tail) % Slots;
    m_waiting.store(waiting, std::memory_order_relaxed);
    return true;
}

bool CLogRing::Peek(std::size_t index, CLogEntry& out) const
{
    std::lock_guard lock(m_lock);
    if (index >= (m_head + Slots - m_tail) % Slots)
        return false;
    const CLogEntry& slot = m_slots[(m_tail + index) % Slots];
    out.time = slot.time;
    out.kindEvent = slot.kindEvent;
    out.value1 = slot.value1;
    out.value2 = slot.value2;
    out.length = slot.length;
    std::copy_n(slot.text.data(), slot.length, out.text.data());
    return true;
}

void CLogRing::Drop(std::size_t count)
{
    std::lock_guard lock(m_lock);
    const std::size_t waiting = (m_head + Slots - m_tail) % Slots;
    m_tail = (m_tail + std::min(count, waiting)) % Slots;
    m_waiting.store((m_head + Slots - m_tail) % Slots, std::memory_order_relaxed);
}

bool CLogRing::Pop(CLogEntry& out)
{
    // The lock is released between Peek and Drop, so this holds only with a single reader.
    if (!Peek(0, out))
        return false;
    Drop(1);
    return true;
}

std::size_t CLogRing::Waiting() const
{
    std::lock_guard lock(m_lock);
    return (m_head + Slots - m_tail) % Slots;
}
