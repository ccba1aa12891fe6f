#pragma once

// The headless display's virtual clock: the tick and the local time move only when the display
// is told to advance them (or when the message loop sleeps until its next timer). While it
// exists it is the process's clock (SetClock); the system clock returns when it is destroyed.
// Reading it from other threads is safe.

#include "platform/sys/Clock.h"

#include <atomic>
#include <cstdint>

namespace platform {

class CVirtualClock final : public IClock {
public:
    explicit CVirtualClock(std::uint32_t startTick = 0, LocalTime start = {2024, 1, 1, 1, 0, 0, 0, 0});
    ~CVirtualClock() override;
    CVirtualClock(const CVirtualClock&) = delete;
    CVirtualClock& operator=(const CVirtualClock&) = delete;

    std::uint32_t TickCount() const override { return m_tick.load(); }
    LocalTime Now() const override;
    // Sets the local time when the fields form a valid date and time; the tick is left alone.
    [[nodiscard]] bool SetLocalTime(const LocalTime& time) override;

    // Moves the tick (wrapping) and the local time on by `ms`.
    void Advance(std::uint32_t ms);

private:
    std::atomic<std::uint32_t> m_tick;
    std::atomic<std::int64_t> m_localMs;
};

}  // namespace platform
