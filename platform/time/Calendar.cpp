/*
 * Converts between calendar fields and counts of days or milliseconds in integer arithmetic. Both
 * date conversions work in eras of 400 years, each 146097 days long, and in years that start in
 * March. ToMilliseconds does not check its fields, so IsValidCalendarTime has to come first when
 * they may be out of range.
 */
#include "platform/time/Calendar.h"

namespace platform {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

}  // namespace

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The era-based algorithms: exact for every date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // January and February count with the year before, which puts the leap day at the end of the
    // shifted year. 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and the result is
    // 584388 + 135080 - 719468 = 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The terms take out the leap days before the division by 365. On the era's last day, 146096,
    // this is 146096 - 100 + 4 - 1 = 145999, which gives year 399 rather than 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsValidCalendarTime(const CalendarTime& time)
{
    static constexpr std::uint16_t kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12)
        return false;
    const unsigned days = kDaysInMonth[time.month - 1] + (time.month == 2 && IsLeapYear(time.year) ? 1 : 0);
    return time.day >= 1 && time.day <= days && time.hour < 24 && time.minute < 60 && time.second < 60 &&
           time.milliseconds < 1000;
}

std::int64_t ToMilliseconds(const CalendarTime& time)
{
    const std::int64_t days = DaysFromCivil(time.year, time.month, time.day);
    return days * kMsPerDay + ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.milliseconds;
}

CalendarTime FromMilliseconds(std::int64_t milliseconds)
{
    std::int64_t days = milliseconds / kMsPerDay;
    std::int64_t rest = milliseconds % kMsPerDay;
    // Division truncates towards zero, so a time before 1970 is moved to the day below: -1 gives
    // day -1 and 86399999 ms, the last millisecond of 1969-12-31.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    CalendarTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    // The inner remainder can be as low as -6, and adding 11 makes it positive: day -1 gives 10 %
    // 7 = 3, a Wednesday.
    time.dayOfWeek = static_cast<std::uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    time.hour = static_cast<std::uint16_t>(rest / 3'600'000);
    time.minute = static_cast<std::uint16_t>(rest / 60'000 % 60);
    time.second = static_cast<std::uint16_t>(rest / 1000 % 60);
    time.milliseconds = static_cast<std::uint16_t>(rest % 1000);
    return time;
}

}  // namespace platform
