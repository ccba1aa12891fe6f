// Painting the controls headless, each beside its baseline in the same run:
//
// TwentyButtonsUnderPaintHold: a page refreshing 20 buttons paints each with CGdiButton::Paint
//   onto one page surface, then copies it to the screen once.
// TwentyMaskedCellsPlain: the same 20 masked cells blitted with the platform's calls alone
//   (mask SRCAND, picture SRCPAINT), then the same copy.
// ListScrollStep/4096 and /12: one ScrollTo(first + 1) of a list with its repaint; the cost does
//   not grow with the number of entries.

#include "core/CSystem.h"
#include "foundation/util/CFolderTable.h"
#include "platform/display/CHeadlessDisplay.h"
#include "platform/gdi/CSurface.h"
#include "platform/text/Format.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"
#include "support/FixtureTheme.h"
#include "support/ImageFixture.h"
#include "support/TempRoot.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiListbox.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/images/CImageCache.h"
#include "ui/pages/CPageBase.h"
#include "ui/theme/CThemeLayouts.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The trailing backslash is needed because file names are appended to this directly.
constexpr WStringView kTheme = u"\\NandFlash\\Brindlewick\\Themes\\Bench\\";
constexpr int kButtons = 20;

class CBenchPage final : public CPageBase {};

// A storage root with a theme of one 60 x 40 masked button strip and a list style of five rows,
// a system with its theme and image cache, a headless display and a full-screen page.
class CControlsBench {
public:
    CControlsBench()
    {
        // The folder table is shared by the whole process, so it is cleared here and again in the
        // destructor to keep one benchmark's folders out of the next.
        CFolderTable::Instance().Clear();
        // The theme files are written below this module's folder, while Load is later given just
        // the theme's name and the file's name.
        CFolderTable::Instance().SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
        FixtureTheme theme;
        // The sizes here must agree with the images written below: three button frames of 60 make
        // a strip 180 wide, and 21 list button frames of 40 make one 840 wide. List rows start at
        // 10 and step by 30, so the fifth ends at 160, the height of the list.
        theme.Pair("Button.Btn02.Frame.Size", 60, 40)
            .Text("Button.Btn02.Image.File", "Btn.vod")
            .I32("Button.Btn02.Image.Count", 3)
            .Pair("Listbox.Listbox01.Size", 300, 160)
            .Rect("Listbox.Listbox01.Item.Rect", 0, 10, 250, 40)
            .I32("Listbox.Listbox01.Item.Offset", 30)
            .Text("Listbox.Listbox01.Bkgnd.Image.File", "ListBg.vod")
            .I32("Listbox.Listbox01.Bkgnd.Image.Count", 3)
            .Text("Listbox.Listbox01.Btn.Image.File", "ListBtn.vod")
            .I32("Listbox.Listbox01.Btn.Image.Count", 21)
            .Rect("Listbox.Listbox01.Btn.Image.Rect", 0, 0, 40, 40)
            .Pair("Listbox.Listbox01.Btn.Scroll.Up.TopLeft", 260, 0)
            .Pair("Listbox.Listbox01.Btn.Scroll.Down.TopLeft", 260, 120);
        (void)theme.WriteTo(m_root, WString(kTheme) + u"Cfg.thm");
        using namespace image_fixture;
        (void)WriteVodWithMask(m_root, WString(kTheme) + u"Btn.vod", FlatStrip(60, 40, {kRed, kGreen, kBlue}),
                               InsetMask(180, 40, 4));
        (void)WriteVod(m_root, WString(kTheme) + u"ListBg.vod", FlatStrip(300, 160, {kBlack, kWhite, kRed}));
        (void)WriteVod(m_root, WString(kTheme) + u"ListBtn.vod", Flat(840, 40, kGreen));

        auto cache = std::make_unique<CImageCache>();
        // The cache is started while this function still holds it; after the move into setup the
        // local pointer is empty.
        cache->Start(0x1000000, 0x800000, 0xA00000, 512);
        CSystemSetup setup;
        setup.openLinks = false;
        setup.imageCache = std::move(cache);
        setup.themeLayouts = std::make_unique<CThemeLayouts>();
        m_system = std::make_unique<CSystem>(std::move(setup));
        // The global instance is a plain pointer to the object that m_system owns. It is set
        // before the theme is loaded and the page is created.
        CSystem::SetInstance(m_system.get());
        (void)m_system->ThemeLayouts()->Load(u"Bench", u"Cfg.thm");
        // A top-level page owns itself: destroying its window deletes it.
        m_page = new CBenchPage;
        (void)m_page->Create(0, 100, u"", WS_POPUP | WS_VISIBLE);
        (void)platform::PumpMessages();
    }
    ~CControlsBench()
    {
        // Teardown runs against the order of construction: the controls go while their page still
        // exists, then the page's window, and the system last. The page is not deleted here
        // because destroying its window does that, which leaves m_page dangling from then on.
        m_list.reset();
        m_buttons.clear();
        (void)platform::DestroyWindow(m_page->GetSafeHwnd());
        // Cleared before the reset, so the global pointer never refers to a destroyed system.
        CSystem::SetInstance(nullptr);
        m_system.reset();
        CFolderTable::Instance().Clear();
    }

    // Appends twenty buttons in a grid of five columns, with ids 1001 to 1020: i = 7 lands at
    // (260, 120). A second call would add twenty more with the same ids and places.
    void MakeButtons()
    {
        for (int i = 0; i < kButtons; ++i) {
            auto button = std::make_unique<CGdiButton>(ButtonStyle::Visible);
            (void)button->CreateAt(*m_page, 20 + 120 * (i % 5), 20 + 100 * (i / 5), 1234, UINT(1001 + i));
            m_buttons.push_back(std::move(button));
        }
        (void)platform::PumpMessages();
    }

    // Builds the list with its entries already in place before its window is created, then pumps
    // messages so that this start-up work stays out of the timing. A second call destroys the
    // earlier list, so a reference returned before it must not be used again.
    CGdiListbox& MakeList(int entries)
    {
        m_list = std::make_unique<CGdiListbox>(0);
        for (int i = 0; i < entries; ++i) {
            m_list->AddEntry(std::make_unique<CListEntry>(platform::Format(u"Entry %d", i).value_or(WString()), i));
        }
        (void)m_list->Create(*m_page, 20, 20, 1200);
        (void)platform::PumpMessages();
        return *m_list;
    }

    CSystem& System() { return *m_system; }
    CBenchPage& Page() { return *m_page; }
    std::vector<std::unique_ptr<CGdiButton>>& Buttons() { return m_buttons; }

private:
    TempRoot m_root;
    // Members are built from top to bottom and destroyed in reverse. m_ui is given m_display, so
    // the display has to stay above it, and the system is destroyed before both.
    platform::CHeadlessDisplay m_display{platform::CHeadlessDisplay::Time::Virtual, 0};
    platform::CUiSystem m_ui{m_display};
    std::unique_ptr<CSystem> m_system;
    // Not owned: the object lives until its window is destroyed.
    CBenchPage* m_page = nullptr;
    std::vector<std::unique_ptr<CGdiButton>> m_buttons;
    std::unique_ptr<CGdiListbox> m_list;
};

void TwentyButtonsUnderPaintHold(benchmark::State& state)
{
    CControlsBench bench;
    bench.MakeButtons();
    CGdiSurface surface;
    (void)surface.Create(640, 480);
    // Fetched once, outside the loop, so the timing covers the painting and the copy but not
    // getting the DC.
    auto screen = platform::GetDC(bench.Page().GetSafeHwnd());
    for (auto _ : state) {
        // Each raise needs its matching lower in the same pass, or holds would pile up over the
        // iterations. The buttons draw into the off-screen surface, and the single copy to the
        // screen follows once the hold is lowered.
        bench.System().RaisePaintHold();
        for (auto& button : bench.Buttons()) {
            button->Paint(*surface.DC());
        }
        bench.System().LowerPaintHold();
        surface.BlitTo(screen.get(), 0, 0);
    }
}
BENCHMARK(TwentyButtonsUnderPaintHold)->Unit(benchmark::kMicrosecond);

void TwentyMaskedCellsPlain(benchmark::State& state)
{
    using namespace image_fixture;
    // The same picture and mask as the theme's button image, so both benchmarks blend equal
    // pixels.
    const Picture picture = FlatStrip(60, 40, {kRed, kGreen, kBlue});
    const Picture maskPicture = InsetMask(180, 40, 4);
    platform::CSurface image;
    platform::CSurface mask;
    platform::CSurface page;
    (void)image.Create(180, 40);
    (void)mask.Create(180, 40);
    (void)page.Create(640, 480);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 180; ++x) {
            image.SetPixel(x, y, picture.At(x, y));
            mask.SetPixel(x, y, maskPicture.At(x, y));
        }
    }
    platform::CDC imageDc(&image);
    platform::CDC maskDc(&mask);
    platform::CDC pageDc(&page);
    // Needed here just for a page window to copy to; no buttons are made.
    CControlsBench bench;
    auto screen = platform::GetDC(bench.Page().GetSafeHwnd());
    for (auto _ : state) {
        // The positions match MakeButtons. Source offset (0, 0) with a width of 60 takes the first
        // of the strip's three frames.
        for (int i = 0; i < kButtons; ++i) {
            const int x = 20 + 120 * (i % 5);
            const int y = 20 + 100 * (i / 5);
            (void)pageDc.BitBlt(x, y, 60, 40, maskDc, 0, 0, SRCAND);
            (void)pageDc.BitBlt(x, y, 60, 40, imageDc, 0, 0, SRCPAINT);
        }
        (void)screen->BitBlt(0, 0, 640, 480, pageDc, 0, 0, SRCCOPY);
    }
}
BENCHMARK(TwentyMaskedCellsPlain)->Unit(benchmark::kMicrosecond);

void ListScrollStep(benchmark::State& state)
{
    CControlsBench bench;
    CGdiListbox& list = bench.MakeList(int(state.range(0)));
    // With five rows to a page, 12 entries give 7 and 4096 give 4091. The lower bound of 1 keeps a
    // list that fits on one page from rewinding on each pass, since its first row 0 would already
    // reach a limit of 0.
    const int last = std::max(list.Count() - list.RowsPerPage(), 1);
    for (auto _ : state) {
        // Down to the last page, then back to the top (outside the timing).
        if (list.FirstVisibleRow() >= last) {
            // With 12 entries this comes after every seven steps, so the jump back would weigh on
            // the short list far more than on the long one if it were timed.
            state.PauseTiming();
            list.ScrollTo(0);
            state.ResumeTiming();
        }
        list.ScrollTo(list.FirstVisibleRow() + 1);
    }
}
BENCHMARK(ListScrollStep)->Arg(4096)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
