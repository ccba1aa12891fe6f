// Invalid regions, erasing, paint contexts, clipping and exposure.

#include "platform/ui/UiTestSupport.h"

#include <functional>
#include <thread>

using namespace platform;
using uitest::CTestWindow;

namespace {

// Paints windows in plain colours and reads pixels back from the display to see which window drew
// where. An area becomes invalid by a call or by being uncovered, PumpMessages or UpdateWindow
// turns it into WM_PAINT, and the handler draws between BeginPaint and EndPaint. CFilledWindow
// does this for most tests and keeps the rectangle and erase flag of each of its paints. Other
// tests draw without WM_PAINT, through window or screen contexts, and two of them do so from a
// second thread.
constexpr RECT kFull{0, 0, 640, 480};
// The three colours differ from each other and from pixel 0, the bare desktop, so a pixel tells
// who drew it. Comparisons go through ColorToPixel because the screen stores pixels, not COLORREF
// values.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class UiWindowPaintTest : public uitest::UiTest {
protected:
    Pixel At(int x, int y) { return m_display.ScreenPixel(x, y); }
};

// A window that paints itself in one colour and records what its paints covered.
class CFilledWindow : public CTestWindow {
public:
    // The handler is in place before the window is made, so the first paint goes through it too.
    // It holds this, so the object has to stay where it was built.
    CFilledWindow(std::string name, uitest::Log* log, COLORREF color)
        : CTestWindow(std::move(name), log, {WM_PAINT, WM_ERASEBKGND}), m_color(color)
    {
        onMessage = [this](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != WM_PAINT)
                return false;
            PAINTSTRUCT paint;
            auto dc = BeginPaint(Hwnd(), paint);
            // Taken before any drawing: the bounds of what was invalid, in client coordinates.
            painted.push_back(paint.rcPaint);
            erasePending.push_back(paint.fErase);
            RECT client;
            GetClientRect(Hwnd(), client);
            // Fills the whole client area each time and relies on the context to clip it to the
            // invalid part.
            dc->FillSolidRect(client, m_color);
            EndPaint(Hwnd(), paint);
            // Marks the paint as handled, so the default handling does not paint again.
            return true;
        };
    }
    // Grows by one per paint, in step with erasePending, so equal indexes belong to the same
    // paint.
    std::vector<RECT> painted;
    std::vector<bool> erasePending;

private:
    COLORREF m_color;
};

// The popup covers the child's lower right quarter, so 160,160 lies in both windows and 120,120 in
// the child alone.
TEST_F(UiWindowPaintTest, ChildUnderCoveringPopupLeavesThePopupsPixels)
{
    CFilledWindow page("page", nullptr, kGreen);
    CFilledWindow child("child", nullptr, kRed);
    CFilledWindow popup("popup", nullptr, kBlue);
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull));
    ASSERT_TRUE(child.Make(WS_CHILD | WS_VISIBLE, RECT{100, 100, 200, 200}, page.Hwnd()));
    ASSERT_TRUE(popup.Make(WS_POPUP | WS_VISIBLE, RECT{150, 150, 300, 300}));
    EXPECT_TRUE(PumpMessages());
    ASSERT_EQ(At(120, 120), ColorToPixel(kRed));
    ASSERT_EQ(At(160, 160), ColorToPixel(kBlue));

    // Drawing on the child outside a paint: clipped to its part that the popup does not cover.
    {
        auto dc = GetDC(child.Hwnd());
        ASSERT_TRUE(dc);
        // In client coordinates this is far larger than the child: from its origin 100,100 it
        // reaches from 50 to 600 on the screen.
        dc->FillSolidRect(RECT{-50, -50, 500, 500}, kGreen);
    }
    EXPECT_EQ(At(120, 120), ColorToPixel(kGreen));
    EXPECT_EQ(At(160, 160), ColorToPixel(kBlue));   // under the popup
    EXPECT_EQ(At(99, 120), ColorToPixel(kGreen));   // the page's own pixels next to the child ...
    EXPECT_EQ(At(205, 120), ColorToPixel(kGreen));  // ... unchanged (the page is green)

    // The page's context is not clipped to its children: the page draws over the child.
    {
        // The braces give the context back before the pixels are read.
        auto dc = GetDC(page.Hwnd());
        dc->FillSolidRect(kFull, kRed);
    }
    EXPECT_EQ(At(120, 120), ColorToPixel(kRed));
    EXPECT_EQ(At(160, 160), ColorToPixel(kBlue));
}

// The window has no paint handler of its own, so the default handling of WM_PAINT does the erasing
// with the class brush.
TEST_F(UiWindowPaintTest, EraseFlagIsOredAcrossInvalidationsAndTheClassBrushErases)
{
    const CBrush* black = GetStockBrush(BLACK_BRUSH);
    const CBrush* white = GetStockBrush(WHITE_BRUSH);
    ASSERT_TRUE(RegisterClass(WindowClass{u"WhiteWnd", 0, white}));
    // Registering a name twice succeeds only while the definition matches. Here the brush decides.
    EXPECT_TRUE(RegisterClass(WindowClass{u"WhiteWnd", 0, white}));   // the same class again
    EXPECT_FALSE(RegisterClass(WindowClass{u"WhiteWnd", 0, black}));  // a different one
    CTestWindow window("w", &m_log, {WM_PAINT, WM_ERASEBKGND});
    ASSERT_TRUE(window.CreateEx(0, u"WhiteWnd", u"w", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0));
    EXPECT_TRUE(PumpMessages());
    // WM_ERASEBKGND comes second because it is sent while WM_PAINT is being handled.
    EXPECT_EQ(m_log, (uitest::Log{"w:WM_PAINT", "w:WM_ERASEBKGND"}));  // shown: erased
    EXPECT_EQ(At(10, 10), ColorToPixel(RGB(255, 255, 255)));

    struct Case {
        const char* what;
        bool firstErase;
        bool secondErase;
        bool erased;
    };
    const Case cases[] = {
        {"neither asks", false, false, false},
        {"the first asks", true, false, true},
        {"the second asks", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        const RECT a{10, 10, 20, 20};
        const RECT b{100, 50, 120, 60};
        ASSERT_TRUE(InvalidateRect(window.Hwnd(), &a, c.firstErase));
        ASSERT_TRUE(InvalidateRect(window.Hwnd(), &b, c.secondErase));
        // The two areas are apart, and the update rectangle is the box around both: left and top
        // from the first, right and bottom from the second.
        RECT update;
        ASSERT_TRUE(GetUpdateRect(window.Hwnd(), &update));
        EXPECT_EQ(update, (RECT{10, 10, 120, 60}));
        EXPECT_TRUE(PumpMessages());
        // Both invalidations end in a single WM_PAINT, whatever their erase flags.
        uitest::Log expected{"w:WM_PAINT"};
        if (c.erased)
            expected.push_back("w:WM_ERASEBKGND");
        EXPECT_EQ(m_log, expected);
        // Asks only whether anything is still invalid. The paint has validated it all.
        EXPECT_FALSE(GetUpdateRect(window.Hwnd(), nullptr));
    }
}

// The new handler tries to fill the whole window blue, so the red left at 25,15 comes from the
// clipping alone.
TEST_F(UiWindowPaintTest, PaintContextIsClippedToTheInvalidArea)
{
    CFilledWindow window("w", nullptr, kRed);
    ASSERT_TRUE(window.Make(WS_POPUP | WS_VISIBLE, kFull));
    EXPECT_TRUE(PumpMessages());
    const RECT part{10, 10, 20, 20};
    ASSERT_TRUE(InvalidateRect(window.Hwnd(), &part, false));
    // Takes the place of the handler from the constructor, so the red fill does not run in this
    // paint.
    window.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT paint;
        auto dc = BeginPaint(window.Hwnd(), paint);
        EXPECT_EQ(paint.rcPaint, part);
        dc->FillSolidRect(kFull, kBlue);
        EndPaint(window.Hwnd(), paint);
        return true;
    };
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(At(15, 15), ColorToPixel(kBlue));
    EXPECT_EQ(At(25, 15), ColorToPixel(kRed));
}

// The page lies at 0,0, so its client rectangles equal screen rectangles.
TEST_F(UiWindowPaintTest, HidingMovingAndDestroyingRepaintWhatTheyUncover)
{
    CFilledWindow page("page", nullptr, kGreen);
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull));
    EXPECT_TRUE(PumpMessages());

    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        RECT repainted;  // of the page
    };
    // The popup spans x 100 to 200. After the move it spans 150 to 250, so only the strip from 100
    // to 150 is uncovered, while the other two cases uncover all of it.
    const Case cases[] = {
        {"hide", [](HWND w) { ShowWindow(w, SW_HIDE); }, RECT{100, 100, 200, 150}},
        {"move right by 50", [](HWND w) { MoveWindow(w, 150, 100, 100, 50, true); }, RECT{100, 100, 150, 150}},
        {"destroy", [](HWND w) { DestroyWindow(w); }, RECT{100, 100, 200, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFilledWindow popup("popup", nullptr, kBlue);
        ASSERT_TRUE(popup.Make(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 150}));
        EXPECT_TRUE(PumpMessages());
        ASSERT_EQ(At(120, 120), ColorToPixel(kBlue));
        // Forgets the paints from setting up the case, so that the single entry expected below
        // belongs to the action.
        page.painted.clear();
        page.erasePending.clear();
        c.act(popup.Hwnd());
        EXPECT_TRUE(PumpMessages());
        ASSERT_EQ(page.painted.size(), 1u);
        EXPECT_EQ(page.painted[0], c.repainted);
        EXPECT_TRUE(page.erasePending[0]);  // no class brush, so the erase is still to do
        EXPECT_EQ(At(120, 120), ColorToPixel(kGreen));
    }
}

// No window is left to repaint this area, so the desktop has to be cleared by the window system.
TEST_F(UiWindowPaintTest, UncoveredDesktopTurnsBlack)
{
    CFilledWindow window("w", nullptr, kRed);
    ASSERT_TRUE(window.Make(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}));
    EXPECT_TRUE(PumpMessages());
    ASSERT_EQ(At(50, 50), ColorToPixel(kRed));
    // No pump follows: the pixels are already black when the call returns.
    ShowWindow(window.Hwnd(), SW_HIDE);
    EXPECT_EQ(At(50, 50), 0);
}

// Checks the same tree twice, through the message loop and through UpdateWindow.
TEST_F(UiWindowPaintTest, ParentPaintsBeforeItsChildrenAndValidatedChildrenAreNotPainted)
{
    CFilledWindow page("page", &m_log, kGreen);
    CFilledWindow button("button", &m_log, kRed);
    CFilledWindow other("other", &m_log, kBlue);
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull));
    ASSERT_TRUE(button.Make(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 40}, page.Hwnd()));
    ASSERT_TRUE(other.Make(WS_CHILD | WS_VISIBLE, RECT{100, 10, 160, 40}, page.Hwnd()));
    EXPECT_TRUE(PumpMessages());
    m_log.clear();

    // Invalidating the page takes its children along; the page validates one of them itself.
    ASSERT_TRUE(InvalidateRect(page.Hwnd(), nullptr, false));
    // Runs during the page's own paint, which comes before the children's. The button has lost its
    // invalid area by the time its turn comes, so it gets no WM_PAINT.
    page.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_PAINT)
            ValidateRect(button.Hwnd(), nullptr);
        // Leaves the page's paint to the default handling, which validates the page.
        return false;
    };
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(m_log, (uitest::Log{"page:WM_PAINT", "other:WM_PAINT"}));

    // UpdateWindow paints at once, parents before children.
    m_log.clear();
    // Without a handler the page paints by default, but its messages are still logged.
    page.onMessage = nullptr;
    ASSERT_TRUE(InvalidateRect(page.Hwnd(), nullptr, false));
    ASSERT_TRUE(UpdateWindow(page.Hwnd()));
    EXPECT_EQ(m_log, (uitest::Log{"page:WM_PAINT", "button:WM_PAINT", "other:WM_PAINT"}));
    // Nothing is left for the loop, so UpdateWindow validated the children as well as the page.
    EXPECT_FALSE(IsMessageWaiting());
}

// Invalidating a hidden window succeeds but records nothing, so no WM_PAINT is waiting for it.
TEST_F(UiWindowPaintTest, HiddenWindowsCollectNoInvalidArea)
{
    CFilledWindow window("w", &m_log, kRed);
    ASSERT_TRUE(window.Make(WS_POPUP, kFull));
    ASSERT_TRUE(InvalidateRect(window.Hwnd(), nullptr, true));
    EXPECT_FALSE(GetUpdateRect(window.Hwnd(), nullptr));
    EXPECT_FALSE(IsMessageWaiting());
}

TEST_F(UiWindowPaintTest, ConcurrentScreenContextDrawsFromAnyThreadOverEveryWindow)
{
    CFilledWindow window("w", nullptr, kRed);
    ASSERT_TRUE(window.Make(WS_POPUP | WS_VISIBLE, kFull));
    EXPECT_TRUE(PumpMessages());
    (void)m_display.TakePresentedArea();
    // The assertion in the lambda leaves only the lambda when it fails, so the test still reaches
    // the join.
    std::thread drawer([] {
        auto dc = GetScreenDC();
        ASSERT_TRUE(dc);
        dc->FillSolidRect(RECT{0, 440, 64, 480}, RGB(0, 0, 128));
    });
    // The pixels are read only after the drawing thread has ended.
    drawer.join();
    EXPECT_EQ(At(10, 450), ColorToPixel(RGB(0, 0, 128)));
    EXPECT_EQ(m_display.TakePresentedArea(), (RECT{0, 440, 64, 480}));  // what changed was presented
}

// Two fills inside one call have to reach the display as one step, with the screen locked
// throughout.
TEST_F(UiWindowPaintTest, ConcurrentDrawingAtOnceHoldsTheScreenUntilItIsDone)
{
    (void)m_display.TakePresentedArea();
    // Baseline for the count: it must not change during the drawing and must be one higher after
    // it.
    const int presents = m_display.PresentCount();
    // Tries the lock from a separate thread, because the answer on a thread that already holds it
    // would say nothing: undefined for a plain mutex, success for a recursive one.
    const auto screenIsFree = [this] {
        bool free = false;
        std::thread other([&] {
            free = m_ui.Screen().Mutex().try_lock();
            if (free)
                m_ui.Screen().Mutex().unlock();
        });
        other.join();
        return free;
    };
    std::thread drawer([&] {
        // The area reaches beyond the 640 by 480 screen, so what is presented ends at 640,480.
        EXPECT_TRUE(DrawOnScreenAtOnce(RECT{600, 460, 700, 500}, [&](CDC& screen) {
            EXPECT_TRUE(screen.FillSolidRect(RECT{0, 0, 640, 480}, kRed));
            EXPECT_FALSE(screenIsFree()) << "no other drawing can land between the operations";
            EXPECT_EQ(m_display.PresentCount(), presents) << "nothing half done is shown";
            // Coordinates are those of the screen, not of the area. This blue stops at 620,470,
            // which leaves red at 630,475.
            EXPECT_TRUE(screen.FillSolidRect(RECT{0, 0, 620, 470}, kBlue));
        }));
    });
    drawer.join();
    EXPECT_TRUE(screenIsFree());
    EXPECT_EQ(At(630, 475), ColorToPixel(kRed));
    EXPECT_EQ(At(610, 465), ColorToPixel(kBlue));
    EXPECT_EQ(At(599, 475), 0) << "clipped to the area";
    EXPECT_EQ(m_display.PresentCount(), presents + 1);
    EXPECT_EQ(m_display.TakePresentedArea(), (RECT{600, 460, 640, 480}));
}

// Copies the screen into memory, then draws from that copy onto a window.
TEST_F(UiWindowPaintTest, ScreenIsReadBackIntoAMemorySurface)
{
    CFilledWindow window("w", nullptr, kRed);
    ASSERT_TRUE(window.Make(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200}));
    EXPECT_TRUE(PumpMessages());
    CSurface frozen(CScreen::kWidth, CScreen::kHeight);
    // Draws on the surface through a pointer, so the surface is declared first and outlives the
    // context.
    CDC memory(&frozen);
    auto screen = GetScreenDC();
    ASSERT_TRUE(memory.BitBlt(0, 0, CScreen::kWidth, CScreen::kHeight, *screen, 0, 0, SRCCOPY));
    EXPECT_EQ(frozen.GetPixel(150, 150), ColorToPixel(kRed));
    EXPECT_EQ(frozen.GetPixel(50, 50), 0);
    // And stretched back onto a window, clipped to it.
    CFilledWindow target("t", nullptr, kBlue);
    ASSERT_TRUE(target.Make(WS_POPUP | WS_VISIBLE, RECT{300, 300, 340, 340}));
    EXPECT_TRUE(PumpMessages());
    auto dc = GetDC(target.Hwnd());
    // Doubles a 50 by 50 piece of the red square. From the target's origin 300,300 the result
    // would span 290 to 390 on the screen, so 341,341 lies inside the picture but outside the
    // window.
    ASSERT_TRUE(dc->StretchBlt(-10, -10, 100, 100, memory, 100, 100, 50, 50, SRCCOPY));
    EXPECT_EQ(At(300, 300), ColorToPixel(kRed));
    EXPECT_EQ(At(341, 341), 0);  // outside the window: untouched
}

}  // namespace
