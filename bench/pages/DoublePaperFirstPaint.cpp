// The double-paper page (15 value fields on 5 sub-pages, the largest feeder page) from its
// opening through the page factory until its first paint has reached the headless display, next
// to an empty configuration dialog of the same layout. Both run on the shipped theme and English
// texts in the page-test harness (virtual time, links closed). Aim: the double-paper page under
// 16 ms, one frame at 60 Hz.
//
// The first variant reopens the page in one running panel (its pictures and fonts are loaded
// once); the "Cold" ones start a fresh panel for every opening, so each first paint loads the
// page's pictures again.

#include "core/ContentIds.h"
#include "support/PageHarness.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kEmptyDialogId = 2599;

// A configuration dialog of the double-paper page's layout without a field.
class CEmptyDialog final : public CPageCfgDlgBase {
public:
    CEmptyDialog() : CPageCfgDlgBase(3, kEmptyDialogId, kEmptyDialogId, u"") {}
};

using Opener = std::function<HWND(pagetest::PageHarness&)>;

HWND OpenDoublePaper(pagetest::PageHarness& h)
{
    return h.Ui().Factory().Open(Cid::PageDoublePaper, h.MainWindow().Handle());
}

HWND OpenEmpty(pagetest::PageHarness& h)
{
    auto* page = new CEmptyDialog;
    return page->CreateModeless(h.MainWindow().Handle(), true) ? page->GetSafeHwnd() : HWND(0);
}

std::unique_ptr<pagetest::PageHarness> StartPanel()
{
    auto h = std::make_unique<pagetest::PageHarness>();
    if (!h->UseShippedData(9)) {
        return nullptr;
    }
    h->System().Values().linkState.Set(1);
    h->RunUntilIdle();
    return h;
}

// Opens the page and handles everything up to its first present; false when nothing was
// presented.
bool OpenAndPaint(pagetest::PageHarness& h, const Opener& open, HWND& window)
{
    const int presents = h.Display().PresentCount();
    window = open(h);
    h.RunUntilIdle();
    return window != 0 && h.Display().PresentCount() > presents;
}

void Close(pagetest::PageHarness& h, HWND window)
{
    (void)platform::DestroyWindow(window);
    h.RunUntilIdle();
    (void)h.TakeLines();
}

void RunWarm(benchmark::State& state, const Opener& open)
{
    const std::unique_ptr<pagetest::PageHarness> h = StartPanel();
    if (h == nullptr) {
        state.SkipWithError("the shipped data could not be laid out");
        return;
    }
    HWND window = 0;
    if (!OpenAndPaint(*h, open, window)) {  // the pictures and fonts, once
        state.SkipWithError("the page was not painted");
        return;
    }
    Close(*h, window);
    for (auto _ : state) {
        const bool painted = OpenAndPaint(*h, open, window);
        state.PauseTiming();
        Close(*h, window);
        state.ResumeTiming();
        if (!painted) {
            state.SkipWithError("the page was not painted");
            return;
        }
    }
}

void RunCold(benchmark::State& state, const Opener& open)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<pagetest::PageHarness> h = StartPanel();
        state.ResumeTiming();
        HWND window = 0;
        const bool painted = h != nullptr && OpenAndPaint(*h, open, window);
        state.PauseTiming();
        if (h != nullptr) {
            Close(*h, window);
        }
        h.reset();
        state.ResumeTiming();
        if (!painted) {
            state.SkipWithError("the page was not painted");
            return;
        }
    }
}

void BM_DoublePaperOpenToFirstPaint(benchmark::State& state) { RunWarm(state, OpenDoublePaper); }
BENCHMARK(BM_DoublePaperOpenToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EmptyDialogOpenToFirstPaint(benchmark::State& state) { RunWarm(state, OpenEmpty); }
BENCHMARK(BM_EmptyDialogOpenToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_DoublePaperOpenToFirstPaintCold(benchmark::State& state) { RunCold(state, OpenDoublePaper); }
BENCHMARK(BM_DoublePaperOpenToFirstPaintCold)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EmptyDialogOpenToFirstPaintCold(benchmark::State& state) { RunCold(state, OpenEmpty); }
BENCHMARK(BM_EmptyDialogOpenToFirstPaintCold)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
