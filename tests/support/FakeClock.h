#pragma once

// A clock for tests: the tick and the local time move only when the test moves them. While a
// FakeClock exists it is the process's clock (SetClock); the system clock returns when it is
// destroyed. Reading it from other threads is safe.

#include "platform/sys/Clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class FakeClock final : public platform::IClock {
public:
    // Starts just below the 32-bit wrap, so that every test crosses it sooner or later.
    static constexpr std::uint32_t kNearWrap = 0xFFFFFF00u;

    explicit FakeClock(std::uint32_t startTick = 0, platform::LocalTime start = {2024, 1, 1, 1, 0, 0, 0, 0});
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::uint32_t TickCount() const override { return m_tick.load(); }
    platform::LocalTime Now() const override;
    bool SetLocalTime(const platform::LocalTime& time) override;

    void SetTick(std::uint32_t tick) { m_tick.store(tick); }
    // Moves the tick (wrapping) and the local time on by `ms`.
    void Advance(std::uint32_t ms);

private:
    std::atomic<std::uint32_t> m_tick;
    mutable std::mutex m_mutex;
    std::int64_t m_localMs;
};
