// A modal message box's round trip on the headless display (create, first paint, end of the
// modal run, destroy) next to a bare platform window's create, paint and destroy. Aim: the box
// under 2 ms.

#include "core/CSystem.h"
#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"
#include "ui/images/CImageCache.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CSystemUi.h"
#include "ui/theme/CThemeLayouts.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Ends its run as soon as it has painted once.
class CPaintOnceBox final : public CPageCfgDlgMsgBox {
public:
    CPaintOnceBox() : CPageCfgDlgMsgBox(u"Title", u"A message", MsgBoxFlags::OkCancel) {}

protected:
    // The base class paints first, so the measured trip includes a full paint of the box. Ending
    // the modal run from here lets RunModal return without any input, which nothing in this
    // benchmark supplies.
    void OnPaintPage(platform::CDC& dc) override
    {
        CPageCfgDlgMsgBox::OnPaintPage(dc);
        EndModal(kModalOk);
    }
};

class CHost final : public CPageBase {
public:
    CHost()
    {
        // Both calls come before the window exists. The host is a local variable, so its window
        // must not delete it as a page that owns itself would be deleted.
        SetLevel(kPageLevelMainWindow);
        SetOwnedByCaller();
        (void)CreateEx(0, WindowClassName(), u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0);
    }
};

class CPlainWindow final : public platform::CWindow {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            // BeginPaint can yield no DC; the fill is then skipped, but EndPaint still runs and
            // the message counts as handled.
            if (auto dc = platform::BeginPaint(GetSafeHwnd(), paint)) {
                (void)dc->FillSolidRect(RECT{0, 0, 640, 480}, RGB(40, 40, 40));
            }
            platform::EndPaint(GetSafeHwnd(), paint);
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
};

struct Session {
    Session()
    {
        CSystemSetup setup;
        setup.openLinks = false;
        // The system gets a pointer to a member of this session, so ui is declared above system
        // and outlives it.
        setup.ui = &ui;
        setup.themeLayouts = std::make_unique<CThemeLayouts>();
        setup.imageCache = std::make_unique<CImageCache>();
        system = std::make_unique<CSystem>(std::move(setup));
        CSystem::SetInstance(system.get());
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // system still exists.
    ~Session() { CSystem::SetInstance(nullptr); }

    platform::CHeadlessDisplay display{platform::CHeadlessDisplay::Time::Virtual, 0};
    platform::CUiSystem uiSystem{display};
    CSystemUi ui;
    std::unique_ptr<CSystem> system;
};

void BM_ModalMessageBoxRoundTrip(benchmark::State& state)
{
    Session session;
    // Declared after the session, so the host is destroyed first, while the system instance is
    // still set.
    CHost host;
    for (auto _ : state) {
        // A new box for each pass puts construction and destruction inside the timing.
        CPaintOnceBox box;
        benchmark::DoNotOptimize(box.RunModal(host.GetSafeHwnd()));
    }
}
BENCHMARK(BM_ModalMessageBoxRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_PlainWindowCreatePaintDestroy(benchmark::State& state)
{
    Session session;
    (void)platform::RegisterClass(platform::WindowClass{u"BenchPlain", 0, nullptr});
    for (auto _ : state) {
        CPlainWindow window;
        // No message loop runs here, so the UpdateWindow that follows is what brings the paint
        // about; without it the window would be destroyed unpainted.
        benchmark::DoNotOptimize(window.CreateEx(0, u"BenchPlain", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0));
        (void)platform::UpdateWindow(window.GetSafeHwnd());
        (void)platform::DestroyWindow(window.GetSafeHwnd());
    }
}
BENCHMARK(BM_PlainWindowCreatePaintDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
