/*
 * Keeps tick and local time as two separate atomics, so a reader between Advance's two additions
 * sees the new tick with the old time.
 */
#include "platform/display/CVirtualClock.h"

namespace platform {

CVirtualClock::CVirtualClock(std::uint32_t startTick, LocalTime start)
    : m_tick(startTick), m_localMs(ToMilliseconds(start))
{
    // Comes last, since other threads may read the clock from here on.
    SetClock(this);
}

CVirtualClock::~CVirtualClock() { SetClock(nullptr); }

LocalTime CVirtualClock::Now() const { return FromMilliseconds(m_localMs.load()); }

bool CVirtualClock::SetLocalTime(const LocalTime& time)
{
    if (!IsValidLocalTime(time)) {
        return false;
    }
    m_localMs.store(ToMilliseconds(time));
    return true;
}

void CVirtualClock::Advance(std::uint32_t ms)
{
    m_tick.fetch_add(ms);
    m_localMs.fetch_add(ms);
}

}  // namespace platform
