/*
 * Wraps one non-blocking IPv4 datagram socket. Open picks the local address from the environment
 * and hands over to OpenOn, which stores the descriptor only after a successful bind; until then
 * the other calls see -1 and report failure. Addresses stay in network byte order throughout,
 * while ports are converted at each system call.
 */
#include "platform/io/CUdpSocket.h"

#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

CUdpSocket::~CUdpSocket() { Close(); }

UdpOpen CUdpSocket::Open(std::uint16_t port)
{
    Close();
    Ipv4Address bindAddress;  // any
    // Text that is set but does not parse ends the call before a socket exists, instead of falling
    // back to the any address.
    if (const char* text = std::getenv("BRINDLEWICK_UDP_BIND"); text != nullptr && *text != '\0') {
        const auto parsed = ParseIpv4(text);
        if (!parsed)
            return UdpOpen::BadBindAddress;
        bindAddress = *parsed;
    }
    return OpenOn(bindAddress, port);
}

UdpOpen CUdpSocket::OpenOn(Ipv4Address bindAddress, std::uint16_t port)
{
    // Needed for direct callers; after Open it finds nothing left to close.
    Close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return UdpOpen::Failed;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = bindAddress.networkOrder;
    local.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return UdpOpen::BindFailed;
    }
    m_fd = fd;
    return UdpOpen::Opened;
}

void CUdpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::uint16_t CUdpSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // Asks the host for the port, because a socket bound with port 0 gets a number that only the
    // host knows.
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

int CUdpSocket::SendTo(Ipv4Address peer, std::uint16_t port, std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0)
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = peer.networkOrder;
    to.sin_port = htons(port);
    for (;;) {
        const ssize_t sent =
            ::sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent >= 0)
            return static_cast<int>(sent);
        if (errno != EINTR)
            return -1;
    }
}

UdpReceived CUdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer)
{
    UdpReceived result;
    if (m_fd < 0)
        return result;
    sockaddr_in from{};
    iovec chunk{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &chunk;
    message.msg_iovlen = 1;
    ssize_t length = -1;
    do {
        // MSG_TRUNC returns the datagram's real length, so a cut datagram is seen as too long.
        length = ::recvmsg(m_fd, &message, MSG_TRUNC);
    } while (length < 0 && errno == EINTR);
    if (length < 0) {
        result.status = (errno == EAGAIN || errno == EWOULDBLOCK) ? UdpReceive::None : UdpReceive::Failed;
        return result;
    }
    // The sender is filled in before the length check, so a TooLong result also tells who sent the
    // datagram.
    result.from = Ipv4Address{from.sin_addr.s_addr};
    result.fromPort = ntohs(from.sin_port);
    // For a 100-byte buffer and a 150-byte datagram, length is 150: the result is TooLong and size
    // stays 0.
    if ((message.msg_flags & MSG_TRUNC) != 0 || static_cast<std::size_t>(length) > buffer.size()) {
        result.status = UdpReceive::TooLong;
        return result;
    }
    // An empty datagram also ends here, with size 0, which is distinct from None.
    result.status = UdpReceive::Datagram;
    result.size = static_cast<std::size_t>(length);
    return result;
}

}  // namespace platform
