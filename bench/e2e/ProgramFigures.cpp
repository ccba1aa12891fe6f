// Figures of the program binary (headless, in a shipped root, against the simulator on a loopback
// pair of its own):
//  - start to idle: from the spawn until the script's "ok PageMainIdle" line is in the program's
//    output (watched every millisecond), beside the program's own count of the same moment from
//    its first line and the moment its script saw the main window with the splash (the main
//    window paints itself when it is made, before the script's first step, so that count is an
//    upper bound for the splash's first present);
//  - the same start in process, where the splash's present is bounded by the return of the
//    main window's creation;
//  - memory: VmHWM from /proc after the idle, scan and pause screens, both menus strip by strip
//    and the error page have shown.

#include "e2e/MenuPoints.h"
#include "e2e/PanelAgainstSim.h"
#include "e2e/ProgramRun.h"

#include "support/ShippedRoot.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace e2e;

namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds of the script's line "ok <text> <ms>", or -1 when it is not in the output.
double OkMs(const std::string& output, const std::string& text)
{
    const std::string head = "ok " + text + " ";
    const std::size_t at = output.find(head);
    return at == std::string::npos ? -1.0 : std::stod(output.substr(at + head.size()));
}

// Watches the program's output every millisecond until it holds `text`; the milliseconds since
// `since`, or -1 when it does not come within the time-out.
double MsUntilOutput(const CProgramRun& run, const std::string& text, Clock::time_point since)
{
    const auto deadline = since + std::chrono::milliseconds(kGenerousMs);
    while (Clock::now() < deadline) {
        if (run.Output().find(text) != std::string::npos) {
            return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1.0;
}

bool WaitForFile(const std::string& path)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (!std::filesystem::exists(path)) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Polls the link state until the panel is ready for the scanner's reports.
bool WaitUntilReady(CScannerSim& sim)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (Clock::now() < deadline) {
        const std::optional<SimFrame> answer = sim.Request("RDSPSTA");
        if (answer && answer->raw != "rdspsta:0,0") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A field of /proc/<pid>/status ("VmHWM", "VmRSS") in KiB; -1 when it cannot be read.
double StatusKiB(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) {
            return std::stod(line.substr(field.size() + 1));
        }
    }
    return -1.0;
}

void BM_ProgramStartToIdle(benchmark::State& state)
{
    const LoopbackPair pair = PairOf(78, 10);
    double idleSinceSpawn = 0;
    double idleSinceMain = 0;
    double splashSinceMain = 0;
    for (auto _ : state) {
        ShippedRoot root;
        CScannerSim sim;
        std::string error;
        if (!LayOutAgainstSim(root, sim, pair, error)) {
            state.SkipWithError(("cannot lay out the program against the simulator: " + error).c_str());
            break;
        }
        const std::string script = WriteScript(root, "wait-for MainWnd 10000\nwait-for PageMainIdle 10000\n");
        CProgramRun run;
        const Clock::time_point spawned = Clock::now();
        if (!run.Start(root, pair, script)) {
            state.SkipWithError("the program did not start");
            break;
        }
        const double idle = MsUntilOutput(run, "ok PageMainIdle ", spawned);
        const std::optional<int> exit = run.Wait(kGenerousMs);
        const std::string output = run.Output();
        if (idle < 0 || !exit || *exit != 0) {
            state.SkipWithError(("the program did not reach the idle screen: " + output).c_str());
            break;
        }
        state.SetIterationTime(idle / 1000.0);
        idleSinceSpawn += idle;
        idleSinceMain += OkMs(output, "PageMainIdle");
        splashSinceMain += OkMs(output, "MainWnd");
    }
    const auto average = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["idle_ms_since_spawn"] = average(idleSinceSpawn);
    state.counters["idle_ms_since_main"] = average(idleSinceMain);
    state.counters["splash_shown_by_ms_since_main"] = average(splashSinceMain);
}
BENCHMARK(BM_ProgramStartToIdle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same start in process (no spawn, no script): from the panel's start (the system, then the
// main window) until its return, by which the splash has been presented (the main window paints
// when it is made), and on until the idle screen shows.
void BM_PanelStartToSplashAndIdleInProcess(benchmark::State& state)
{
    double splash = 0;
    double idle = 0;
    for (auto _ : state) {
        CPanelAgainstSim panel;
        std::string error;
        const Clock::time_point start = Clock::now();
        if (!panel.Start({PanelLink::Udp, PairOf(78, 13), {}}, error)) {
            state.SkipWithError(("the panel did not start against the simulator: " + error).c_str());
            break;
        }
        const double started = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (panel.Display().PresentCount() == 0) {
            state.SkipWithError("nothing was presented while the main window was made");
            break;
        }
        if (!panel.Loop().PumpUntil([&panel] { return panel.Shows(kScreenIdle); })) {
            state.SkipWithError("the idle screen did not show");
            break;
        }
        const double shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(shown / 1000.0);
        splash += started;
        idle += shown;
    }
    state.counters["splash_presented_by_ms"] = benchmark::Counter(splash, benchmark::Counter::kAvgIterations);
    state.counters["idle_ms"] = benchmark::Counter(idle, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PanelStartToSplashAndIdleInProcess)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProgramMemoryAfterEveryScreen(benchmark::State& state)
{
    MenuPoints points;
    std::string error;
    if (!LearnMenuPoints(PairOf(78, 11), points, error)) {
        state.SkipWithError(("cannot read the menus' points: " + error).c_str());
        return;
    }
    const LoopbackPair pair = PairOf(78, 12);
    for (auto _ : state) {
        ShippedRoot root;
        CScannerSim sim;
        if (!LayOutAgainstSim(root, sim, pair, error)) {
            state.SkipWithError(("cannot lay out the program against the simulator: " + error).c_str());
            break;
        }
        const std::string shots = root.HostPath();
        // Each screenshot tells the benchmark that the script has come so far.
        const std::string script =
            WriteScript(root, "wait-for PageMainIdle 10000\nscreenshot " + shots + "/1.png\n" +
                                  "wait-for PageMainScan 10000\nscreenshot " + shots + "/2.png\n" +
                                  "wait-for PageMainPause 10000\nscreenshot " + shots + "/3.png\n" +
                                  "wait-for PageMainIdle 10000\nwait 1000\n" + MenuWalkLines(points, shots) +
                                  "screenshot " + shots + "/4.png\nwait-for PageError 10000\nwait 300\nscreenshot " +
                                  shots + "/5.png\nwait 30000\n");
        CProgramRun run;
        if (!run.Start(root, pair, script) || !WaitForFile(shots + "/1.png") || !WaitUntilReady(sim)) {
            state.SkipWithError(("the program did not reach the idle screen: " + run.Output()).c_str());
            break;
        }
        const bool walked = sim.Request("PSTATUS:2") && WaitForFile(shots + "/2.png") && sim.Request("PSTATUS:3") &&
                            WaitForFile(shots + "/3.png") && sim.Request("PSTATUS:1") && sim.Request("Z_SERVICE") &&
                            WaitForFile(shots + "/4.png") && sim.Request("PERROR:101,3,{9}Paper jam") &&
                            WaitForFile(shots + "/5.png");
        if (!walked) {
            state.SkipWithError(("the walk did not end: " + run.Output()).c_str());
            break;
        }
        state.counters["vmhwm_mib"] = StatusKiB(run.Pid(), "VmHWM") / 1024.0;
        state.counters["vmrss_mib"] = StatusKiB(run.Pid(), "VmRSS") / 1024.0;
        (void)sim.Request("Z_QUIT");
        (void)run.Wait(kGenerousMs);
    }
}
BENCHMARK(BM_ProgramMemoryAfterEveryScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
