// The push button's touch handling and notifications, owner draw, the static text and the list
// box.

#include "platform/ui/UiTestSupport.h"

#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontTable.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CControl.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"

using namespace platform;
using uitest::CTestWindow;

namespace {

// The page starts at the screen origin and has no frame, so positions of its children are also the
// screen positions used for taps and pixel reads.
constexpr RECT kFull{0, 0, 640, 480};

// Gives each test a fresh, visible page window as the parent for its controls, and one loaded
// font. Button, page and test write to the same m_log, which is how the order of events between
// them can be compared.
class UiControlsTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The font table is shared by the whole process. It is emptied here and again in TearDown
        // so that the fonts of one test can't change the text another one measures.
        CFontTable::Instance().RemoveAll();
        ASSERT_EQ(CFontTable::Instance().AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 1);
        ASSERT_TRUE(m_page.Make(WS_POPUP | WS_VISIBLE, kFull));
    }
    void TearDown() override { CFontTable::Instance().RemoveAll(); }

    // Reads what has already been painted, so pump the messages before calling it.
    Pixel At(int x, int y) { return m_display.ScreenPixel(x, y); }

    // Only WM_COMMAND (and the final PostNcDestroy) is logged for the page. The entry is written
    // before onMessage runs, so a handler can add details to the last entry.
    CTestWindow m_page{"page", &m_log, {WM_COMMAND}};
};

// An owner-drawn button that does what the system's own button adds around the platform's
// handling: it posts "pressed" (20) before it, and "released" (21) and "clicked" (22) before the
// release is handled.
class CTappedButton final : public CButton {
public:
    explicit CTappedButton(uitest::Log* log) : m_log(log) {}

    // Posts first and calls the base class last. Posted messages wait in the queue, while a
    // notification the base class sends reaches the parent at once. On release, 21 and 22 are
    // therefore queued before BN_CLICKED is sent, and yet the parent sees BN_CLICKED first.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const HWND parent = GetParent(GetSafeHwnd());
        const UINT id = UINT(GetDlgCtrlID(GetSafeHwnd()));
        if (message == WM_LBUTTONDOWN) {
            m_log->push_back("button:WM_LBUTTONDOWN");
            PostMessage(parent, WM_COMMAND, MakeCommandWParam(id, 20), LPARAM(GetSafeHwnd()));
        } else if (message == WM_LBUTTONUP) {
            m_log->push_back("button:WM_LBUTTONUP");
            PostMessage(parent, WM_COMMAND, MakeCommandWParam(id, 21), LPARAM(GetSafeHwnd()));
            PostMessage(parent, WM_COMMAND, MakeCommandWParam(id, 22), LPARAM(GetSafeHwnd()));
        }
        return CButton::WindowProc(message, wParam, lParam);
    }

    // Writes one entry per draw: the action, then "selected", "disabled" and "captured" in that
    // fixed order, which the expected logs rely on.
    void DrawItem(const DRAWITEMSTRUCT& item) override
    {
        std::string entry = "button:draw";
        // Any action other than ODA_DRAWENTIRE is logged as "select".
        entry += item.itemAction == ODA_DRAWENTIRE ? " entire" : " select";
        if (item.itemState & ODS_SELECTED)
            entry += " selected";
        if (item.itemState & ODS_DISABLED)
            entry += " disabled";
        // The capture is looked up while drawing, so the log shows whether the button is redrawn
        // before or after it lets go of the touch.
        if (GetCapture() == GetSafeHwnd())
            entry += " captured";
        m_log->push_back(entry);
        // Red means pushed and green released; a test can tell from one pixel which state was
        // drawn last.
        item.hDC->FillSolidRect(item.rcItem, (item.itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
    }

private:
    // Not owned. It points at the fixture's log, which has to outlive the button.
    uitest::Log* m_log;
};

TEST_F(UiControlsTest, ButtonOrderOfNotificationsForOneTap)
{
    CTappedButton button(&m_log);
    ASSERT_TRUE(button.Create(u"", BS_OWNERDRAW | WS_VISIBLE, RECT{100, 100, 200, 150}, m_page.Hwnd(), 4003));
    std::vector<int> codes;
    m_page.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (message == WM_COMMAND) {
            // The last entry is the "page:WM_COMMAND" that CTestWindow has just logged for this
            // same message. It becomes, for example, "page:WM_COMMAND 20 id 4003".
            m_log.back() += ' ' + std::to_string(CommandCode(wParam)) + " id " + std::to_string(CommandId(wParam));
            EXPECT_EQ(HWND(lParam), button.GetSafeHwnd());
        }
        return false;
    };
    // Lets the first paint happen and then drops its entries, so that the expected log starts with
    // the tap.
    EXPECT_TRUE(PumpMessages());
    m_log.clear();
    m_display.Tap(150, 120);  // both touches arrive before the loop runs
    EXPECT_TRUE(PumpMessages());
    const uitest::Log expected{
        "button:WM_LBUTTONDOWN",
        "button:draw select selected captured",  // pushed at once, with the touch captured
        "button:WM_LBUTTONUP",
        "button:draw select captured",  // released before the capture ends
        "page:WM_COMMAND 0 id 4003",    // BN_CLICKED: sent during the release
        "page:WM_COMMAND 20 id 4003",   // what the button posted comes after, in order
        "page:WM_COMMAND 21 id 4003",
        "page:WM_COMMAND 22 id 4003",
    };
    EXPECT_EQ(m_log, expected);
    // The release must give up the capture; otherwise later touches would still go to this button.
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(At(150, 120), ColorToPixel(RGB(0, 255, 0)));
}

TEST_F(UiControlsTest, ButtonClicksOnlyWhenReleasedOverIt)
{
    CButton button;  // owner-drawn: its draw requests go to the page as WM_DRAWITEM
    ASSERT_TRUE(button.Create(u"", BS_OWNERDRAW | WS_VISIBLE, RECT{100, 100, 200, 150}, m_page.Hwnd(), 7));
    int clicks = 0;
    int draws = 0;
    m_page.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        // wParam packs the control id and the code together, so one comparison accepts only a
        // click from button 7.
        clicks += message == WM_COMMAND && wParam == MakeCommandWParam(7, BN_CLICKED) ? 1 : 0;
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(wParam, 7u);
            EXPECT_EQ(item->CtlType, ODT_BUTTON);
            EXPECT_EQ(item->hwndItem, button.GetSafeHwnd());
            ++draws;
        }
        // Answering false leaves the draw request to the default handling; the test counts the
        // requests and paints nothing itself.
        return false;
    };
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(draws, 1);  // the first paint
    // pushedAfterMoves is the state while the finger is still down, and clicked is the outcome
    // after it is lifted at up. The two agree in each row: a button that no longer looks pushed
    // must not click.
    struct Case {
        const char* what;
        std::vector<POINT> moves;
        POINT up;
        bool clicked;
        bool pushedAfterMoves;
    };
    const Case cases[] = {
        {"released over it", {}, {110, 110}, true, true},
        {"moved off and released outside", {{300, 300}}, {300, 300}, false, false},
        {"moved off and back", {{300, 300}, {150, 120}}, {150, 120}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the press of this case a full second after the previous one, so that the two don't
        // pass for a double tap.
        m_display.AdvanceTime(1000);
        clicks = 0;
        m_display.TouchDown(150, 120);
        EXPECT_TRUE(PumpMessages());
        for (POINT p : c.moves) {
            m_display.TouchMove(p.x, p.y);
            // Pumped after each move, so the button handles the way out and the way back
            // separately. In the third case it has to drop the pushed look at (300, 300) and take
            // it up again at (150, 120).
            EXPECT_TRUE(PumpMessages());
        }
        // Compares the whole state value, so the pushed cases also require that no other state bit
        // is set.
        EXPECT_EQ(SendMessage(button.GetSafeHwnd(), BM_GETSTATE, 0, 0) == BST_PUSHED, c.pushedAfterMoves);
        m_display.TouchUp(c.up.x, c.up.y);
        EXPECT_TRUE(PumpMessages());
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        EXPECT_FALSE(button.IsPushed());
    }
}

TEST_F(UiControlsTest, ButtonRepaintsOnEnableAndDisableAndDisabledTouchesGoToTheParent)
{
    CTappedButton button(&m_log);
    ASSERT_TRUE(button.Create(u"", BS_OWNERDRAW | WS_VISIBLE, RECT{100, 100, 200, 150}, m_page.Hwnd(), 7));
    EXPECT_TRUE(PumpMessages());
    m_log.clear();
    EnableWindow(button.GetSafeHwnd(), false);
    // Pumping between the two changes gives each its own paint. Without it, both would fall into a
    // single repaint and one of the expected entries would be absent.
    EXPECT_TRUE(PumpMessages());
    EnableWindow(button.GetSafeHwnd(), true);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(m_log, (uitest::Log{"button:draw entire disabled", "button:draw entire"}));

    EnableWindow(button.GetSafeHwnd(), false);
    EXPECT_TRUE(PumpMessages());
    // The draw caused by disabling is already logged by now; clearing it means that an entry found
    // after the tap can only come from the tap.
    m_log.clear();
    std::vector<std::string> pageTouches;
    // The page's log records only WM_COMMAND, so touches that reach the page are collected here.
    // An empty m_log then shows that the button got no touch and the page no command.
    m_page.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_LBUTTONDOWN)
            pageTouches.push_back("down");
        return false;
    };
    m_display.Tap(150, 120);
    EXPECT_TRUE(PumpMessages());
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(pageTouches, (std::vector<std::string>{"down"}));
}

TEST_F(UiControlsTest, PlainButtonTakesItsColoursFromTheParent)
{
    const CBrush red(RGB(200, 0, 0));
    // Captured by reference: clearing it later makes the same handler decline, and the button
    // falls back to its default colours.
    bool warning = true;
    m_page.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_CTLCOLORBTN || !warning)
            return false;
        // The parent answers in two ways: the text colour is set on the device context passed in
        // wParam, and the background brush goes back as the message result.
        DcFromWParam(wParam)->SetTextColor(RGB(255, 255, 255));
        result = BrushToResult(&red);
        return true;
    };
    CButton yes;
    ASSERT_TRUE(yes.Create(u"Yes", BS_PUSHBUTTON | WS_VISIBLE, RECT{5, 435, 135, 475}, m_page.Hwnd(), 1004));
    auto font = CreatePointFont(160, u"Thahoma");
    yes.SetFont(font.get());
    EXPECT_EQ(SendMessage(yes.GetSafeHwnd(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font.get()));
    EXPECT_TRUE(PumpMessages());
    // Five pixels in from the corner lies inside the frame but clear of the centred caption, so
    // this reads the plain face.
    EXPECT_EQ(At(10, 440), ColorToPixel(RGB(200, 0, 0)));
    EXPECT_EQ(At(5, 435), 0);  // the frame
    int white = 0;
    // Counts pixels in the white text colour set by the handler. The limit of 20 is low on
    // purpose: it proves that a caption was drawn without depending on the exact glyph shapes.
    for (int y = 435; y < 475; ++y)
        for (int x = 5; x < 135; ++x)
            white += At(x, y) == 0x7FFF ? 1 : 0;
    EXPECT_GT(white, 20);  // the caption
    warning = false;
    // Changing the flag paints nothing by itself; the button asks its parent for colours again
    // only when it is redrawn.
    InvalidateRect(yes.GetSafeHwnd(), nullptr, false);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(At(10, 440), ColorToPixel(RGB(192, 192, 192)));  // the default face
}

TEST_F(UiControlsTest, BorderedStaticTextWithoutPrefixOnTheParentsBackground)
{
    m_page.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_CTLCOLORSTATIC)
            return false;
        CDC* dc = DcFromWParam(wParam);
        // Much larger than either control, yet the pixel at x = 5 must still show the border: the
        // fill has to stay within the client area.
        dc->FillSolidRect(RECT{0, 0, 1000, 1000}, RGB(0, 128, 0));  // "the background behind it"
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        // A hollow brush paints nothing, so the fill made above stays visible behind the text.
        result = BrushToResult(GetStockBrush(HOLLOW_BRUSH));
        return true;
    };
    CStatic prefixed;
    CStatic plain;
    ASSERT_TRUE(
        prefixed.Create(u"&&&&&&&&", SS_LEFT | WS_VISIBLE | WS_BORDER, RECT{5, 97, 635, 137}, m_page.Hwnd(), 1001));
    ASSERT_TRUE(plain.Create(u"&&&&&&&&", SS_LEFT | SS_NOPREFIX | WS_VISIBLE | WS_BORDER, RECT{5, 246, 635, 425},
                             m_page.Hwnd(), 1008));
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(At(5, 100), 0);                             // the border, outside the client area
    EXPECT_EQ(At(6, 100), ColorToPixel(RGB(0, 128, 0)));  // the parent's background inside
    // Returns the x of the rightmost white pixel, or 0 if there is none; the scan leaves out the
    // borders at 5 and 634. Because x counts from the screen edge, each result includes the text's
    // start at 6. For a prefixed text 50 wide the results are about 56 and 106, and doubling the
    // first counts that start twice. Taking off 8 makes up for it: 106 > 2 * 56 - 8 = 104.
    auto inkWidth = [&](int top, int bottom) {
        int right = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 6; x < 634; ++x)
                if (At(x, y) == 0x7FFF)
                    right = std::max(right, x);
        return right;
    };
    // "&&" shows one "&", so the text without prefix processing is twice as wide.
    EXPECT_GT(inkWidth(247, 424), 2 * inkWidth(98, 136) - 8);
    // An empty text must also remove the old one, which works because the parent's handler fills
    // the background again on the repaint.
    SetWindowText(plain.GetSafeHwnd(), u"");
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(inkWidth(247, 424), 0);
}

TEST_F(UiControlsTest, ListBoxOfStringsWithAScrollBar)
{
    CListBox list;
    ASSERT_TRUE(
        list.Create(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_VISIBLE, RECT{5, 246, 635, 425}, m_page.Hwnd(), 1007));
    // The number of rows that fit depends on the font and the height, so the rest of the test
    // counts from it and not from a fixed number.
    const int rows = list.VisibleRows();
    ASSERT_GT(rows, 3);
    for (int i = 0; i < rows; ++i)
        list.AddString(u"line " + Widen(std::to_string(i)));
    // Exactly as many lines as fit need no scroll bar; the five added next bring it up.
    EXPECT_FALSE(list.HasScrollBar());
    for (int i = rows; i < rows + 5; ++i)
        EXPECT_EQ(list.AddString(u"line " + Widen(std::to_string(i))), i);
    EXPECT_TRUE(list.HasScrollBar());
    EXPECT_TRUE(PumpMessages());
    const Pixel bar = At(626, 300);  // in the track, below the up arrow
    EXPECT_TRUE(bar == ColorToPixel(RGB(224, 224, 224)) || bar == ColorToPixel(RGB(128, 128, 128))) << bar;

    // The last line shown, as the Updater keeps it in view.
    EXPECT_EQ(list.SetTopIndex(list.GetCount() - 1), 0);
    EXPECT_EQ(list.GetTopIndex(), 5);  // as far as the rows allow
    // A tap on the up arrow scrolls one row; a tap on a row selects and notifies.
    m_display.Tap(633 - 4, 250);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(list.GetTopIndex(), 4);
    m_log.clear();
    std::vector<int> codes;
    // Set only after the tap on the arrow, so codes holds just the notifications of the row tap.
    m_page.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_COMMAND)
            codes.push_back(CommandCode(wParam));
        return false;
    };
    // Keeps the next tap apart in time from the one on the arrow, so that it counts as a single
    // tap.
    m_display.AdvanceTime(1000);
    m_display.Tap(100, 250);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(list.GetCurSel(), 4);
    EXPECT_EQ(codes, (std::vector<int>{int(LBN_SELCHANGE)}));
    EXPECT_EQ(list.GetText(4), u"line 4");
    EXPECT_EQ(At(100, 252), ColorToPixel(RGB(0, 0, 128)));  // the selected row
    // Messages do what the methods do.
    const WString added = u"added";
    EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_GETCOUNT, 0, 0), rows + 5);
    EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added.c_str())), rows + 5);
    EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_GETTEXTLEN, WPARAM(rows + 5), 0), 5);
    EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_DELETESTRING, 999, 0), LB_ERR);
    EXPECT_EQ(list.DeleteString(0), rows + 5);
    EXPECT_EQ(list.GetCurSel(), 3);  // the selection moves with its row
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_FALSE(list.HasScrollBar());
}

}  // namespace

// What every standard control answers alike: the font it is given (and a repaint only when
// asked for), its text and its enabled state, each followed by a repaint.
TEST_F(UiControlsTest, ControlsShareFontTextAndEnableHandling)
{
    CButton button;
    CStatic text;
    CListBox list;
    ASSERT_TRUE(button.Create(u"a", BS_PUSHBUTTON | WS_VISIBLE, RECT{0, 0, 100, 40}, m_page.Hwnd(), 1));
    ASSERT_TRUE(text.Create(u"a", SS_LEFT | WS_VISIBLE, RECT{0, 50, 100, 90}, m_page.Hwnd(), 2));
    ASSERT_TRUE(list.Create(WS_VISIBLE, RECT{0, 100, 100, 200}, m_page.Hwnd(), 3));
    auto font = CreatePointFont(120, u"Thahoma");
    // Goes through the base class pointer so that the same steps run on each kind of control.
    for (CControl* control :
         {static_cast<CControl*>(&button), static_cast<CControl*>(&text), static_cast<CControl*>(&list)}) {
        const HWND hwnd = control->GetSafeHwnd();
        SCOPED_TRACE(GetDlgCtrlID(hwnd));
        // Completes the paint still due from creation. From here on, an update rectangle can only
        // come from the step just taken, and for the same reason the messages are pumped again
        // after each expected repaint.
        EXPECT_TRUE(PumpMessages());
        EXPECT_EQ(SendMessage(hwnd, WM_GETFONT, 0, 0), 0);
        // No redraw is asked for, so the font must change while the update rectangle stays empty.
        control->SetFont(font.get(), false);
        EXPECT_EQ(control->GetFont(), font.get());
        EXPECT_EQ(SendMessage(hwnd, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font.get()));
        EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));
        // A null font takes the control back to having none set; GetFont then returns null and no
        // substitute.
        control->SetFont(nullptr, true);
        EXPECT_EQ(control->GetFont(), nullptr);
        EXPECT_TRUE(GetUpdateRect(hwnd, nullptr));
        EXPECT_TRUE(PumpMessages());
        SetWindowText(hwnd, u"b");
        EXPECT_EQ(GetWindowText(hwnd), u"b");
        EXPECT_TRUE(GetUpdateRect(hwnd, nullptr));
        EXPECT_TRUE(PumpMessages());
        EnableWindow(hwnd, false);
        EXPECT_TRUE(GetUpdateRect(hwnd, nullptr));
    }
}
