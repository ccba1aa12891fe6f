// The screen-layout cell editor's refresh after a choice (the preview's ten cells rebuilt, the
// page repainted at once) next to a plain repaint of the same page, in the page-test harness on
// the shipped theme and English texts. Aim: the refresh under 10 ms. "arena_growth_bytes" is how
// much the image cache's arena grew over the timed refreshes: 0 means every picture the refreshes
// drew was in the cache already after the first one (the cache counts no hits itself).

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

void BM_CellEditorRefreshAfterAChoice(benchmark::State& state)
{
    const std::unique_ptr<Panel> panel = Start();
    if (panel == nullptr) {
        state.SkipWithError("the editor could not be made");
        return;
    }
    // The first refresh loads both pictures; the timed ones alternate between them.
    panel->editor->StoreChoice(Cid::Stop, 0, 0);
    panel->editor->StoreChoice(Cid::Start, 0, 0);
    const std::uint32_t before = panel->cache != nullptr ? panel->cache->AllocatedBytes() : 0;
    bool stop = true;
    for (auto _ : state) {
        panel->editor->StoreChoice(stop ? Cid::Stop : Cid::Start, 0, 0);
        stop = !stop;
    }
    const std::uint32_t after = panel->cache != nullptr ? panel->cache->AllocatedBytes() : 0;
    state.counters["arena_growth_bytes"] = double(after) - double(before);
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
    for (auto _ : state) {
        (void)platform::InvalidateRect(window, nullptr, false);
        (void)platform::UpdateWindow(window);
    }
}
BENCHMARK(BM_CellEditorPlainRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
