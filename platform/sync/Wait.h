#pragma once

// Waiting on up to three objects at once: events, the end of another process, a descriptor with
// input. Every waitable object is a file descriptor that polls readable while it is signalled, so
// one wait is one poll(). Time-outs are milliseconds on the monotonic clock; kInfinite waits for
// ever.

#include <cstdint>
#include <initializer_list>
#include <span>

namespace platform {

inline constexpr std::int32_t kInfinite = -1;
inline constexpr std::size_t kMaxWaitItems = 3;

// One object to wait on; it borrows the descriptor of its owner, which must outlive the wait.
class WaitItem {
public:
    // A descriptor that is signalled while it has input (a socket, a serial port, a pipe) or an
    // error or hang-up to report; nothing is read from it.
    static WaitItem Readable(int fd) { return WaitItem(fd, false); }
    // An auto-reset event's counter: the waiter that is released reads it, so that one Set
    // releases one waiter.
    static WaitItem Consumable(int fd) { return WaitItem(fd, true); }

    int Fd() const { return m_fd; }
    bool Consumes() const { return m_consumes; }

private:
    WaitItem(int fd, bool consumes) : m_fd(fd), m_consumes(consumes) {}
    int m_fd;
    bool m_consumes;
};

enum class WaitStatus {
    Signalled,  // the object at `index` was signalled (the lowest index when several were)
    TimedOut,   // nothing was signalled within the time-out
    Failed,     // no items, more than kMaxWaitItems, an invalid descriptor, or poll() failed
};

struct WaitResult {
    WaitStatus status = WaitStatus::Failed;
    int index = -1;
};

// Waits until one of the items is signalled or the time-out runs out. A time-out of kInfinite
// waits for ever; any other negative time-out is taken as 0, so that a caller's remaining time
// that has run out does not turn into an endless wait.
[[nodiscard]] WaitResult WaitForAny(std::span<const WaitItem> items, std::int32_t timeoutMs);
[[nodiscard]] inline WaitResult WaitForAny(std::initializer_list<WaitItem> items, std::int32_t timeoutMs)
{
    return WaitForAny(std::span<const WaitItem>(items.begin(), items.size()), timeoutMs);
}
[[nodiscard]] inline WaitStatus WaitForOne(const WaitItem& item, std::int32_t timeoutMs)
{
    return WaitForAny({item}, timeoutMs).status;
}

}  // namespace platform
