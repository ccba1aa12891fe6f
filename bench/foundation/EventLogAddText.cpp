// Cost of one CEventLog::AddText while one or four threads add at once and the writer thread
// appends to "Log.txt" in a temporary storage root.
//
// AddText: events that the ring accepts. A thread that finds the ring nearly full stops its
// timing until the writer has caught up, so every timed call copies its event in.
// AddTextOverloaded: the adders outrun the writer; most events find the ring full and are lost.

#include "foundation/runtime/CEventLog.h"

#include "support/TempRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<TempRoot> g_root;
std::unique_ptr<CEventLog> g_log;

void SetUp(const benchmark::State&)
{
    g_root = std::make_unique<TempRoot>();
    g_log = std::make_unique<CEventLog>();
    (void)g_log->Start(0, u"\\NandFlash\\Brindlewick\\Logging\\");
}

void TearDown(const benchmark::State&)
{
    g_log.reset();
    g_root.reset();
}

const WString Text = u"A diagnostic line of the scanner controller, 48 characters";

void AddText(benchmark::State& state)
{
    const std::uint64_t lostBefore = g_log->LostCount();
    for (auto _ : state) {
        if (g_log->Waiting() > 192) {
            state.PauseTiming();
            while (g_log->Waiting() > 64) {
                (void)g_log->Flush(false);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            state.ResumeTiming();
        }
        g_log->AddText(LogEvent::DiagnosticLine, Text);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lost"] = benchmark::Counter(double(g_log->LostCount() - lostBefore));
}

void AddTextOverloaded(benchmark::State& state)
{
    for (auto _ : state)
        g_log->AddText(LogEvent::DiagnosticLine, Text);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(AddText)->Threads(1)->Threads(4)->Setup(SetUp)->Teardown(TearDown);
BENCHMARK(AddTextOverloaded)->Threads(1)->Threads(4)->Setup(SetUp)->Teardown(TearDown);

}  // namespace
