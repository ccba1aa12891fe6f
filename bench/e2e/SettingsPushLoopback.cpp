// A full settings push of the central system object against the simulated controller over UDP on
// loopback, next to the same number of raw UDP round trips between two sockets. Each push is the
// one the scanner's "SENDALL" asks for: every setting, one request after the answer of the one
// before, then "ALLDONE"; it ends when the simulator receives "ALLDONE" (so the last setting's
// answer has reached the panel). The raw run sends the same lines to a peer that answers each at
// once, and then "ALLDONE" one way. The difference is what the panel and the simulator add:
// building the lines, the ring, the link thread's wake-up, framing and parsing on both sides,
// matching each answer and the simulator's transcript and discipline check.

#include "e2e/PanelAgainstSim.h"

#include "platform/io/CUdpSocket.h"
#include "platform/sync/CEvent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

using namespace e2e;

namespace {

constexpr std::uint16_t kPort = 5100;

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A panel against the simulator, started and ready; false with the reason.
bool StartReadyPanel(CPanelAgainstSim& panel, int pair, std::string& error)
{
    if (!panel.Start({PanelLink::Udp, PairOf(78, pair), {}}, error)) {
        return false;
    }
    if (!panel.CompleteStartUp()) {
        error = "the start-up exchange did not end";
        return false;
    }
    return true;
}

// One full push and "ALLDONE"; the simulator's frame of "ALLDONE", or nothing.
std::optional<SimPanelFrame> PushAll(CPanelAgainstSim& panel, std::size_t& cursor)
{
    panel.System().SendSettings(PushScope::Everything);
    (void)panel.System().Send("ALLDONE");
    return panel.Sim().WaitForPanelText("ALLDONE", cursor, kGenerousMs);
}

// Notes when the simulator receives "ALLDONE", from its own thread, so that nothing else waits
// on the simulator (and wakes with every frame) while a push runs.
class CAllDoneWatch {
public:
    explicit CAllDoneWatch(CScannerSim& sim) : m_sim(sim)
    {
        m_sim.SetObserver([this](const SimTranscriptEntry& entry) {
            if (entry.direction == SimDirection::FromPanel && entry.text == "ALLDONE") {
                m_at = std::chrono::steady_clock::now().time_since_epoch().count();
                m_done.Set();
            }
        });
    }
    ~CAllDoneWatch() { m_sim.SetObserver({}); }
    std::optional<std::chrono::steady_clock::time_point> Wait()
    {
        if (m_done.Wait(kGenerousMs) != platform::WaitStatus::Signalled) {
            return std::nullopt;
        }
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_at.load()));
    }

private:
    CScannerSim& m_sim;
    platform::CEvent m_done{platform::EventReset::Auto};
    std::atomic<std::chrono::steady_clock::rep> m_at{0};
};

void BM_SettingsPushAgainstSimulator(benchmark::State& state)
{
    CPanelAgainstSim panel;
    std::string error;
    if (!StartReadyPanel(panel, 1, error)) {
        state.SkipWithError(("the panel did not start against the simulator: " + error).c_str());
        return;
    }
    CScannerSim& sim = panel.Sim();
    std::size_t cursor = sim.PanelFrameCount();
    const std::size_t first = cursor;
    if (!PushAll(panel, cursor)) {
        state.SkipWithError("the first push did not end");
        return;
    }
    const std::size_t lines = cursor - first - 1;
    panel.Loop().PumpFor(20);

    CAllDoneWatch watch(sim);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        panel.System().SendSettings(PushScope::Everything);
        (void)panel.System().Send("ALLDONE");
        const auto done = watch.Wait();
        if (!done) {
            state.SkipWithError("a push did not end");
            break;
        }
        state.SetIterationTime(Seconds(*done - start));
        // Let "ALLDONE"'s answer come back before the next push.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    state.counters["lines"] = static_cast<double>(lines);
    if (!sim.Violations().empty()) {
        state.SkipWithError(("the simulator saw a breach: " + sim.Violations().front()).c_str());
    }
}
BENCHMARK(BM_SettingsPushAgainstSimulator)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// A peer that answers every frame at once with its name in lower case and the result 0, and
// notes when "ALLDONE" arrives.
class CAnsweringPeer {
public:
    CAnsweringPeer(const std::string& address)
    {
        const auto bind = platform::ParseIpv4(address);
        m_opened = bind && m_socket.OpenOn(*bind, kPort) == platform::UdpOpen::Opened;
        if (m_opened) {
            m_thread = std::thread([this] { Loop(); });
        }
    }
    ~CAnsweringPeer()
    {
        m_stop.Set();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    bool Opened() const { return m_opened; }
    // Waits for the next "ALLDONE" and returns when it arrived.
    std::optional<std::chrono::steady_clock::time_point> WaitForAllDone()
    {
        if (m_allDone.Wait(kGenerousMs) != platform::WaitStatus::Signalled) {
            return std::nullopt;
        }
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_allDoneAt.load()));
    }

private:
    void Loop()
    {
        std::uint8_t buffer[2048];
        for (;;) {
            const platform::WaitResult r =
                platform::WaitForAny({m_socket.Waitable(), m_stop.Waitable()}, platform::kInfinite);
            if (r.status != platform::WaitStatus::Signalled || r.index != 0) {
                return;
            }
            const platform::UdpReceived got = m_socket.ReceiveFrom(buffer);
            if (got.status != platform::UdpReceive::Datagram || got.size < 3) {
                continue;
            }
            const std::string_view text(reinterpret_cast<const char*>(buffer) + 1, got.size - 2);
            if (text == "ALLDONE") {
                m_allDoneAt = std::chrono::steady_clock::now().time_since_epoch().count();
                m_allDone.Set();
                continue;
            }
            std::string answer = '\n' + std::string(text.substr(0, text.find(':')));
            for (std::size_t i = 1; i < answer.size(); ++i) {
                answer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(answer[i])));
            }
            answer += ":0\r";
            (void)m_socket.SendTo(got.from, got.fromPort, Bytes(answer));
        }
    }

    platform::CUdpSocket m_socket;
    platform::CEvent m_stop{platform::EventReset::Manual};
    platform::CEvent m_allDone{platform::EventReset::Auto};
    std::atomic<std::chrono::steady_clock::rep> m_allDoneAt{0};
    bool m_opened = false;
    std::thread m_thread;
};

void BM_RawUdpRoundTripsOfThePush(benchmark::State& state)
{
    // The frames of one full push, as the simulator received them.
    std::vector<std::string> frames;
    {
        CPanelAgainstSim panel;
        std::string error;
        if (!StartReadyPanel(panel, 3, error)) {
            state.SkipWithError(("no push to measure: " + error).c_str());
            return;
        }
        std::size_t cursor = panel.Sim().PanelFrameCount();
        const std::size_t first = cursor;
        if (!PushAll(panel, cursor)) {
            state.SkipWithError("the push did not end");
            return;
        }
        for (const std::string& text : PanelTexts(panel.Sim(), first)) {
            if (text != "ALLDONE") {
                frames.push_back("\n" + text + "\r");
            }
        }
    }
    const LoopbackPair pair = PairOf(78, 2);
    CAnsweringPeer peer(pair.scanner);
    platform::CUdpSocket client;
    const auto clientAddress = platform::ParseIpv4(pair.panel);
    const auto peerAddress = platform::ParseIpv4(pair.scanner);
    if (!peer.Opened() || !clientAddress || !peerAddress ||
        client.OpenOn(*clientAddress, kPort) != platform::UdpOpen::Opened) {
        state.SkipWithError("loopback sockets could not be opened");
        return;
    }
    std::uint8_t buffer[2048];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& frame : frames) {
            (void)client.SendTo(*peerAddress, kPort, Bytes(frame));
            if (platform::WaitForOne(client.Waitable(), kGenerousMs) != platform::WaitStatus::Signalled ||
                client.ReceiveFrom(buffer).status != platform::UdpReceive::Datagram) {
                state.SkipWithError("no answer");
                return;
            }
        }
        (void)client.SendTo(*peerAddress, kPort, Bytes("\nALLDONE\r"));
        const auto done = peer.WaitForAllDone();
        if (!done) {
            state.SkipWithError("ALLDONE did not arrive");
            return;
        }
        state.SetIterationTime(Seconds(*done - start));
    }
    state.counters["lines"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_RawUdpRoundTripsOfThePush)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

}  // namespace
