#pragma once

// The identifiers of counter and endorser-text buttons that wait for a refresh: a ring of eight
// slots of which at most seven are used, so that "full" and "empty" differ. An identifier waits
// at most once; the main window's 50 ms timer takes the oldest.
//
// User-interface thread only.

#include <array>
#include <cstdint>

class CIdRing {
public:
    static constexpr std::uint32_t kSlots = 8;

    // Adds `id` at the write end; 0 (nothing added) when the ring is full or `id` already
    // waits, else 1.
    int PushUnique(std::uint32_t id);
    // The oldest identifier, taken out; 0 when the ring is empty.
    std::uint32_t Pop();

    bool IsEmpty() const { return m_write == m_read; }
    bool IsFull() const { return (m_write + 1) % kSlots == m_read; }

private:
    std::uint32_t m_write = 0;
    std::uint32_t m_read = 0;
    std::array<std::uint32_t, kSlots> m_ids{};
};
