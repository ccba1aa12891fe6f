// DrawText of a 30-character label with a warm glyph cache (DejaVu Sans from Debian's fonts).

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontTable.h"
#include "platform/gdi/CSurface.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr WStringView kLabel = u"Feeder speed: 120 sheets / min";
static_assert(kLabel.size() == 30);

void DrawLabel(benchmark::State& state, std::uint32_t format, RECT box)
{
    // A result of 0 means no font was added, so the run ends here, before anything is drawn and
    // with nothing to remove. Past this point the RemoveFontFile at the end balances the call.
    if (CFontTable::Instance().AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") == 0) {
        state.SkipWithError("DejaVuSans.ttf is missing");
        return;
    }
    LOGFONT logFont;
    // As in GDI, a negative height asks for a 16-pixel character height, not a cell height.
    logFont.lfHeight = -16;
    SetFaceName(logFont, u"DejaVu Sans");
    auto font = CreateFontIndirect(logFont);
    CSurface surface(320, 60);
    CDC dc(&surface);
    dc.SelectFont(font.get());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    RECT warm = box;
    dc.DrawText(kLabel, warm, format);  // fills the glyph cache
    for (auto _ : state) {
        // Each pass starts from a fresh copy of box, so a rectangle adjusted by one call cannot
        // change the layout of the next.
        RECT r = box;
        benchmark::DoNotOptimize(dc.DrawText(kLabel, r, format));
    }
    CFontTable::Instance().RemoveFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void BM_DrawTextLabelSingleLine(benchmark::State& state)
{
    DrawLabel(state, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, RECT{0, 0, 320, 40});
}
BENCHMARK(BM_DrawTextLabelSingleLine)->Unit(benchmark::kMicrosecond);

void BM_DrawTextLabelWordBreak(benchmark::State& state)
{
    // 150 pixels leave 5 per character at this font size, so the label has to wrap.
    DrawLabel(state, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP, RECT{0, 0, 150, 60});
}
BENCHMARK(BM_DrawTextLabelWordBreak)->Unit(benchmark::kMicrosecond);

}  // namespace
