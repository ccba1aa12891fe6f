// CPU time of the idle panel over 10 seconds: the panel in process (the real main window and its
// screens on a headless display) started against two simulated controllers, the serial link on a
// pseudo-terminal and the UDP link on loopback, the start-up exchange done and the idle screen
// painted, and then nothing happening. The link threads, the event log's writer, the storage
// monitor and the timers all block; the figure is the whole process's CPU time, the two idle
// simulators included, so it is an upper bound for the panel's own threads.
//
// Beside it, in the same run, the program binary idle over 10 seconds: started headless without a
// script (so nothing polls) against the simulator on UDP loopback, its CPU time read from
// /proc/<pid>/stat (user and system ticks) once the link is ready and the idle screen painted.

#include "e2e/PanelAgainstSim.h"
#include "e2e/ProgramRun.h"

#include "support/ShippedRoot.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <sstream>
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

// The user and system CPU ticks of a process so far (fields 14 and 15 of /proc/<pid>/stat), or
// -1 when they cannot be read.
long ProcessTicks(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name = text.rfind(')');  // the program's name may hold spaces
    if (name == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::stol(field);
        }
    }
    return ticks;
}

void BM_ProgramIdleCpu(benchmark::State& state)
{
    const LoopbackPair pair = PairOf(78, 6);
    for (auto _ : state) {
        ShippedRoot root;
        CScannerSim sim;
        std::string error;
        if (!LayOutAgainstSim(root, sim, pair, error)) {
            state.SkipWithError(("cannot lay out the program against the simulator: " + error).c_str());
            break;
        }
        CProgramRun run;
        if (!run.Start(root, pair, {})) {
            state.SkipWithError("the program did not start");
            break;
        }
        bool ready = false;
        for (int i = 0; i < 2000 && !ready; ++i) {
            const std::optional<SimFrame> answer = sim.Request("RDSPSTA");
            ready = answer && answer->raw != "rdspsta:0,0";
            if (!ready) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (!ready) {
            state.SkipWithError(("the program's link did not become ready: " + run.Output()).c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the idle screen has painted
        const long before = ProcessTicks(run.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const long after = ProcessTicks(run.Pid());
        state.counters["idle_ticks_10s"] = double(after - before);
        state.counters["ticks_per_s"] = double(::sysconf(_SC_CLK_TCK));
        run.Signal(SIGTERM);
        (void)run.Wait(kGenerousMs);
    }
}
BENCHMARK(BM_ProgramIdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
