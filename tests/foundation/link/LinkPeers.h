#pragma once

// The far ends of real links for the link tests: a UDP socket playing the scanner on a loopback
// address, a pseudo-terminal playing the scanner on a serial port, and thread-safe recorders for
// what the link thread reports. Every wait is generous: it only runs out when something is wrong.

#include "foundation/link/IBusyIndicator.h"
#include "foundation/link/ILinkEventLog.h"
#include "foundation/link/ILinkHandlerHost.h"
#include "platform/io/CUdpSocket.h"
#include "platform/sync/CEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace linktest {

inline constexpr std::int32_t kGenerousMs = 5000;

// Sets BRINDLEWICK_UDP_BIND while it lives.
class ScopedBind {
public:
    explicit ScopedBind(const char* address) { ::setenv("BRINDLEWICK_UDP_BIND", address, 1); }
    ~ScopedBind() { ::unsetenv("BRINDLEWICK_UDP_BIND"); }
};

inline std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A UDP socket on `address`:5100 that talks to `panel`:5100.
class UdpPeer {
public:
    UdpPeer(const char* address, const char* panel)
        : m_panel(platform::ParseIpv4(panel).value_or(platform::Ipv4Address{}))
    {
        const auto bind = platform::ParseIpv4(address);
        m_opened = bind && m_socket.OpenOn(*bind, 5100) == platform::UdpOpen::Opened;
    }
    bool Opened() const { return m_opened; }

    void Send(std::string_view bytes) { ASSERT_EQ(m_socket.SendTo(m_panel, 5100, Bytes(bytes)), int(bytes.size())); }

    // The next datagram, or nothing within the time-out.
    std::optional<std::string> Receive(std::int32_t timeoutMs = kGenerousMs)
    {
        if (platform::WaitForOne(m_socket.Waitable(), timeoutMs) != platform::WaitStatus::Signalled) {
            return std::nullopt;
        }
        std::uint8_t buffer[2048];
        const platform::UdpReceived got = m_socket.ReceiveFrom(buffer);
        if (got.status != platform::UdpReceive::Datagram) {
            return std::nullopt;
        }
        return std::string(reinterpret_cast<const char*>(buffer), got.size);
    }

private:
    platform::CUdpSocket m_socket;
    platform::Ipv4Address m_panel;
    bool m_opened = false;
};

// A pseudo-terminal whose terminal side is the port BRINDLEWICK_COM<n> while it lives.
class PseudoTerminal {
public:
    explicit PseudoTerminal(std::uint32_t port) : m_variable("BRINDLEWICK_COM" + std::to_string(port))
    {
        char name[256] = {};
        if (::openpty(&m_peer, &m_terminal, name, nullptr, nullptr) == 0) {
            ::fcntl(m_peer, F_SETFL, ::fcntl(m_peer, F_GETFL) | O_NONBLOCK);
            ::setenv(m_variable.c_str(), name, 1);
        }
    }
    ~PseudoTerminal()
    {
        ::unsetenv(m_variable.c_str());
        if (m_peer >= 0) {
            ::close(m_peer);
        }
        if (m_terminal >= 0) {
            ::close(m_terminal);
        }
    }
    bool Opened() const { return m_peer >= 0; }

    // Closes the scanner's side, as when the device behind a port goes away: the terminal side
    // then polls readable for ever and reads nothing.
    void HangUp()
    {
        if (m_peer >= 0) {
            ::close(m_peer);
            m_peer = -1;
        }
    }

    void Send(std::string_view bytes) { ASSERT_EQ(::write(m_peer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Reads until the text ends with CR (one frame), or nothing within the time-out.
    std::optional<std::string> ReceiveFrame(std::int32_t timeoutMs = kGenerousMs)
    {
        while (true) {
            const std::size_t cr = m_pending.find('\r');
            if (cr != std::string::npos) {
                std::string frame = m_pending.substr(0, cr + 1);
                m_pending.erase(0, cr + 1);
                return frame;
            }
            pollfd fd{m_peer, POLLIN, 0};
            if (::poll(&fd, 1, timeoutMs) != 1) {
                return std::nullopt;
            }
            char buffer[512];
            const ssize_t n = ::read(m_peer, buffer, sizeof buffer);
            if (n <= 0) {
                return std::nullopt;
            }
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    std::string m_variable;
    int m_peer = -1;
    int m_terminal = -1;
    std::string m_pending;
};

// What handlers and error callbacks saw, from the link threads; each entry signals `changed`.
class SyncRecorder final : public ILinkHandlerHost {
public:
    void Add(std::string entry)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_entries.push_back(std::move(entry));
        }
        m_changed.Set();
    }
    std::vector<std::string> Entries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    // Waits until at least `count` entries are there.
    bool WaitFor(std::size_t count, std::int32_t timeoutMs = kGenerousMs)
    {
        for (;;) {
            if (Entries().size() >= count) {
                return true;
            }
            if (m_changed.Wait(timeoutMs) != platform::WaitStatus::Signalled) {
                return Entries().size() >= count;
            }
        }
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_entries;
    platform::CEvent m_changed{platform::EventReset::Auto};
};

struct SyncBusy : IBusyIndicator {
    SyncRecorder posts;
    void PostBusy(bool on) override { posts.Add(on ? "on" : "off"); }
};

struct SyncLog : ILinkEventLog {
    SyncRecorder timeouts;
    void AddRequestTimeout(std::string_view text) override { timeouts.Add(std::string(text)); }
};

}  // namespace linktest
