/*
 * Waits on a few descriptors with one poll() against a fixed monotonic deadline, then scans them
 * in the caller's order and reports the first that is signalled. A consumable item counts only if
 * its counter could be read here, so losing it to another waiter sends the loop back to poll() for
 * the time that is left.
 */
#include "platform/sync/Wait.h"

#include <array>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {
namespace {

std::int64_t MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Takes an auto-reset event's count. False when another waiter took it first.
bool Consume(int fd)
{
    eventfd_t value = 0;
    return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

}  // namespace

WaitResult WaitForAny(std::span<const WaitItem> items, std::int32_t timeoutMs)
{
    if (items.empty() || items.size() > kMaxWaitItems)
        return {};
    std::array<pollfd, kMaxWaitItems> fds{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Fd() < 0)
            return {};
        fds[i] = pollfd{items[i].Fd(), POLLIN, 0};
    }

    const bool infinite = timeoutMs == kInfinite;
    // Fixed once, so interrupted or lost rounds do not lengthen the wait: with 500 ms asked for
    // and 200 gone, the next poll() gets 300.
    const std::int64_t deadline = MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        int wait = -1;
        if (!infinite) {
            const std::int64_t left = deadline - MonotonicMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        const int ready = ::poll(fds.data(), items.size(), wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (fds[i].revents & POLLNVAL)
                return {};
            if (fds[i].revents == 0)
                continue;
            // A consumable item that another waiter emptied in the meantime is not signalled.
            if (items[i].Consumes() && !Consume(items[i].Fd()))
                continue;
            return {WaitStatus::Signalled, static_cast<int>(i)};
        }
        // Checked only after the scan, so a time-out of 0 still polls once and can report a
        // signalled item.
        if (!infinite && MonotonicMs() >= deadline)
            return {WaitStatus::TimedOut, -1};
        for (std::size_t i = 0; i < items.size(); ++i)
            fds[i].revents = 0;
    }
}

}  // namespace platform
