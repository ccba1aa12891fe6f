#pragma once

// The lines that the information collector hands to its page: 64 slots, of which at most 63 hold
// lines. One thread pushes (the collector) and one pops (the page); each advances its own index
// only after the slot is filled or read, so neither ever sees a slot that the other is using.

#include "platform/text/WideString.h"

#include <array>
#include <atomic>
#include <cstddef>

class CInfoLineRing {
public:
    static constexpr std::size_t kSlots = 64;

    // false, and the line dropped, when 63 lines wait.
    bool Push(WString line)
    {
        const std::size_t write = m_write.load(std::memory_order_relaxed);
        const std::size_t next = (write + 1) % kSlots;
        if (next == m_read.load(std::memory_order_acquire)) {
            return false;
        }
        m_slots[write] = std::move(line);
        m_write.store(next, std::memory_order_release);
        return true;
    }
    // false when no line waits.
    bool Pop(WString& line)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (read == m_write.load(std::memory_order_acquire)) {
            return false;
        }
        line = std::move(m_slots[read]);
        m_slots[read].clear();
        m_read.store((read + 1) % kSlots, std::memory_order_release);
        return true;
    }

private:
    std::array<WString, kSlots> m_slots;
    std::atomic<std::size_t> m_write{0};
    std::atomic<std::size_t> m_read{0};
};
