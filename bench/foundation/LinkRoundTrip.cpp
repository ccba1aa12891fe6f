// The round trip of one request and its answer through a UDP link on loopback, next to a raw
// UDP ping-pong between two sockets over the same loopback and the same echoing peer. The
// difference is what the link adds: queueing, the link thread's wake-up, framing, parsing,
// matching the answer and the answer handler.

#include "foundation/link/CUdpLink.h"
#include "platform/io/CUdpSocket.h"
#include "platform/sync/CEvent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

// Both benchmarks run one exchange at a time on the calling thread against an EchoPeer, which
// answers from a thread of its own. In the link run a queued "PING" comes back as "ping:0", is
// matched to the row in kTable and reaches OnPing, which sets the event the benchmark waits on;
// the raw run sends and receives on its own socket. Each socket is opened between a setenv and an
// unsetenv of the bind address, which is process-wide, so the opens must stay one after another.
constexpr const char* kPanel = "127.4.90.1";
constexpr const char* kScanner = "127.4.90.2";
constexpr const char* kRawClient = "127.4.90.3";
constexpr std::uint16_t kPort = 5100;

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The scanner: answers "PING" with "ping:0" and echoes anything else to its sender.
class EchoPeer {
public:
    // The thread starts even when the open failed; Loop then returns at once, so the destructor
    // can join without a check.
    EchoPeer()
    {
        ::setenv("BRINDLEWICK_UDP_BIND", kScanner, 1);
        m_opened = m_socket.Open(kPort) == platform::UdpOpen::Opened;
        ::unsetenv("BRINDLEWICK_UDP_BIND");
        m_thread = std::thread([this] { Loop(); });
    }
    ~EchoPeer()
    {
        // Loop waits without a time-out, so join would hang if the stop event were not set first.
        m_stop.Set();
        m_thread.join();
    }
    bool Opened() const { return m_opened; }

private:
    void Loop()
    {
        std::uint8_t buffer[2048];
        while (m_opened) {
            const platform::WaitResult r =
                platform::WaitForAny({m_socket.Waitable(), m_stop.Waitable()}, platform::kInfinite);
            // Index 0 is the socket and index 1 the stop event; a failed wait ends the thread as
            // well.
            if (r.status != platform::WaitStatus::Signalled || r.index != 0) {
                return;
            }
            const platform::UdpReceived got = m_socket.ReceiveFrom(buffer);
            if (got.status != platform::UdpReceive::Datagram) {
                continue;
            }
            // A view into buffer, valid until the next receive. The 6 bytes of "\nPONG\r" go back
            // unchanged, while "\nPING\r" gets the 8 bytes of "\nping:0\r".
            const std::string_view text(reinterpret_cast<const char*>(buffer), got.size);
            (void)m_socket.SendTo(got.from, got.fromPort, text == "\nPING\r" ? Bytes("\nping:0\r") : Bytes(text));
        }
    }

    platform::CUdpSocket m_socket;
    platform::CEvent m_stop{platform::EventReset::Manual};
    bool m_opened = false;
    std::thread m_thread;
};

// The benchmark's handler host: the event that the answer sets.
struct Answered final : ILinkHandlerHost {
    // Auto-reset, so each wait uses up one answer and the next iteration waits for its own.
    platform::CEvent event{platform::EventReset::Auto};
};

HandlerResult OnPing(const ScanCall& call)
{
    HandlerHostAs<Answered>(call.host)->event.Set();
    return HandlerResult::Success();
}

const ScanCommand kRows[] = {
    {"PING", "", nullptr, "ping", "#", OnPing, nullptr, 100, 1000, 0},
};
const ScanCommandTable kTable{kRows, NameMatch::Exact};

void BM_LinkRoundTrip(benchmark::State& state)
{
    EchoPeer peer;
    // Declared before the link, which keeps a pointer to it, so it is destroyed after the link.
    Answered answered;
    LinkOptions options;
    options.table = &kTable;
    options.handlerHost = &answered;
    CUdpLink link(options);
    ::setenv("BRINDLEWICK_UDP_BIND", kPanel, 1);
    const bool opened = link.Open(kScanner, kPort);
    ::unsetenv("BRINDLEWICK_UDP_BIND");
    if (!peer.Opened() || !opened) {
        state.SkipWithError("loopback sockets could not be opened");
        return;
    }
    for (auto _ : state) {
        if (!link.Queue("PING") || answered.event.Wait(1000) != platform::WaitStatus::Signalled) {
            state.SkipWithError("no answer");
            break;
        }
    }
    link.Close();
}
// Wall time, because most of a round trip passes on other threads while this one is blocked.
BENCHMARK(BM_LinkRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawUdpPingPong(benchmark::State& state)
{
    EchoPeer peer;
    platform::CUdpSocket client;
    ::setenv("BRINDLEWICK_UDP_BIND", kRawClient, 1);
    const bool opened = client.Open(kPort) == platform::UdpOpen::Opened;
    ::unsetenv("BRINDLEWICK_UDP_BIND");
    const platform::Ipv4Address scanner = platform::ParseIpv4(kScanner).value_or(platform::Ipv4Address{});
    if (!peer.Opened() || !opened) {
        state.SkipWithError("loopback sockets could not be opened");
        return;
    }
    std::uint8_t buffer[64];
    for (auto _ : state) {
        (void)client.SendTo(scanner, kPort, Bytes("\nPONG\r"));
        if (platform::WaitForOne(client.Waitable(), 1000) != platform::WaitStatus::Signalled ||
            client.ReceiveFrom(buffer).status != platform::UdpReceive::Datagram) {
            state.SkipWithError("no echo");
            break;
        }
    }
}
BENCHMARK(BM_RawUdpPingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
