#include "platform/fs/FileInfo.h"

namespace platform {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual era-based algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

FileTime FileTimeFromUnix(std::timespec time)
{
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970;
    if (seconds < 0) {
        return FileTime{0};
    }
    return FileTime{static_cast<std::uint64_t>(seconds) * kTicksPerSecond + static_cast<std::uint64_t>(time.tv_nsec) / 100};
}

std::timespec UnixFromFileTime(FileTime time)
{
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(static_cast<std::int64_t>(time.ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
    ts.tv_nsec = static_cast<long>((time.ticks % kTicksPerSecond) * 100);
    return ts;
}

FileTimeFields FileTimeToFields(FileTime time)
{
    const std::uint64_t totalSeconds = time.ticks / kTicksPerSecond;
    const auto days1601 = static_cast<std::int64_t>(totalSeconds / 86400);
    const std::uint64_t secondOfDay = totalSeconds % 86400;
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days1601 - kDaysFrom1601To1970, y, m, d);
    FileTimeFields f;
    f.year = static_cast<std::uint16_t>(y);
    f.month = static_cast<std::uint16_t>(m);
    f.day = static_cast<std::uint16_t>(d);
    f.dayOfWeek = static_cast<std::uint16_t>((days1601 + 1) % 7);  // 1601-01-01 was a Monday
    f.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
    f.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    f.second = static_cast<std::uint16_t>(secondOfDay % 60);
    f.milliseconds = static_cast<std::uint16_t>(time.ticks / 10'000 % 1000);
    return f;
}

FileTime FileTimeFromFields(const FileTimeFields& f)
{
    const std::int64_t days = DaysFromCivil(f.year, f.month, f.day) + kDaysFrom1601To1970;
    if (days < 0) {
        return FileTime{0};
    }
    const std::int64_t seconds = days * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
    return FileTime{static_cast<std::uint64_t>(seconds) * kTicksPerSecond + std::uint64_t{f.milliseconds} * 10'000};
}

}  // namespace platform
