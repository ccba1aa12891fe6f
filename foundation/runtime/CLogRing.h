#pragma once

// The event log's ring: 256 entries with a head (next slot to fill) and a tail (next slot to
// write), so at most 255 events wait at a time. Any thread pushes; the one writer thread reads
// the waiting entries in place and then drops them, so an entry leaves the ring only once it is
// on the disk. The lock is held only while one entry is copied in or out.

#include "platform/text/WideString.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// One event.
struct CLogEntry {
    static constexpr std::size_t MaxText = 200;

    std::uint32_t time = 0;       // seconds of the local clock (since 1970, without time zone)
    std::uint32_t kindEvent = 0;  // kind in the high 16 bits, event number in the low 16 bits
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::uint16_t length = 0;
    std::array<WChar, MaxText> text{};

    std::uint16_t Kind() const { return static_cast<std::uint16_t>(kindEvent >> 16); }
    std::uint16_t Event() const { return static_cast<std::uint16_t>(kindEvent & 0xFFFF); }
    WStringView Text() const { return WStringView(text.data(), length); }
};

class CLogRing {
    // The lock of the ring. It is held for the copy of one entry only, so a waiter spins briefly
    // (and yields when the holder was preempted) instead of sleeping in the kernel, which would
    // cost several times the copy whenever two threads log at once.
    class CSpinLock {
    public:
        void lock();
        void unlock() { m_flag.clear(std::memory_order_release); }

    private:
        std::atomic_flag m_flag;
    };

public:
    static constexpr std::size_t Slots = 256;

    // Copies the event in (the text cut to CLogEntry::MaxText characters). False, and the event
    // lost, when 255 events wait already. `waiting` receives the number waiting afterwards.
    [[nodiscard]] bool Push(std::uint32_t time, std::uint32_t kindEvent, std::uint32_t value1, std::uint32_t value2,
                            WStringView text, std::size_t& waiting);

    // Copies out the entry `index` places behind the tail; false when fewer wait. Only the
    // writer thread reads and drops.
    [[nodiscard]] bool Peek(std::size_t index, CLogEntry& out) const;
    // Removes the `count` oldest entries (at most those waiting).
    void Drop(std::size_t count);
    // Copies the oldest entry out and removes it; false when the ring is empty.
    [[nodiscard]] bool Pop(CLogEntry& out);

    std::size_t Waiting() const;
    // Whether 255 events wait, read without the lock: a full ring refuses at once, so that
    // adders do not queue on the lock only to lose their event.
    bool LooksFull() const { return m_waiting.load(std::memory_order_relaxed) >= Slots - 1; }

private:
    mutable CSpinLock m_lock;
    std::atomic<std::size_t> m_waiting{0};
    std::size_t m_head = 0;
    std::size_t m_tail = 0;
    std::array<CLogEntry, Slots> m_slots{};
};
