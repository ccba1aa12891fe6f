#pragma once

// The 32 message slots between the update worker (the only writer) and the window (the only
// reader). Each index is written by one side only: the writer fills a slot and then publishes
// the write index (release), the reader sees the slot through that index (acquire), copies it
// out and then gives the slot back by publishing the read index (release). The ring is full when
// the next write index would meet the read index, so it holds at most 31 messages.

#include "updater/CUpdateMessage.h"

#include <array>
#include <atomic>
#include <cstddef>

class CUpdateMessageRing {
public:
    static constexpr std::size_t kSlots = 32;

    // Writer side: false, and nothing stored, while the ring is full.
    [[nodiscard]] bool Put(const CUpdateMessage& message);
    // Reader side: false while the ring is empty.
    [[nodiscard]] bool Get(CUpdateMessage& message);

    bool IsEmpty() const;
    bool IsFull() const;

private:
    static std::size_t Next(std::size_t index) { return (index + 1) % kSlots; }

    std::array<CUpdateMessage, kSlots> m_slots;
    std::atomic<std::size_t> m_write{0};  // written by the writer only
    std::atomic<std::size_t> m_read{0};   // written by the reader only
};
