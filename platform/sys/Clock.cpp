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
constexpr std::uint64_t kNoGeneration = ~std::uint64_t(0);

// The host's local time of a UTC second, as milliseconds counted without time zones.
std::int64_t HostLocalMsOfSecond(time_t utcSecond)
{
    tm local{};
    localtime_r(&utcSecond, &local);
    const std::int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                            static_cast<unsigned>(local.tm_mday));
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec > 59 ? 59 : local.tm_sec);
    return days * kMsPerDay + seconds * 1000;
}

// The local time of one UTC second is the same each time it is asked for, and localtime_r takes a
// lock of the C library that threads asking at once queue on. The answer for the second asked
// last is therefore kept in one word: the UTC second in the high 40 bits, the local time's
// distance from it in seconds (biased) in the low 24.
constexpr int kDistanceBits = 24;
constexpr std::int64_t kDistanceBias = std::int64_t(1) << (kDistanceBits - 1);
constexpr std::uint64_t kDistanceMask = (std::uint64_t(1) << kDistanceBits) - 1;
constexpr std::int64_t kSecondLimit = std::int64_t(1) << (64 - kDistanceBits);
constexpr std::uint64_t kNoSecond = ~std::uint64_t(0);
std::atomic<std::uint64_t> g_lastSecond{kNoSecond};

// The host's local time of now, as milliseconds counted without time zones.
std::int64_t HostLocalMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t ms = now.tv_nsec / 1'000'000;
    const std::uint64_t kept = g_lastSecond.load(std::memory_order_relaxed);
    if (kept != kNoSecond && static_cast<std::int64_t>(kept >> kDistanceBits) == now.tv_sec) {
        const std::int64_t distance = static_cast<std::int64_t>(kept & kDistanceMask) - kDistanceBias;
        return (now.tv_sec + distance) * 1000 + ms;
    }
    const std::int64_t local = HostLocalMsOfSecond(now.tv_sec);
    const std::int64_t distance = local / 1000 - now.tv_sec;
    if (now.tv_sec >= 0 && now.tv_sec < kSecondLimit && distance >= -kDistanceBias && distance < kDistanceBias) {
        g_lastSecond.store((static_cast<std::uint64_t>(now.tv_sec) << kDistanceBits) |
                               static_cast<std::uint64_t>(distance + kDistanceBias),
                           std::memory_order_relaxed);
    }
    return local + ms;
}

// The system clock: the monotonic tick, and the host's local time moved by an offset that is
// kept in the storage root's system folder as decimal milliseconds. The offset is kept in memory
// and read again whenever the root changes, so reading the time takes no lock.
class SystemClock final : public IClock {
public:
    std::uint32_t TickCount() const override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t ms =
            static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
        return static_cast<std::uint32_t>(ms);
    }

    LocalTime Now() const override { return FromMilliseconds(HostLocalMs() + Offset()); }

    bool SetLocalTime(const LocalTime& time) override
    {
        if (!IsValidLocalTime(time))
            return false;
        const std::int64_t offset = ToMilliseconds(time) - HostLocalMs();
        std::lock_guard lock(m_mutex);
        const std::uint64_t generation = StorageRootGeneration();
        const std::string path = detail::SystemStatePath("LocalTimeOffset.txt");
        if (path.empty() || !detail::ReplaceHostFile(path, std::to_string(offset) + "\n"))
            return false;
        m_offsetMs.store(offset, std::memory_order_relaxed);
        m_loadedFor.store(generation, std::memory_order_release);
        return true;
    }

private:
    // The offset of the current root: the one kept in memory while the root is the one it was
    // read for, else read again from the root (under the lock, so that one reader reads it).
    std::int64_t Offset() const
    {
        const std::uint64_t generation = StorageRootGeneration();
        if (m_loadedFor.load(std::memory_order_acquire) == generation)
            return m_offsetMs.load(std::memory_order_relaxed);
        std::lock_guard lock(m_mutex);
        if (m_loadedFor.load(std::memory_order_relaxed) != generation) {
            // A root that changes while the offset is read leaves the generation of before, so
            // the next reading reads again.
            m_offsetMs.store(LoadOffset(), std::memory_order_relaxed);
            m_loadedFor.store(generation, std::memory_order_release);
        }
        return m_offsetMs.load(std::memory_order_relaxed);
    }

    static std::int64_t LoadOffset()
    {
        const std::string path = detail::SystemStatePath("LocalTimeOffset.txt");
        const auto text = path.empty() ? std::nullopt : detail::ReadHostFile(path);
        if (!text)
            return 0;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // A damaged file counts as no offset rather than as a wild date; every offset that
        // SetLocalTime can keep is taken.
        if (error != std::errc() || !GivesValidTime(value))
            return 0;
        return value;
    }

    // Whether the host's time moved by the offset is a date that SetLocalTime accepts.
    static bool GivesValidTime(std::int64_t offset)
    {
        static const std::int64_t first = ToMilliseconds({1601, 1, 0, 1, 0, 0, 0, 0});
        static const std::int64_t last = ToMilliseconds({30827, 12, 0, 31, 23, 59, 59, 999});
        if (offset < first - last || offset > last - first)
            return false;
        const std::int64_t time = HostLocalMs() + offset;
        return time >= first && time <= last;
    }

    mutable std::mutex m_mutex;  // one reader or setter of the offset file at a time
    mutable std::atomic<std::int64_t> m_offsetMs{0};
    // The root generation that m_offsetMs belongs to; none before the first reading.
    mutable std::atomic<std::uint64_t> m_loadedFor{kNoGeneration};
};

SystemClock& TheSystemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<IClock*> g_clock{nullptr};

}  // namespace

IClock& Clock()
{
    IClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : TheSystemClock();
}

void SetClock(IClock* clock) { g_clock.store(clock, std::memory_order_release); }

}  // namespace platform
