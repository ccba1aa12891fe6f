/*
 * Carries the simulator's frames over UDP between two loopback addresses that use the same port
 * number. Open checks both addresses and binds the socket, and has to succeed before Send has a
 * peer to send to or Receive has one to compare senders with. Send puts one frame into one
 * datagram; Receive empties the socket and sorts what it finds by sender address.
 */
#include "tools/scanner-sim/CSimUdpTransport.h"

#include <array>

bool IsLoopback(platform::Ipv4Address address)
{
    // The first byte of the address in network order is its first octet.
    return (address.networkOrder & 0xFFu) == 127u;
}

bool CSimUdpTransport::Open(const SimUdpSetup& setup, std::string& error)
{
    const auto bind = platform::ParseIpv4(setup.bind);
    const auto peer = platform::ParseIpv4(setup.peer);
    if (!bind || !IsLoopback(*bind)) {
        error = "the simulator's address must be a loopback address (127.x.y.z): " + setup.bind;
        return false;
    }
    if (!peer || !IsLoopback(*peer)) {
        error = "the panel's address must be a loopback address (127.x.y.z): " + setup.peer;
        return false;
    }
    const platform::UdpOpen opened = m_socket.OpenOn(*bind, setup.port);
    if (opened != platform::UdpOpen::Opened) {
        error = "cannot bind " + setup.bind + ":" + std::to_string(setup.port) +
                (opened == platform::UdpOpen::BindFailed ? " (taken, or not an address of this host)" : "");
        return false;
    }
    // Stored only after the bind has worked, so a failed Open leaves the addresses and port used
    // by Send and Describe as they were.
    m_bind = *bind;
    m_peer = *peer;
    m_port = setup.port;
    return true;
}

bool CSimUdpTransport::Send(std::string_view bytes)
{
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // A short count or an error value differs from the frame's size and gives false.
    return m_socket.SendTo(m_peer, m_port, data) == static_cast<int>(bytes.size());
}

bool CSimUdpTransport::Receive(std::vector<std::string>& chunks, int& foreign)
{
    static constexpr std::size_t kBuffer = 64 * 1024;
    std::array<std::uint8_t, kBuffer> buffer;
    // One call takes everything queued: each continue below leaves the switch and reads again,
    // until a read finds nothing or fails.
    for (;;) {
        const platform::UdpReceived got = m_socket.ReceiveFrom(buffer);
        switch (got.status) {
        case platform::UdpReceive::Datagram:
            if (got.from == m_peer)
                chunks.emplace_back(reinterpret_cast<const char*>(buffer.data()), got.size);
            else
                ++foreign;
            continue;
        case platform::UdpReceive::TooLong:
            continue;  // cannot come from a panel: its frames are far shorter
        case platform::UdpReceive::None:
            return true;
        case platform::UdpReceive::Failed:
            // A refused earlier send (nobody listens on the panel's port yet) is reported here
            // once; the socket itself is fine.
            return m_socket.IsOpen();
        }
    }
}

std::string CSimUdpTransport::Describe() const
{
    return "udp " + platform::FormatIpv4(m_bind) + ":" + std::to_string(m_port) + " -> " +
           platform::FormatIpv4(m_peer) + ":" + std::to_string(m_port);
}
