/*
 * Installs itself as the process's clock on construction, keeping an atomic tick and a
 * mutex-guarded local time in milliseconds.
 */
#include "FakeClock.h"

FakeClock::FakeClock(std::uint32_t startTick, platform::LocalTime start)
    : m_tick(startTick), m_localMs(platform::ToMilliseconds(start))
{
    platform::SetClock(this);
}

FakeClock::~FakeClock() { platform::SetClock(nullptr); }

platform::LocalTime FakeClock::Now() const
{
    std::lock_guard lock(m_mutex);
    return platform::FromMilliseconds(m_localMs);
}

bool FakeClock::SetLocalTime(const platform::LocalTime& time)
{
    if (!platform::IsValidLocalTime(time))
        return false;
    std::lock_guard lock(m_mutex);
    m_localMs = platform::ToMilliseconds(time);
    return true;
}

void FakeClock::Advance(std::uint32_t ms)
{
    // The tick wraps, 0xFFFFFF00 plus 0x200 giving 0x100, while the 64-bit local time runs on.
    m_tick.fetch_add(ms);
    std::lock_guard lock(m_mutex);
    m_localMs += ms;
}
