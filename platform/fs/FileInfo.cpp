/*
 * Converts file times to and from Unix time and calendar fields by shifting between the 1601 and
 * 1970 epochs. Times before 1601 clamp to zero ticks.
 */
#include "platform/fs/FileInfo.h"

namespace platform {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;

}  // namespace

FileTime FileTimeFromUnix(std::timespec time)
{
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970;
    if (seconds < 0) {
        return FileTime{0};
    }
    // Unix time 1 s and 250 ns gives 11,644,473,601 * 10,000,000 + 2 ticks; the odd 50 ns are
    // dropped.
    return FileTime{static_cast<std::uint64_t>(seconds) * kTicksPerSecond +
                    static_cast<std::uint64_t>(time.tv_nsec) / 100};
}

std::timespec UnixFromFileTime(FileTime time)
{
    std::timespec ts{};
    ts.tv_sec =
        static_cast<std::time_t>(static_cast<std::int64_t>(time.ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
    ts.tv_nsec = static_cast<long>((time.ticks % kTicksPerSecond) * 100);
    return ts;
}

FileTimeFields FileTimeToFields(FileTime time)
{
    // Calendar fields stop at milliseconds, so a round trip through them loses the last four
    // decimal digits of the ticks.
    const auto ms1601 = static_cast<std::int64_t>(time.ticks / 10'000);
    return FromMilliseconds(ms1601 - kSecondsFrom1601To1970 * 1000);
}

FileTime FileTimeFromFields(const FileTimeFields& f)
{
    const std::int64_t ms1601 = ToMilliseconds(f) + kSecondsFrom1601To1970 * 1000;
    if (ms1601 < 0) {
        return FileTime{0};
    }
    return FileTime{static_cast<std::uint64_t>(ms1601) * 10'000};
}

}  // namespace platform
