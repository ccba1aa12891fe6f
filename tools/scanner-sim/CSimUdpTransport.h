#pragma once

// The simulator's UDP side: a socket of platform/io bound to the simulator's own address and the
// port, sending to the panel's address on the same port and taking datagrams only from there.
// Both addresses must be loopback addresses (127.0.0.0/8): the simulator never sends anywhere
// else.

#include "tools/scanner-sim/ISimTransport.h"

#include "platform/io/CUdpSocket.h"
#include "platform/io/Ipv4Address.h"

#include <cstdint>
#include <string>

struct SimUdpSetup {
    std::string bind = "127.0.0.2";  // the simulator's address
    std::string peer = "127.0.0.1";  // the panel's address
    std::uint16_t port = 5100;       // both ends
};

class CSimUdpTransport final : public ISimTransport {
public:
    // Opens the socket; false with the reason in `error` for an address that is no dotted
    // loopback address or a bind that fails (the address is taken, or not the host's).
    [[nodiscard]] bool Open(const SimUdpSetup& setup, std::string& error);

    bool Send(std::string_view bytes) override;
    platform::WaitItem Waitable() const override { return m_socket.Waitable(); }
    bool Receive(std::vector<std::string>& chunks, int& foreign) override;
    bool IsDatagram() const override { return true; }
    std::string Describe() const override;

private:
    platform::CUdpSocket m_socket;
    platform::Ipv4Address m_bind;
    platform::Ipv4Address m_peer;
    std::uint16_t m_port = 0;
};

// Whether the address lies in 127.0.0.0/8.
bool IsLoopback(platform::Ipv4Address address);
