#pragma once

// The UDP socket of the scanner link. It is bound to the address named by the environment
// variable BRINDLEWICK_UDP_BIND (dotted IPv4; the any address when unset or empty) and a port,
// sends datagrams to a peer and receives them with the sender's address. Receiving never blocks;
// the socket can be waited on with WaitForAny.

#include "platform/io/Ipv4Address.h"
#include "platform/sync/Wait.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

enum class UdpOpen {
    Opened,
    BadBindAddress,  // BRINDLEWICK_UDP_BIND holds no dotted IPv4 address
    BindFailed,      // the address and port are taken, or the address is not the host's
    Failed,          // no socket could be created
};

enum class UdpReceive {
    Datagram,  // `size` bytes from `from`:`fromPort` are in the buffer
    None,      // nothing is waiting
    TooLong,   // a datagram longer than the buffer arrived and was dropped whole
    Failed,    // the socket is not open, or the host reported an error
};

struct UdpReceived {
    UdpReceive status = UdpReceive::Failed;
    std::size_t size = 0;
    Ipv4Address from;
    std::uint16_t fromPort = 0;  // host byte order
};

class CUdpSocket {
public:
    CUdpSocket() = default;
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    // Creates the socket and binds it to the configured address and `port` (host byte order;
    // 0 lets the host choose). A socket that is already open is closed first.
    [[nodiscard]] UdpOpen Open(std::uint16_t port);
    // The same with an explicit local address (a simulated peer or a test's socket beside the
    // panel's); BRINDLEWICK_UDP_BIND is not read.
    [[nodiscard]] UdpOpen OpenOn(Ipv4Address bindAddress, std::uint16_t port);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The bound port (host byte order); 0 when not open.
    std::uint16_t LocalPort() const;

    // Sends one datagram; the number of bytes sent (all of them on success) or -1 on an error.
    [[nodiscard]] int SendTo(Ipv4Address peer, std::uint16_t port, std::span<const std::uint8_t> bytes);
    // Takes the next waiting datagram.
    [[nodiscard]] UdpReceived ReceiveFrom(std::span<std::uint8_t> buffer);

    WaitItem Waitable() const { return WaitItem::Readable(m_fd); }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

}  // namespace platform
