#pragma once

// Stand-ins for the panel in the simulator's tests: a UDP socket on the panel's loopback
// address that the test drives by hand, and a thread that answers the simulator's requests by a
// table. Each test uses its own pair of addresses 127.<b>.<n>.1 (panel) and 127.<b>.<n>.2
// (simulator), so tests may run in parallel; the block b (180 to 254) follows the process, so
// another worktree's run does not meet them. Waits are generous: they run out only when
// something is wrong.

#include "tools/scanner-sim/CScannerSim.h"
#include "tools/scanner-sim/SimCatalogue.h"

#include "platform/io/CUdpSocket.h"
#include "platform/sync/Wait.h"
#include "support/LoopbackBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

inline constexpr std::int32_t kGenerousMs = 5000;

inline std::string PairPrefix(int n)
{
    return "127." + std::to_string(testsupport::LoopbackBlock(180, 75)) + "." + std::to_string(n) + ".";
}
inline std::string PanelAddress(int n) { return PairPrefix(n) + "1"; }
inline std::string SimAddress(int n) { return PairPrefix(n) + "2"; }

inline std::string Frame(std::string_view text) { return '\n' + std::string(text) + '\r'; }

// Sets BRINDLEWICK_UDP_BIND while it lives (the platform's socket binds to it).
class ScopedBind {
public:
    explicit ScopedBind(const std::string& address) { ::setenv("BRINDLEWICK_UDP_BIND", address.c_str(), 1); }
    ~ScopedBind() { ::unsetenv("BRINDLEWICK_UDP_BIND"); }
};

// The panel's socket, driven by the test.
class PanelSocket {
public:
    explicit PanelSocket(int n) : m_sim(platform::ParseIpv4(SimAddress(n)).value_or(platform::Ipv4Address{}))
    {
        const auto bind = platform::ParseIpv4(PanelAddress(n));
        m_opened = bind && m_socket.OpenOn(*bind, 5100) == platform::UdpOpen::Opened;
    }
    bool Opened() const { return m_opened; }

    void SendBytes(std::string_view bytes)
    {
        const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ASSERT_EQ(m_socket.SendTo(m_sim, 5100, data), static_cast<int>(bytes.size()));
    }
    void Send(std::string_view text) { SendBytes(Frame(text)); }

    // The next datagram, or nothing within the time-out.
    std::optional<std::string> Receive(std::int32_t timeoutMs = kGenerousMs)
    {
        if (platform::WaitForOne(m_socket.Waitable(), timeoutMs) != platform::WaitStatus::Signalled)
            return std::nullopt;
        std::vector<std::uint8_t> buffer(65536);
        const platform::UdpReceived got = m_socket.ReceiveFrom(buffer);
        if (got.status != platform::UdpReceive::Datagram)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(buffer.data()), got.size);
    }

    // Sends a request and returns the simulator's answer datagram.
    std::optional<std::string> Ask(std::string_view text, std::int32_t timeoutMs = kGenerousMs)
    {
        Send(text);
        return Receive(timeoutMs);
    }

    platform::CUdpSocket& Socket() { return m_socket; }

private:
    platform::CUdpSocket m_socket;
    platform::Ipv4Address m_sim;
    bool m_opened = false;
};

// A simulator on its test address talking to the panel's address.
inline void StartSim(CScannerSim& sim, int n)
{
    std::string error;
    ASSERT_TRUE(sim.StartUdp({SimAddress(n), PanelAddress(n), 5100}, error)) << error;
}

// A thread on the panel's socket that answers every frame from the simulator with what the
// responder returns (the text between LF and CR; nothing for no answer), and keeps what it saw.
class StubPanel {
public:
    using Responder = std::function<std::optional<std::string>(const std::string& frameText)>;

    StubPanel(int n, Responder responder) : m_socket(n), m_responder(std::move(responder))
    {
        if (m_socket.Opened())
            m_thread = std::thread([this] { Run(); });
    }
    ~StubPanel()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Opened() const { return m_socket.Opened(); }
    PanelSocket& Socket() { return m_socket; }
    std::vector<std::string> Seen() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_seen;
    }
    // True once at least `count` frames were seen; false after `timeout`.
    bool WaitForSeen(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_seen.size() >= count; });
    }

private:
    void Run()
    {
        while (!m_stop) {
            const auto datagram = m_socket.Receive(20);
            if (!datagram || datagram->size() < 2)
                continue;
            const std::string text = datagram->substr(1, datagram->size() - 2);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_seen.push_back(text);
            }
            m_changed.notify_all();
            if (const auto answer = m_responder(text))
                m_socket.Send(*answer);
        }
    }

    PanelSocket m_socket;
    Responder m_responder;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_seen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

inline bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Whether the transcript holds an entry of that direction whose text contains `part`.
inline bool TranscriptHas(const CScannerSim& sim, SimDirection direction, std::string_view part, bool dropped = false)
{
    for (const SimTranscriptEntry& entry : sim.Transcript()) {
        if (entry.direction == direction && entry.dropped == dropped && entry.text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace simtest
