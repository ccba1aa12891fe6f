#pragma once

// A process-local event, manual or auto reset, on an eventfd: the event is signalled while the
// counter is above zero, so it can be waited on together with other objects (WaitForAny).
// Manual reset: stays signalled until Reset and releases every waiter. Auto reset: one Set
// releases one waiter, which takes the signal; a Set while signalled changes nothing.

#include "platform/sync/Wait.h"

#include <cstdint>

namespace platform {

enum class EventReset {
    Manual,
    Auto
};

class CEvent {
public:
    explicit CEvent(EventReset reset, bool initiallySet = false);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // False when the descriptor could not be created (out of descriptors); every operation of an
    // invalid event fails and its waits report WaitStatus::Failed.
    bool IsValid() const { return m_fd >= 0; }
    EventReset Mode() const { return m_reset; }

    // Both return false only for an invalid event.
    bool Set();
    bool Reset();
    // Whether the event is signalled now, without taking the signal of an auto-reset event.
    bool IsSet() const;

    [[nodiscard]] WaitStatus Wait(std::int32_t timeoutMs);
    // The event as one of the objects of WaitForAny.
    WaitItem Waitable() const;

private:
    EventReset m_reset;
    int m_fd = -1;
};

}  // namespace platform
