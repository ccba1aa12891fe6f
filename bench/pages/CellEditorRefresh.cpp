// The screen-layout cell editor's refresh after a choice (the preview's ten cells rebuilt, the
// page repainted at once) next to a plain repaint of the same page, in the page-test harness on
// the shipped theme and English texts. Aim: the refresh under 10 ms. "image_hits" and
// "image_misses" count the image cache's loads over the timed iterations (per iteration): no
// misses means every picture drawn after the first refresh came from the cache; "first_misses"
// counts the misses of the two untimed refreshes before them.

#include "core/ContentIds.h"
#include "core/profiles/CScreenLayout.h"
#include "pages/layout/CPageCfgDlgLayoutSub.h"
#include "platform/ui/WindowApi.h"
#include "support/PageHarness.h"
#include "ui/images/CImageCache.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::uint32_t kIdleBit = 0x04;

struct Panel {
    std::unique_ptr<pagetest::PageHarness> h;
    CScreenLayout layout;
    CPageCfgDlgLayoutSub* editor = nullptr;  // self-owning, modeless for the figure
    CImageCache* cache = nullptr;
};

std::unique_ptr<Panel> Start()
{
    auto panel = std::make_unique<Panel>();
    panel->h = std::make_unique<pagetest::PageHarness>();
    if (!panel->h->UseShippedData(9)) {
        return nullptr;
    }
    panel->layout.SetDefaults(2);
    panel->editor = new CPageCfgDlgLayoutSub(panel->layout, kIdleBit, u"@Layout.Idle.Title");
    if (!panel->editor->CreateModeless(panel->h->MainWindow().Handle(), true)) {
        return nullptr;
    }
    panel->h->RunUntilIdle();
    panel->cache = dynamic_cast<CImageCache*>(panel->h->System().ImageCache());
    return panel;
}

CImageCache::LoadCounts Loads(const Panel& panel)
{
    return panel.cache != nullptr ? panel.cache->Loads() : CImageCache::LoadCounts{};
}

void ReportLoads(benchmark::State& state, const CImageCache::LoadCounts& before, const CImageCache::LoadCounts& after)
{
    state.counters["image_hits"] =
        benchmark::Counter(double(after.hits - before.hits), benchmark::Counter::kAvgIterations);
    state.counters["image_misses"] =
        benchmark::Counter(double(after.misses - before.misses), benchmark::Counter::kAvgIterations);
}

void BM_CellEditorRefreshAfterAChoice(benchmark::State& state)
{
    const std::unique_ptr<Panel> panel = Start();
    if (panel == nullptr) {
        state.SkipWithError("the editor could not be made");
        return;
    }
    // The first refreshes load the pictures not cached yet; the timed ones alternate between them.
    const CImageCache::LoadCounts opened = Loads(*panel);
    panel->editor->StoreChoice(Cid::Stop, 0, 0);
    panel->editor->StoreChoice(Cid::Start, 0, 0);
    const CImageCache::LoadCounts before = Loads(*panel);
    state.counters["first_misses"] = double(before.misses - opened.misses);
    bool stop = true;
    for (auto _ : state) {
        panel->editor->StoreChoice(stop ? Cid::Stop : Cid::Start, 0, 0);
        stop = !stop;
    }
    ReportLoads(state, before, Loads(*panel));
}
BENCHMARK(BM_CellEditorRefreshAfterAChoice)->Unit(benchmark::kMillisecond);

void BM_CellEditorPlainRepaint(benchmark::State& state)
{
    const std::unique_ptr<Panel> panel = Start();
    if (panel == nullptr) {
        state.SkipWithError("the editor could not be made");
        return;
    }
    const HWND window = panel->editor->GetSafeHwnd();
    const CImageCache::LoadCounts before = Loads(*panel);
    for (auto _ : state) {
        (void)platform::InvalidateRect(window, nullptr, false);
        (void)platform::UpdateWindow(window);
    }
    ReportLoads(state, before, Loads(*panel));
}
BENCHMARK(BM_CellEditorPlainRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
