// Repainting a configuration page with many buttons: the sensors page (31 lamps, OK and Cancel) on
// the shipped theme in the page-test harness (virtual time, links closed), until its paint has
// reached the headless display.
//
// Whole: the page and every button invalidated, as after a page is uncovered.
// WholeUnderABox: the same while a top-level window covers the page's top left corner, as a
//   message box or the busy page does (the page's paint area is then not one rectangle).
// CounterHides: a patch-code counter hidden and shown again, each answer with one lamp changed:
//   the page repaints only the counter's place, the lamp its own.
// The counter "self_paints" is how many buttons were left to paint themselves after the page's
// own paint (drawn twice where the page had drawn them already).

#include "core/ContentIds.h"
#include "foundation/util/CommandIds.h"
#include "pages/service/CPageCfgDlgSensors.h"
#include "support/CoverWindow.h"
#include "support/PageHarness.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Panel {
    std::unique_ptr<pagetest::PageHarness> h;
    CPageCfgDlgSensors* page = nullptr;
};

Panel OpenSensors()
{
    Panel panel;
    panel.h = std::make_unique<pagetest::PageHarness>();
    if (!panel.h->UseShippedData(9)) {
        return Panel{};
    }
    panel.h->System().Values().words.featureBits = 1;
    const HWND window = panel.h->Ui().Factory().Open(Cid::PageSensors, panel.h->MainWindow().Handle());
    panel.h->RunUntilIdle();
    panel.page = dynamic_cast<CPageCfgDlgSensors*>(CPageBase::FindRegistered(window));
    return panel;
}

// The page's own paint of everything that is invalid, then how many buttons still wait for a
// paint of their own; the rest is handled as usual.
int PaintPage(Panel& panel)
{
    (void)platform::SendMessage(panel.page->GetSafeHwnd(), WM_PAINT, 0, 0);
    int waiting = 0;
    for (std::uint32_t id = CPageCfgDlgSensors::kFirstButtonId;
         id < CPageCfgDlgSensors::kFirstButtonId + CPageCfgDlgSensors::kButtonCount; ++id) {
        waiting += platform::GetUpdateRect(panel.page->Button(id).GetSafeHwnd(), nullptr) ? 1 : 0;
    }
    panel.h->RunUntilIdle();
    return waiting;
}

void RunWhole(benchmark::State& state, bool covered)
{
    Panel panel = OpenSensors();
    if (panel.page == nullptr) {
        state.SkipWithError("the sensors page did not open");
        return;
    }
    CCoverWindow cover;
    if (covered) {
        if (!cover.Create(RECT{0, 0, 300, 140})) {
            state.SkipWithError("no cover");
            return;
        }
        panel.h->RunUntilIdle();
    }
    int waiting = 0;
    for (auto _ : state) {
        (void)platform::InvalidateRect(panel.page->GetSafeHwnd(), nullptr, false);
        waiting = PaintPage(panel);
    }
    state.counters["self_paints"] = waiting;
    if (covered) {
        (void)platform::DestroyWindow(cover.GetSafeHwnd());
    }
}

void Whole(benchmark::State& state) { RunWhole(state, false); }
BENCHMARK(Whole)->Unit(benchmark::kMicrosecond);

void WholeUnderABox(benchmark::State& state) { RunWhole(state, true); }
BENCHMARK(WholeUnderABox)->Unit(benchmark::kMicrosecond);

void CounterHides(benchmark::State& state)
{
    Panel panel = OpenSensors();
    if (panel.page == nullptr) {
        state.SkipWithError("the sensors page did not open");
        return;
    }
    auto& rear = panel.h->System().Values().rearSensors;
    int waiting = 0;
    for (auto _ : state) {
        rear.Set(CRearSensors{{0x20, 0, 0, 0, 3, 0}});
        panel.h->RunUntilIdle();
        // The answer handled at once (its posted notification then finds nothing new): the lamp's
        // look and the counter's hiding, then the paints.
        rear.Set(CRearSensors{{0, 0, 0, 0, 0, 0}});
        (void)platform::SendMessage(panel.page->GetSafeHwnd(), WM_COMMAND, CmdId::RearSensors, 0);
        waiting = PaintPage(panel);
    }
    state.counters["self_paints"] = waiting;
}
BENCHMARK(CounterHides)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
