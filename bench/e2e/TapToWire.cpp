// Tap to wire: from the operator's Start (CSystem::OnCommand with the content identifier 4003, as
// the page framework hands it over) until the simulated controller on UDP loopback has received
// "SBUTTON:1". The time covers the dispatcher, the command state, the link's ring, the link
// thread's wake-up, the datagram and the simulator's parser; the simulator's answer comes after
// and is not counted.

#include "e2e/PanelAgainstSim.h"

#include <benchmark/benchmark.h>

#include <thread>

using namespace e2e;

namespace {

constexpr std::uint32_t kStart = 4003;

void BM_TapToWire(benchmark::State& state)
{
    CPanelAgainstSim panel;
    std::string error;
    if (!panel.Start({PanelLink::Udp, PairOf(78, 4), {}}, error) || !panel.CompleteStartUp()) {
        state.SkipWithError(("the panel did not start against the simulator: " + error).c_str());
        return;
    }
    CSystem& system = panel.System();
    CScannerSim& sim = panel.Sim();
    system.SendSettings(PushScope::Everything);  // the first push, out of the way
    std::size_t cursor = sim.PanelFrameCount();
    if (!sim.WaitForPanelText("WSNAME", cursor, kGenerousMs)) {
        state.SkipWithError("the first push did not end");
        return;
    }
    panel.Loop().PumpFor(20);

    double dispatchSeconds = 0;
    for (auto _ : state) {
        const auto tap = std::chrono::steady_clock::now();
        system.OnCommand(kStart, nullptr, CommandNotify::Click);
        dispatchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tap).count();
        const std::optional<SimPanelFrame> wire = sim.WaitForPanelText("SBUTTON:1", cursor, kGenerousMs);
        if (!wire) {
            state.SkipWithError("SBUTTON:1 did not arrive");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(wire->at - tap).count());
        // The answer goes back before the next tap, so the tap never waits in the ring.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The part of it that the user-interface thread spends in the dispatcher.
    state.counters["dispatch_us"] = benchmark::Counter(dispatchSeconds * 1e6, benchmark::Counter::kAvgIterations);
    if (!sim.Violations().empty()) {
        state.SkipWithError(("the simulator saw a breach: " + sim.Violations().front()).c_str());
    }
}
BENCHMARK(BM_TapToWire)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);

}  // namespace
