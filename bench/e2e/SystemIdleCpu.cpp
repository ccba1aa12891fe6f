// CPU time of the idle panel over 10 seconds: the panel in process (the real main window and its
// screens on a headless display) started against two simulated controllers, the serial link on a
// pseudo-terminal and the UDP link on loopback, the start-up exchange done and the idle screen
// painted, and then nothing happening. The link threads, the event log's writer, the storage
// monitor and the timers all block; the figure is the whole process's CPU time, the two idle
// simulators included, so it is an upper bound for the panel's own threads.

#include "e2e/PanelAgainstSim.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

using namespace e2e;

namespace {

double ProcessCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void BM_SystemIdleCpu(benchmark::State& state)
{
    for (auto _ : state) {
        // The serial link's controller first: the panel opens COM1 on its terminal.
        CScannerSim serialSim;
        std::string error;
        if (!serialSim.StartPseudoTerminal(error)) {
            state.SkipWithError(("no pseudo-terminal: " + error).c_str());
            break;
        }
        const CScopedEnv com1("BRINDLEWICK_COM1", serialSim.PanelDevice());
        CPanelAgainstSim panel;
        if (!panel.Start({PanelLink::Udp, PairOf(78, 5), {}}, error) || !panel.CompleteStartUp()) {
            state.SkipWithError(("the panel did not start against the simulator: " + error).c_str());
            break;
        }
        // Both links answer: a report on each.
        if (!serialSim.Request("RDSPSTA") || !panel.Sim().Request("RDSPSTA")) {
            state.SkipWithError("a link does not answer");
            break;
        }
        panel.Loop().PumpFor(200);  // everything has settled into its wait
        const double before = ProcessCpuMicroseconds();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["idle_cpu_us_10s"] = ProcessCpuMicroseconds() - before;
    }
}
BENCHMARK(BM_SystemIdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
