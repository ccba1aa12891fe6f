#include "platform/sync/CEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

CEvent::CEvent(EventReset reset, bool initiallySet)
    : m_reset(reset), m_fd(::eventfd(initiallySet ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CEvent::~CEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CEvent::Set()
{
    if (m_fd < 0)
        return false;
    // Adding to a counter that is already above zero keeps it signalled; the count itself means
    // nothing, since a reset or an auto-reset waiter takes all of it at once.
    const eventfd_t one = 1;
    const ssize_t written = ::write(m_fd, &one, sizeof one);
    return written == static_cast<ssize_t>(sizeof one) || IsSet();
}

bool CEvent::Reset()
{
    if (m_fd < 0)
        return false;
    eventfd_t value = 0;
    [[maybe_unused]] const ssize_t taken = ::read(m_fd, &value, sizeof value);
    return true;
}

bool CEvent::IsSet() const
{
    if (m_fd < 0)
        return false;
    pollfd fd{m_fd, POLLIN, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

WaitStatus CEvent::Wait(std::int32_t timeoutMs)
{
    if (m_fd < 0)
        return WaitStatus::Failed;
    return WaitForOne(Waitable(), timeoutMs);
}

WaitItem CEvent::Waitable() const
{
    return m_reset == EventReset::Auto ? WaitItem::Consumable(m_fd) : WaitItem::Readable(m_fd);
}

}  // namespace platform
