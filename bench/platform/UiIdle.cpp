// An idle program: one window and a periodic 1 s timer, running its message loop for 10 s with
// real time, on the headless display and on the SDL display (with whatever video driver SDL
// finds; skipped without one). Reports the process's CPU time over the idle period (counter
// cpu_ms); the loop sleeps between ticks, so it stays near zero. A demonstration, not a check.

#include "platform/display/CHeadlessDisplay.h"
#include "platform/display/CSdlDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace platform;

namespace {

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

class CTicker final : public CWindow {
public:
    int ticks = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && ++ticks == 10)
            PostQuitMessage(0);
        return DefWindowProc(message, wParam, lParam);
    }
};

void IdleTenSeconds(benchmark::State& state, IDisplayBackend& display)
{
    for (auto _ : state) {
        CUiSystem ui(display);
        (void)RegisterClass(WindowClass{u"Idle", 0, GetStockBrush(BLACK_BRUSH)});
        CTicker window;
        if (!window.CreateEx(0, u"Idle", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0)) {
            state.SkipWithError("no window");
            return;
        }
        (void)PumpMessages();
        (void)SetTimer(window.GetSafeHwnd(), 1, 1000);
        const double before = ProcessCpuMs();
        (void)RunMessageLoop();
        const double cpu = ProcessCpuMs() - before;
        state.counters["cpu_ms"] = cpu;
        state.counters["ticks"] = window.ticks;
        state.counters["cpu_percent"] = cpu / 10000.0 * 100.0;
    }
}
void BM_IdleTenSecondsHeadless(benchmark::State& state)
{
    CHeadlessDisplay display(CHeadlessDisplay::Time::Real);
    IdleTenSeconds(state, display);
}
BENCHMARK(BM_IdleTenSecondsHeadless)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleTenSecondsSdl(benchmark::State& state)
{
    std::string error;
    auto display = CSdlDisplay::Open(CSdlDisplay::Options{}, error);
    if (!display) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {}
        return;
    }
    IdleTenSeconds(state, *display);
}
BENCHMARK(BM_IdleTenSecondsSdl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
