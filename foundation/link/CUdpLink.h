#pragma once

// The link over UDP: one socket bound to the link's port (on the address of the setting
// BRINDLEWICK_UDP_BIND), datagrams to and from the scanner's address on the same port, a
// thread of its own. Only datagrams from the scanner's address are parsed; a datagram longer
// than 1024 bytes is skipped whole.

#include "foundation/link/CLinkThread.h"
#include "foundation/link/CLinkTrafficLog.h"
#include "platform/io/CUdpSocket.h"
#include "platform/io/Ipv4Address.h"

#include <cstdint>
#include <string_view>

class CUdpLink final : public CLinkThread {
public:
    static constexpr std::size_t MaxDatagram = 1024;

    explicit CUdpLink(const LinkOptions& options = {}, ThreadFlavor flavor = ThreadFlavor::Main);
    ~CUdpLink() override;

    // Opens the socket on `port`, with the peer at the dotted IPv4 address and the same port,
    // and starts the thread (priority 2 in the main program). Does nothing while a socket is
    // open. False, with address, port and socket cleared, when the address text is no IPv4
    // address or the bind fails.
    bool Open(std::string_view address, std::uint16_t port);
    // Stops the thread and closes the socket.
    void Close();
    bool IsOpen() const { return m_socket.IsOpen(); }
    platform::Ipv4Address PeerAddress() const { return m_peer; }
    std::uint16_t Port() const { return m_port; }

    // Keeps a traffic log in the file (a panel path), created empty now; false (no log) when it
    // cannot be created. Call before Open.
    bool SetTrafficLog(WStringView path, const platform::IClock* clock = nullptr)
    {
        return m_trafficLog.Open(path, clock);
    }

protected:
    bool PortUsable() const override { return m_socket.IsOpen(); }
    platform::WaitItem PortWaitable() const override { return m_socket.Waitable(); }
    bool ReadAvailable() override;
    bool WriteFrame(std::string_view frame) override;

private:
    const ThreadFlavor m_flavor;
    platform::CUdpSocket m_socket;
    platform::Ipv4Address m_peer;
    std::uint16_t m_port = 0;
    CLinkTrafficLog m_trafficLog;
};
