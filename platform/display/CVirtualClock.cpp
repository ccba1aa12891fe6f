#include "platform/display/CVirtualClock.h"

namespace platform {

CVirtualClock::CVirtualClock(std::uint32_t startTick, LocalTime start)
    : m_tick(startTick), m_localMs(ToMilliseconds(start))
{
    SetClock(this);
}

CVirtualClock::~CVirtualClock() { SetClock(nullptr); }

LocalTime CVirtualClock::Now() const { return FromMilliseconds(m_localMs.load()); }

void CVirtualClock::Advance(std::uint32_t ms)
{
    m_tick.fetch_add(ms);
    m_localMs.fetch_add(ms);
}

}  // namespace platform
