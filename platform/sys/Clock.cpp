#include "platform/sys/Clock.h"

#include "platform/fs/StorageRoot.h"
#include "platform/sys/HostFile.h"

#include <atomic>
#include <charconv>
#include <ctime>
#include <mutex>
#include <string>

namespace platform {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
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
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsLeapYear(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The host's local time of now, as milliseconds counted without time zones.
std::int64_t HostLocalMs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    localtime_r(&now.tv_sec, &local);
    const std::int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                            static_cast<unsigned>(local.tm_mday));
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec > 59 ? 59 : local.tm_sec);
    return days * kMsPerDay + seconds * 1000 + now.tv_nsec / 1'000'000;
}

// The system clock: the monotonic tick, and the host's local time moved by an offset that is
// kept in the storage root's system folder as decimal milliseconds. The offset is read again
// whenever the root changes.
class SystemClock final : public IClock {
public:
    std::uint32_t TickCount() const override
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
        return static_cast<std::uint32_t>(ms);
    }

    LocalTime Now() const override { return FromMilliseconds(HostLocalMs() + Offset()); }

    bool SetLocalTime(const LocalTime& time) override
    {
        if (!IsValidLocalTime(time))
            return false;
        const std::int64_t offset = ToMilliseconds(time) - HostLocalMs();
        std::lock_guard lock(m_mutex);
        const std::string root = StorageRootPath();
        const std::string path = detail::SystemStatePath("LocalTimeOffset.txt");
        if (path.empty() || !detail::ReplaceHostFile(path, std::to_string(offset) + "\n"))
            return false;
        m_root = root;
        m_offsetMs = offset;
        return true;
    }

private:
    std::int64_t Offset() const
    {
        std::lock_guard lock(m_mutex);
        std::string root = StorageRootPath();
        if (root != m_root || !m_loaded) {
            m_root = std::move(root);
            m_offsetMs = LoadOffset();
            m_loaded = true;
        }
        return m_offsetMs;
    }

    static std::int64_t LoadOffset()
    {
        const std::string path = detail::SystemStatePath("LocalTimeOffset.txt");
        const auto text = path.empty() ? std::nullopt : detail::ReadHostFile(path);
        if (!text)
            return 0;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // A damaged file counts as no offset rather than as a wild date.
        if (error != std::errc() || value < -kMsPerDay * 365 * 400 || value > kMsPerDay * 365 * 400)
            return 0;
        return value;
    }

    mutable std::mutex m_mutex;
    mutable std::string m_root;
    mutable std::int64_t m_offsetMs = 0;
    mutable bool m_loaded = false;
};

SystemClock& TheSystemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<IClock*> g_clock {nullptr};

}  // namespace

IClock& Clock()
{
    IClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : TheSystemClock();
}

void SetClock(IClock* clock)
{
    g_clock.store(clock, std::memory_order_release);
}

bool IsValidLocalTime(const LocalTime& time)
{
    static constexpr std::uint16_t kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12)
        return false;
    const unsigned days = kDaysInMonth[time.month - 1] + (time.month == 2 && IsLeapYear(time.year) ? 1 : 0);
    return time.day >= 1 && time.day <= days && time.hour < 24 && time.minute < 60 && time.second < 60 &&
           time.milliseconds < 1000;
}

std::int64_t ToMilliseconds(const LocalTime& time)
{
    const std::int64_t days = DaysFromCivil(time.year, time.month, time.day);
    return days * kMsPerDay + ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.milliseconds;
}

LocalTime FromMilliseconds(std::int64_t milliseconds)
{
    std::int64_t days = milliseconds / kMsPerDay;
    std::int64_t rest = milliseconds % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    LocalTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.dayOfWeek = static_cast<std::uint16_t>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    time.hour = static_cast<std::uint16_t>(rest / 3'600'000);
    time.minute = static_cast<std::uint16_t>(rest / 60'000 % 60);
    time.second = static_cast<std::uint16_t>(rest / 1000 % 60);
    time.milliseconds = static_cast<std::uint16_t>(rest % 1000);
    return time;
}

}  // namespace platform
