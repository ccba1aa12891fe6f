#pragma once

// A link's ring of queued requests: 64 slots, one always free, so it holds at most 63. Any
// thread pushes; only the link thread pops. Each operation holds the ring's own lock only for
// the copy and the index update, and nothing else is locked meanwhile. Every push signals the
// ring's event, on which the link thread waits.

#include "foundation/link/CScanRequest.h"
#include "platform/sync/CEvent.h"

#include <array>
#include <cstddef>
#include <mutex>

class CRequestQueue {
public:
    static constexpr std::size_t Slots = 64;

    CRequestQueue();

    // False, and nothing is queued, when the ring is full.
    [[nodiscard]] bool Push(const CScanRequest& request);
    // False when the ring is empty; otherwise copies out the oldest request.
    [[nodiscard]] bool Pop(CScanRequest& request);
    bool IsEmpty() const;
    std::size_t Count() const;

    // Signalled (auto reset) after every successful Push.
    platform::CEvent& PushedEvent() { return m_pushed; }

private:
    mutable std::mutex m_lock;
    std::size_t m_head = 0;  // next slot to write
    std::size_t m_tail = 0;  // next slot to read
    std::array<CScanRequest, Slots> m_slots;
    platform::CEvent m_pushed;
};
