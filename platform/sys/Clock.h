#pragma once

// The process clock: a wrapping 32-bit millisecond tick on the monotonic clock, and local time
// (the host's local time plus the offset that setting the panel's date and time keeps in the
// storage root). Every elapsed-time comparison is a signed difference of ticks, so the 49.7-day
// wrap is harmless. Tests replace the clock with SetClock.

#include "platform/time/Calendar.h"

#include <cstdint>

namespace platform {

// Local time in the fields of the panel's SYSTEMTIME.
using LocalTime = CalendarTime;

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint32_t TickCount() const = 0;
    virtual LocalTime Now() const = 0;
    // Sets the local time (the day of the week is ignored and recomputed). false, and nothing
    // changed, when the fields form no valid date and time or the clock cannot be set.
    [[nodiscard]] virtual bool SetLocalTime(const LocalTime& time) { return false; }
};

// The clock in use: the system clock unless a test has set another.
IClock& Clock();
// Replaces the clock for the whole process (tests); nullptr restores the system clock.
void SetClock(IClock* clock);

inline std::uint32_t GetTickCount() { return Clock().TickCount(); }
inline LocalTime GetLocalTime() { return Clock().Now(); }
// The system clock keeps the difference to the host's local time in the storage root, so it
// survives a restart; the host clock is never changed.
[[nodiscard]] inline bool SetLocalTime(const LocalTime& time) { return Clock().SetLocalTime(time); }

// Whether the fields are a valid date and time (see IsValidCalendarTime).
inline bool IsValidLocalTime(const LocalTime& time) { return IsValidCalendarTime(time); }
// Milliseconds from `earlier` to `later`, correct across the 32-bit wrap.
constexpr std::int32_t TickDiff(std::uint32_t later, std::uint32_t earlier)
{
    return static_cast<std::int32_t>(later - earlier);
}

}  // namespace platform
