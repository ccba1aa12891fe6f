// A full 640 x 480 repaint from surfaces to the framebuffer: one copy of a whole-screen surface
// to a window, and a page's paint as the system does it (background, twenty buttons drawn
// through their masks into an off-screen surface, then one copy in the window's paint).

#include "platform/display/CHeadlessDisplay.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CSurface.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// Makes each value from position and seed: x = 2, y = 1, seed = 1 gives 14 + 13 + 1 = 28. The
// largest value here is 639 * 7 + 479 * 13 + 3 = 10703, so the 0x7FFF mask changes nothing at
// these sizes.
void FillPattern(CSurface& surface, int seed)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            surface.SetPixel(x, y, Pixel((x * 7 + y * 13 + seed) & 0x7FFF));
}

class CPage final : public CWindow {
public:
    CPage()
    {
        (void)m_background.Create(640, 480);
        (void)m_offscreen.Create(640, 480);
        (void)m_button.Create(100, 50);
        (void)m_mask.Create(100, 50);
        FillPattern(m_background, 1);
        FillPattern(m_button, 2);
        m_mask.Fill(0);
        for (int y = 5; y < 45; ++y)
            for (int x = 5; x < 95; ++x)
                m_mask.SetPixel(x, y, 0);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return DefWindowProc(message, wParam, lParam);
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint must stay paired: as in Win32, they mark the window as painted,
        // and without them WM_PAINT would keep coming back.
        auto dc = BeginPaint(GetSafeHwnd(), paint);
        CDC off(&m_offscreen);
        CDC background(&m_background);
        CDC button(&m_button);
        CDC mask(&m_mask);
        off.BitBlt(0, 0, 640, 480, background, 0, 0, SRCCOPY);
        for (int i = 0; i < 20; ++i) {
            // Five columns and four rows: i = 7 is column 2, row 1, at (260, 160). The last
            // button, i = 19, starts at (510, 360) and ends at (610, 410), inside the surface.
            const int x = 10 + (i % 5) * 125;
            const int y = 60 + (i / 5) * 100;
            // The order matters. SRCAND clears the page where the mask is 0, then SRCPAINT ORs the
            // picture into the cleared pixels; the other way round, the mask would clear the
            // button too.
            off.BitBlt(x, y, 100, 50, mask, 0, 0, SRCAND);
            off.BitBlt(x, y, 100, 50, button, 0, 0, SRCPAINT);
        }
        dc->BitBlt(0, 0, 640, 480, off, 0, 0, SRCCOPY);
        EndPaint(GetSafeHwnd(), paint);
        return 0;
    }

private:
    CSurface m_background;
    CSurface m_offscreen;
    CSurface m_button;
    CSurface m_mask;
};

void BM_FullScreenCopyToWindow(benchmark::State& state)
{
    // The UI system is given this display, so the display is declared first and destroyed last.
    CHeadlessDisplay display;
    CUiSystem ui(display);
    (void)RegisterClass(WindowClass{u"Bench", 0, nullptr});
    CWindow window;
    if (!window.CreateEx(0, u"Bench", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0)) {
        state.SkipWithError("no window");
        return;
    }
    (void)PumpMessages();
    CSurface page(640, 480);
    FillPattern(page, 3);
    CDC pageDc(&page);
    for (auto _ : state) {
        // The DC is fetched inside the loop, so its cost is part of the measured copy.
        auto dc = GetDC(window.GetSafeHwnd());
        benchmark::DoNotOptimize(dc->BitBlt(0, 0, 640, 480, pageDc, 0, 0, SRCCOPY));
    }
    // Two bytes per pixel, so one iteration counts as 614,400 bytes.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_FullScreenCopyToWindow)->Unit(benchmark::kMicrosecond);

void BM_PageRepaintFromSurfaces(benchmark::State& state)
{
    CHeadlessDisplay display;
    CUiSystem ui(display);
    (void)RegisterClass(WindowClass{u"BenchPage", 0, nullptr});
    CPage page;
    if (!page.CreateEx(0, u"BenchPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0)) {
        state.SkipWithError("no window");
        return;
    }
    (void)PumpMessages();
    for (auto _ : state) {
        // UpdateWindow paints only when something is invalid, so each pass invalidates the whole
        // window first. The paint then runs inside the call, without a message loop.
        InvalidateRect(page.GetSafeHwnd(), nullptr, false);
        UpdateWindow(page.GetSafeHwnd());
    }
}
BENCHMARK(BM_PageRepaintFromSurfaces)->Unit(benchmark::kMicrosecond);

}  // namespace
