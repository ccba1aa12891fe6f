// Touch routing, capture, double taps, keys, focus, the touch-held query and the caret.

#include "platform/ui/UiTestSupport.h"

#include <thread>

using namespace platform;
using uitest::CTestWindow;

namespace {

// Plays touches and keys into the headless display, runs the message loop and compares what each
// window recorded with the expected list. The input waits in the display until PumpMessages hands
// it to the windows, so expectations about messages come after a pump. Track gives a window a
// handler that writes into the fixture's shared touches list, while focus and capture messages go
// to m_log through the window's own filter. Time is virtual, so the gaps between taps are set with
// AdvanceTime and need no waiting.
constexpr RECT kFull{0, 0, 640, 480};

// Windows that share one touches list show the order between them as well as the messages of each.
class UiWindowInputTest : public uitest::UiTest {
protected:
    // The touch messages received, as "name:WM_X@x,y" in client coordinates.
    void Track(CTestWindow& window, const std::string& name)
    {
        // The name is captured by value because the handler outlives this call. It replaces any
        // handler the window had.
        window.onMessage = [this, name](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            // One range check covers move, down, up and double click, because these four messages
            // have consecutive numbers in Win32.
            if (message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK)
                touches.push_back(name + ":" + uitest::MessageName(message) + "@" + std::to_string(PointX(lParam)) +
                                  "," + std::to_string(PointY(lParam)));
            // The shift binds tighter than the mask, so this takes the top three bits as a number
            // from 0 to 7. A key release has bits 30 and 31 set, which gives 2 + 4 = 6.
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP)
                touches.push_back(name + ":" + uitest::MessageName(message) + ":" + std::to_string(lParam >> 29 & 7));
            // Only listens: the message goes on to its normal handling.
            return false;
        };
    }
    std::vector<std::string> touches;
};

// Each case compares the whole list, so a message to a second window would fail it too. The first
// point shows the conversion to client coordinates: screen 20,30 less the child's origin 10,10 is
// 10,20.
TEST_F(UiWindowInputTest, TouchesGoToTheWindowUnderThemDisabledChildrenPassToTheirParent)
{
    CTestWindow page("page", nullptr);
    CTestWindow enabled("enabled", nullptr);
    CTestWindow disabled("disabled", nullptr);
    CTestWindow popup("popup", nullptr);
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull));
    ASSERT_TRUE(enabled.Make(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, page.Hwnd()));
    ASSERT_TRUE(disabled.Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{200, 10, 300, 60}, page.Hwnd()));
    // Lies over the page, so a touch at 450,350 would reach the page if a disabled top-level
    // window passed touches on as a disabled child does.
    ASSERT_TRUE(popup.Make(WS_POPUP | WS_VISIBLE | WS_DISABLED, RECT{400, 300, 500, 400}));
    Track(page, "page");
    Track(enabled, "enabled");
    Track(disabled, "disabled");
    Track(popup, "popup");

    struct Case {
        POINT at;
        std::string expected;  // empty: dropped
    };
    const Case cases[] = {
        {{20, 30}, "enabled:WM_LBUTTONDOWN@10,20"},
        {{210, 30}, "page:WM_LBUTTONDOWN@210,30"},  // through the disabled child
        {{5, 5}, "page:WM_LBUTTONDOWN@5,5"},
        {{450, 350}, ""},  // a disabled top-level window takes none
    };
    for (const Case& c : cases) {
        touches.clear();
        m_display.TouchDown(c.at.x, c.at.y);
        m_display.AdvanceTime(1000);  // no double taps here
        EXPECT_TRUE(PumpMessages());
        EXPECT_EQ(touches, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    }
}

// The moves and the release happen far outside the button, so without capture the page would get
// them.
TEST_F(UiWindowInputTest, CaptureTakesEveryTouchUntilReleased)
{
    CTestWindow page("page", nullptr);
    CTestWindow button("button", &m_log, {WM_CAPTURECHANGED});
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull));
    ASSERT_TRUE(button.Make(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60}, page.Hwnd()));
    Track(page, "page");
    Track(button, "button");
    m_display.TouchDown(20, 20);
    EXPECT_TRUE(PumpMessages());
    // The result is the window that had the capture before. Zero shows that the touch-down alone
    // did not capture anything.
    EXPECT_EQ(SetCapture(button.Hwnd()), 0u);
    m_display.TouchMove(300, 300);
    m_display.TouchMove(310, 300);  // moves in a row: only the latest counts
    // The button starts at 10,10, so the release arrives as 310,290. The move that survives is the
    // second one, 310,300, which arrives as 300,290.
    m_display.TouchUp(320, 300);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(touches, (std::vector<std::string>{"button:WM_LBUTTONDOWN@10,10", "button:WM_MOUSEMOVE@300,290",
                                                 "button:WM_LBUTTONUP@310,290"}));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(m_log, (uitest::Log{"button:WM_CAPTURECHANGED"}));
    EXPECT_EQ(GetCapture(), 0u);
    // Disabling the capturing window releases the capture.
    SetCapture(button.Hwnd());
    EnableWindow(button.Hwnd(), false);
    EXPECT_EQ(GetCapture(), 0u);
}

// A double tap needs a class that asks for it, a short gap and a small distance. Each case after
// the first breaks one of these conditions.
TEST_F(UiWindowInputTest, DoubleTapsForClassesThatAskForThem)
{
    // Class style 0 leaves out CS_DBLCLKS.
    ASSERT_TRUE(RegisterClass(WindowClass{u"PlainWnd", 0, nullptr}));
    CTestWindow dbl("dbl", nullptr);
    CTestWindow plain("plain", nullptr);
    ASSERT_TRUE(dbl.Make(WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 480}));  // the test class has CS_DBLCLKS
    // Starts at x = 320, so a touch at screen x = 400 arrives as 80.
    ASSERT_TRUE(plain.CreateEx(0, u"PlainWnd", u"plain", WS_POPUP | WS_VISIBLE, 320, 0, 320, 480, 0, 0));
    Track(dbl, "dbl");
    Track(plain, "plain");

    struct Case {
        const char* what;
        POINT first;
        std::uint32_t gap;
        POINT second;
        std::string expectedSecond;
    };
    const Case cases[] = {
        {"quick second tap", {50, 50}, 200, {52, 51}, "dbl:WM_LBUTTONDBLCLK@52,51"},
        {"too late", {50, 50}, 600, {50, 50}, "dbl:WM_LBUTTONDOWN@50,50"},
        {"too far", {50, 50}, 100, {80, 50}, "dbl:WM_LBUTTONDOWN@80,50"},
        {"class without double taps", {400, 50}, 100, {400, 50}, "plain:WM_LBUTTONDOWN@80,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        touches.clear();
        // Separates this case from the last tap of the one before, which could otherwise pair with
        // the first tap here.
        m_display.AdvanceTime(1000);
        m_display.Tap(c.first.x, c.first.y);
        EXPECT_TRUE(PumpMessages());
        m_display.AdvanceTime(c.gap);
        m_display.TouchDown(c.second.x, c.second.y);
        EXPECT_TRUE(PumpMessages());
        // The first tap gives a down and an up, and the second touch is the third entry. Stops
        // here if it is missing, since the next line indexes it.
        ASSERT_EQ(touches.size(), 3u);
        EXPECT_EQ(touches[2], c.expectedSecond);
        // Ends the touch so that the next case starts with nothing held. Its message is dropped by
        // the clear at the top of the loop.
        m_display.TouchUp(c.second.x, c.second.y);
        EXPECT_TRUE(PumpMessages());
    }
    // The third quick tap is a plain touch-down again.
    touches.clear();
    m_display.AdvanceTime(1000);
    // The gaps of 100 are shorter than the 200 that counted as quick above, so only the used-up
    // double tap makes the third one plain.
    for (int i = 0; i < 3; ++i) {
        m_display.Tap(50, 50);
        m_display.AdvanceTime(100);
    }
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(touches, (std::vector<std::string>{"dbl:WM_LBUTTONDOWN@50,50", "dbl:WM_LBUTTONUP@50,50",
                                                 "dbl:WM_LBUTTONDBLCLK@50,50", "dbl:WM_LBUTTONUP@50,50",
                                                 "dbl:WM_LBUTTONDOWN@50,50", "dbl:WM_LBUTTONUP@50,50"}));
}

// The key messages land in touches and the focus changes in m_log, so each list is checked by
// itself.
TEST_F(UiWindowInputTest, KeysGoToTheFocusWindowElseTheTopWindow)
{
    CTestWindow main("main", nullptr);
    CTestWindow field("field", &m_log, {WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_TRUE(main.Make(WS_POPUP | WS_VISIBLE, kFull, 0, WS_EX_TOPMOST));
    ASSERT_TRUE(field.Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, main.Hwnd()));
    Track(main, "main");
    Track(field, "field");
    // No window has the focus yet, so the key goes to the top window.
    m_display.KeyDown(VK_F1);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(SetFocus(field.Hwnd()), 0u);
    EXPECT_EQ(GetFocus(), field.Hwnd());
    m_display.KeyDown('7');
    m_display.KeyUp('7');
    // The second argument holds Alt, which turns the message into WM_SYSKEYDOWN and sets bit 29,
    // hence the 1 at the end.
    m_display.KeyDown(VK_F2, true);
    EXPECT_TRUE(PumpMessages());
    // Bits 29 to 31 of lParam: context (Alt), previous state, transition.
    EXPECT_EQ(touches, (std::vector<std::string>{"main:WM_KEYDOWN:0", "field:WM_KEYDOWN:0", "field:WM_KEYUP:6",
                                                 "field:WM_SYSKEYDOWN:1"}));
    // Taking the focus away returns the window that had it and sends that window WM_KILLFOCUS.
    EXPECT_EQ(SetFocus(0), field.Hwnd());
    EXPECT_EQ(m_log, (uitest::Log{"field:WM_SETFOCUS", "field:WM_KILLFOCUS"}));
}

TEST_F(UiWindowInputTest, ConcurrentTouchHeldQueryFromAnotherThread)
{
    // Joining the reader before the result is read makes the plain bool enough, with no atomic or
    // lock.
    auto heldSeenElsewhere = [] {
        bool held = false;
        std::thread reader([&held] { held = IsTouchHeld(); });
        reader.join();
        return held;
    };
    EXPECT_FALSE(heldSeenElsewhere());
    // There is no window and no pump in this test: the display alone keeps this state.
    m_display.TouchDown(10, 10);  // known at once, before the loop takes the touch
    EXPECT_TRUE(heldSeenElsewhere());
    m_display.TouchUp(10, 10);
    EXPECT_FALSE(heldSeenElsewhere());
}

TEST_F(UiWindowInputTest, CaretIsDrawnOverTheWindowWhileShown)
{
    CTestWindow page("page", nullptr);
    CTestWindow field("field", nullptr);
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull));
    ASSERT_TRUE(field.Make(WS_CHILD | WS_VISIBLE, RECT{100, 100, 300, 140}, page.Hwnd()));
    EXPECT_TRUE(PumpMessages());
    CScreen& screen = m_ui.Screen();
    ASSERT_TRUE(CreateCaret(field.Hwnd(), 2, 30));
    // Zero again without a call to ReleaseCapture.
    ASSERT_TRUE(SetCaretPos(40, 5));
    EXPECT_TRUE(screen.Caret().IsEmpty());  // a new caret is hidden
    ASSERT_TRUE(ShowCaret(field.Hwnd()));
    // The field starts at 100,100 and the caret sits at 40,5 within it, so its corner is at
    // 140,105. Adding the size 2 by 30 gives 142,135.
    EXPECT_EQ(screen.Caret().Bounds(), (RECT{140, 105, 142, 135}));
    ASSERT_TRUE(HideCaret(field.Hwnd()));
    EXPECT_TRUE(screen.Caret().IsEmpty());
    ASSERT_TRUE(ShowCaret(field.Hwnd()));
    // The framebuffer itself keeps its pixels; the caret is inverted over them when presented.
    EXPECT_EQ(m_display.ScreenPixel(140, 110), 0);
    // A separate surface receives the picture as presented, so the screen's own pixels stay as
    // they are.
    CSurface composed(CScreen::kWidth, CScreen::kHeight);
    screen.Compose(composed, composed.Bounds());
    // The pixel below is 0, and inverting it sets all fifteen colour bits. Column 142 is the
    // exclusive right edge, so it stays 0.
    EXPECT_EQ(composed.GetPixel(140, 110), 0x7FFF);
    EXPECT_EQ(composed.GetPixel(142, 110), 0);
    // A window above hides the caret's covered part; destroying the owner removes it.
    CTestWindow cover("cover", nullptr);
    ASSERT_TRUE(cover.Make(WS_POPUP | WS_VISIBLE, RECT{0, 0, 640, 120}));
    // The cover reaches down to y = 120, so the caret's top moves from 105 to 120 and the rest
    // stays.
    EXPECT_EQ(screen.Caret().Bounds(), (RECT{140, 120, 142, 135}));
    ASSERT_TRUE(DestroyWindow(field.Hwnd()));
    EXPECT_TRUE(screen.Caret().IsEmpty());
    // With its window gone there is no caret left to move, so the call fails.
    EXPECT_FALSE(SetCaretPos(1, 1));
}

}  // namespace
