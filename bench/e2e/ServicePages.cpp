// Figures of the service pages, the panel in process against the simulator over UDP on loopback:
// - the sensors page on a healthy scanner: the process's CPU time over 10 s with the page open
//   next to 10 s of the idle panel in the same run, and the request pairs it sent;
// - the sensors page on a silent scanner for 10 s: the most requests waiting in the link's ring,
//   the refused sends of one operator command a second and the share of the time the busy
//   indicator was on;
// - a 1,000-entry hardware listing from opening to the page shown, next to 1,000 plain round
//   trips (the simulator's "RDSPSTA" answered by the panel's link thread) in the same run.

#include "e2e/PanelAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/service/CPageCfgDlgSensors.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CPageMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

using namespace e2e;

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::size_t CountSent(const CScannerSim& sim, std::size_t first, std::string_view text)
{
    std::size_t count = 0;
    for (const std::string& frame : PanelTexts(sim, first)) {
        count += frame == text ? 1 : 0;
    }
    return count;
}

// The panel started against the simulator, the service technician logged on.
bool StartPanel(CPanelAgainstSim& panel, int pair, const std::function<void(SimScannerModel&)>& scanner,
                benchmark::State& state)
{
    std::string error;
    if (!panel.Start({PanelLink::Udp, PairOf(78, pair), scanner}, error) || !panel.CompleteStartUp() ||
        panel.System().LogOnService() != 1) {
        state.SkipWithError(("the panel did not start against the simulator: " + error).c_str());
        return false;
    }
    panel.Loop().PumpFor(200);
    return true;
}

HWND OpenPage(CPanelAgainstSim& panel, std::uint32_t id)
{
    return panel.Ui().Factory().Open(id, panel.MainWindow().Screen(kScreenIdle)->GetSafeHwnd());
}

void BM_SensorsPageHealthy(benchmark::State& state)
{
    for (auto _ : state) {
        CPanelAgainstSim panel;
        if (!StartPanel(
                panel, 40, [](SimScannerModel& m) { m.featureBits = 1; }, state)) {
            break;
        }
        const double idleStart = ProcessCpuMicroseconds();
        panel.Loop().PumpFor(10000);
        const double idle = ProcessCpuMicroseconds() - idleStart;
        const std::size_t first = panel.Sim().PanelFrameCount();
        const HWND window = OpenPage(panel, Cid::PageSensors);
        const double openStart = ProcessCpuMicroseconds();
        panel.Loop().PumpFor(10000);
        const double open = ProcessCpuMicroseconds() - openStart;
        (void)platform::DestroyWindow(window);
        state.counters["idle_cpu_us_10s"] = idle;
        state.counters["sensors_cpu_us_10s"] = open;
        state.counters["pairs_sent_10s"] = double(CountSent(panel.Sim(), first, "RSENSOR"));
    }
}
BENCHMARK(BM_SensorsPageHealthy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_SensorsPageSilent(benchmark::State& state)
{
    for (auto _ : state) {
        CPanelAgainstSim panel;
        if (!StartPanel(
                panel, 41, [](SimScannerModel& m) { m.featureBits = 1; }, state)) {
            break;
        }
        panel.Sim().Misbehave("FSENSOR5", SimMisbehaviour{});
        panel.Sim().Misbehave("RSENSOR", SimMisbehaviour{});
        const std::size_t busyBefore = panel.Loop().ValuesOf(CmdId::BusyIndicator).size();
        const HWND window = OpenPage(panel, Cid::PageSensors);
        const CRequestQueue& ring = panel.System().Link().Udp().Engine().Ring();
        std::size_t most = 0;
        int refused = 0;
        double busyMs = 0;
        bool busy = false;
        auto last = Clock::now();
        const auto start = last;
        auto nextCommand = start + std::chrono::seconds(1);
        panel.Loop().PumpUntil(
            [&] {
                const auto now = Clock::now();
                const std::vector<LPARAM> posts = panel.Loop().ValuesOf(CmdId::BusyIndicator);
                if (busy) {
                    busyMs += Milliseconds(now - last);
                }
                if (posts.size() > busyBefore) {
                    busy = posts.back() != 0;
                }
                last = now;
                most = std::max(most, ring.Count());
                if (now >= nextCommand) {
                    nextCommand += std::chrono::seconds(1);
                    refused += panel.System().Send("RDPM") ? 0 : 1;
                }
                return false;
            },
            10000);
        (void)platform::DestroyWindow(window);
        state.counters["most_queued"] = double(most);
        state.counters["refused_sends"] = refused;
        state.counters["busy_share"] = busyMs / Milliseconds(Clock::now() - start);
    }
}
BENCHMARK(BM_SensorsPageSilent)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_HardwareListing1000(benchmark::State& state)
{
    for (auto _ : state) {
        CPanelAgainstSim panel;
        const auto entries = [](SimScannerModel& m) {
            m.hardware.clear();
            for (int i = 0; i < 1000; ++i) {
                m.hardware.push_back({i, 0, 0, 100000, "Entry " + std::to_string(i)});
            }
        };
        if (!StartPanel(panel, 42, entries, state)) {
            break;
        }
        const auto tripsStart = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            if (!panel.Sim().Request("RDSPSTA", kGenerousMs)) {
                state.SkipWithError("a round trip got no answer");
                return;
            }
        }
        const double trips = Milliseconds(Clock::now() - tripsStart);
        const auto openStart = Clock::now();
        const HWND window = OpenPage(panel, Cid::PageHardwareConfig);
        if (!panel.Loop().PumpUntil([window] { return platform::IsWindowVisible(window); }, 60000)) {
            state.SkipWithError("the listing was not shown");
            return;
        }
        const double listing = Milliseconds(Clock::now() - openStart);
        (void)platform::DestroyWindow(window);
        state.counters["round_trips_1000_ms"] = trips;
        state.counters["listing_1000_ms"] = listing;
        state.counters["listing_per_round_trips"] = listing / trips;
    }
}
BENCHMARK(BM_HardwareListing1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
