/*
 * Turns inotify's event stream into a yes-or-no answer: whether the folder needs another look.
 * Open resolves the folder, pins it with a descriptor and puts the watch on it through that
 * descriptor; the inotify descriptor is stored only after every step has worked, so a failed Open
 * leaves the object closed. TakeChanges drains the queue and folds its events into the answer.
 */
#include "platform/sys/CFolderWatch.h"

#include "platform/fs/PathResolver.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Whether one event is one that the caller must look at the folder again for.
bool Reportable(std::uint32_t mask)
{
    // These concern the queue or the watched folder itself, so they count without the IN_ISDIR
    // flag that the test below demands.
    if ((mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) != 0) {
        return true;
    }
    return (mask & IN_ISDIR) != 0 && (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) != 0;
}

}  // namespace

bool CFolderWatch::Open(WStringView folder)
{
    Close();
    auto resolved = ResolvePanelPath(folder);
    if (!resolved.Ok() || !resolved.value.IsFolder()) {
        return false;
    }
    // The folder that was resolved, held open, is what the watch is put on.
    CUniqueFd held(resolved.value.IsRoot() ? ::fcntl(resolved.value.parent.Get(), F_DUPFD_CLOEXEC, 0)
                                           : ::openat(resolved.value.parent.Get(), resolved.value.Name().c_str(),
                                                      O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!held.Valid()) {
        return false;
    }
    CUniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!watch.Valid()) {
        return false;
    }
    // inotify_add_watch takes a path, and this one leads to the held folder. The watch stays with
    // the folder itself, so `held` may close afterwards.
    const std::string self = "/proc/self/fd/" + std::to_string(held.Get());
    if (::inotify_add_watch(watch.Get(), self.c_str(), kWatchedEvents) < 0) {
        return false;
    }
    m_fd = std::move(watch);
    return true;
}

bool CFolderWatch::TakeChanges()
{
    if (!m_fd.Valid()) {
        return false;
    }
    bool reported = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The descriptor is non-blocking, so an emptied queue makes read() fail and ends the loop.
        if (n <= 0) {
            return reported;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            reported = reported || Reportable(event.mask);
            // Records vary in length: `len` bytes of name and padding follow the fixed header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
}

}  // namespace platform
