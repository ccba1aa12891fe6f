#pragma once

// Calendar arithmetic shared by the clock and the file times: the fields of the panel's
// SYSTEMTIME and their conversion to and from a count of milliseconds since 1970-01-01 00:00,
// counted without time zones (proleptic Gregorian calendar).

#include <cstdint>

namespace platform {

struct CalendarTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;      // 1..12
    std::uint16_t dayOfWeek = 0;  // 0 = Sunday
    std::uint16_t day = 0;        // 1..31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;

    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

bool IsLeapYear(unsigned year);
// Days since 1970-01-01 of a date, and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day);

// Whether the fields are a date from 1601 to 30827 with a valid day of its month, and a time of
// day with milliseconds below 1000 (the day of the week is not checked).
bool IsValidCalendarTime(const CalendarTime& time);
// Milliseconds since 1970-01-01 00:00 of a valid date and time.
std::int64_t ToMilliseconds(const CalendarTime& time);
// The date and time, with its day of the week, of such a count.
CalendarTime FromMilliseconds(std::int64_t milliseconds);

}  // namespace platform
