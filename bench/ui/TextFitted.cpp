// DrawTextFitted of a 30-character label that fits in size 0, beside the platform's DrawText of
// the same label in the same font (DejaVu Sans from Debian's fonts, warm glyph and font caches).
// DrawTextFitted makes its text context each time, as a control's paint does.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontTable.h"
#include "platform/gdi/CSurface.h"
#include "ui/gdi/CFontCache.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"

#include <benchmark/benchmark.h>

namespace {

constexpr WStringView kLabel = u"Feeder speed: 120 sheets / min";
static_assert(kLabel.size() == 30);
constexpr RECT kBox{0, 0, 320, 40};
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

LOGFONT LabelFont()
{
    LOGFONT font;
    font.lfHeight = -16;
    font.lfCharSet = 1;
    font.lfQuality = 3;
    platform::SetFaceName(font, u"DejaVu Sans");
    return font;
}

void BM_DrawTextFitted(benchmark::State& state)
{
    if (platform::CFontTable::Instance().AddFontFile(kFont) == 0) {
        state.SkipWithError("DejaVuSans.ttf is missing");
        return;
    }
    platform::CSurface surface(320, 60);
    platform::CDC dc(&surface);
    const LOGFONT font = LabelFont();
    for (auto _ : state) {
        CGdiTextContext context(dc, font, RGB(255, 255, 255));
        RECT rect = kBox;
        RECT drawn{};
        DrawTextFitted(context, kLabel, rect, DT_SINGLELINE | DT_VCENTER, 0, &drawn);
        benchmark::DoNotOptimize(drawn);
    }
    platform::CFontTable::Instance().RemoveFontFile(kFont);
}
BENCHMARK(BM_DrawTextFitted);

void BM_PlatformDrawText(benchmark::State& state)
{
    if (platform::CFontTable::Instance().AddFontFile(kFont) == 0) {
        state.SkipWithError("DejaVuSans.ttf is missing");
        return;
    }
    platform::CSurface surface(320, 60);
    platform::CDC dc(&surface);
    (void)dc.SelectFont(GetCachedFont(LabelFont()));
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextColor(RGB(255, 255, 255));
    for (auto _ : state) {
        RECT rect = kBox;
        benchmark::DoNotOptimize(dc.DrawText(kLabel, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP));
    }
    platform::CFontTable::Instance().RemoveFontFile(kFont);
}
BENCHMARK(BM_PlatformDrawText);

}  // namespace
