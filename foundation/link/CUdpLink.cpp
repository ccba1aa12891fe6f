/*
 * Carries link frames as UDP datagrams. Open binds the socket and starts the inherited thread;
 * ReadAvailable feeds the peer's datagrams to HandleReceived, and WriteFrame sends each frame as
 * one datagram. Both directions go through the traffic log.
 */
#include "foundation/link/CUdpLink.h"

#include <array>
#include <string>

namespace {

constexpr int kLinkPriority = 2;

}  // namespace

CUdpLink::CUdpLink(const LinkOptions& options, ThreadFlavor flavor) : CLinkThread(options, flavor), m_flavor(flavor) {}

// Closing here stops the thread while m_socket and this class's overrides still exist; the base
// destructor runs after they are gone.
CUdpLink::~CUdpLink() { Close(); }

bool CUdpLink::Open(std::string_view address, std::uint16_t port)
{
    if (m_socket.IsOpen()) {
        return true;
    }
    // An address text that is no address must not turn into some other peer (a broadcast).
    const std::optional<platform::Ipv4Address> peer = platform::ParseIpv4(address);
    // The test short-circuits, so an unparsable address never opens the socket.
    if (!peer || m_socket.Open(port) != platform::UdpOpen::Opened) {
        m_socket.Close();
        m_peer = {};
        m_port = 0;
        return false;
    }
    // Peer and port are set before Start because the thread uses them.
    m_peer = *peer;
    m_port = port;
    if (!Start()) {
        m_socket.Close();
        m_peer = {};
        m_port = 0;
        return false;
    }
    if (m_flavor == ThreadFlavor::Main) {
        SetPriority(kLinkPriority);
    }
    return true;
}

void CUdpLink::Close()
{
    Stop();
    m_socket.Close();
}

bool CUdpLink::ReadAvailable()
{
    std::array<std::uint8_t, MaxDatagram> buffer;
    const platform::UdpReceived received = m_socket.ReceiveFrom(buffer);
    switch (received.status) {
    case platform::UdpReceive::Datagram: {
        const std::span<const std::uint8_t> bytes(buffer.data(), received.size);
        m_trafficLog.AddBytes(bytes);
        // Datagrams from other senders are logged but not parsed, and the read still counts as
        // successful.
        if (received.from == m_peer) {
            HandleReceived(bytes);
        }
        return true;
    }
    case platform::UdpReceive::None:
    case platform::UdpReceive::TooLong:
        return true;
    case platform::UdpReceive::Failed:
        break;
    }
    return false;
}

bool CUdpLink::WriteFrame(std::string_view frame)
{
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size());
    const int sent = m_socket.SendTo(m_peer, m_port, bytes);
    m_trafficLog.AddBytes(bytes);
    // A partial send fails like an error, and the log records the returned count.
    if (sent != static_cast<int>(bytes.size())) {
        m_trafficLog.AddBytes("Error sendto: " + std::to_string(sent));
        return false;
    }
    return true;
}
