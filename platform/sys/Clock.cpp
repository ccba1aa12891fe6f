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

}  // namespace platform
