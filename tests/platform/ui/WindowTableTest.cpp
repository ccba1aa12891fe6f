// Z-order, visibility, creation failures and the destruction order.

#include "platform/ui/UiTestSupport.h"

#include "platform/text/Encoding.h"

#include <map>
#include <memory>

using namespace platform;
using uitest::CTestWindow;

namespace {

// Makes, reorders, hides and destroys windows and checks the window table through its public
// calls. ZOrder turns the top-level windows into one line of text, so a whole stacking order is
// compared at once; "M a C B" means that A is hidden. The order tests are sequences in which each
// step starts from the order the one before it left. The creation and destruction tests compare a
// log of messages instead, with PostNcDestroy as the last entry for each window.
class UiWindowTableTest : public uitest::UiTest {
protected:
    // The top-level windows from the top of the z-order down, by their text; hidden ones in
    // lower case.
    std::string ZOrder()
    {
        std::string out;
        // Walks from the highest top-level window downwards until no next one is left. Children do
        // not appear.
        for (HWND w = GetTopWindow(0); w != 0; w = GetWindow(w, GW_HWNDNEXT)) {
            std::string name = WideToUtf8(GetWindowText(w));
            if (!IsWindowVisible(w))
                for (char& c : name)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
            out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }
};

constexpr RECT kFull{0, 0, 640, 480};
// The position and size arguments are ignored under these flags, which is why callers pass zeros.
// Leaving out activation keeps it from raising a window by itself.
constexpr UINT kNoMoveSize = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

TEST_F(UiWindowTableTest, ZOrderAndVisibilityOperations)
{
    // Three plain popups A, B, C and the topmost main window M, all visible.
    std::map<char, std::unique_ptr<CTestWindow>> windows;
    // Creation order matters: each new plain popup lands on top of the normal band, but below the
    // topmost M. Made as A, B, C they therefore stand as C B A.
    for (char name : std::string("MABC")) {
        windows[name] = std::make_unique<CTestWindow>(std::string(1, name), nullptr);
        const DWORD ex = name == 'M' ? WS_EX_TOPMOST : 0;
        ASSERT_TRUE(windows[name]->Make(WS_POPUP | WS_VISIBLE, kFull, 0, ex));
    }
    ASSERT_EQ(ZOrder(), "M C B A");

    // A nonzero afterName wins over after. It is needed because the handles are known only at run
    // time.
    struct Step {
        const char* what;
        char target;
        HWND after;  // or a window by name in `afterName`
        char afterName;
        UINT flags;
        const char* expected;
    };
    // The steps build on one another and cannot be reordered. In Win32 values 0x97 is
    // SWP_HIDEWINDOW (0x80), SWP_NOZORDER (0x04) and kNoMoveSize (0x13), and 0x57 has
    // SWP_SHOWWINDOW (0x40) in place of the hide. With SWP_NOZORDER set, the window given to
    // insert after has no effect.
    const Step steps[] = {
        {"to the top of the normal band", 'A', HWND_TOP, 0, kNoMoveSize, "M A C B"},
        {"to the bottom", 'C', HWND_BOTTOM, 0, kNoMoveSize, "M A B C"},
        {"insert after another", 'C', 0, 'A', kNoMoveSize, "M A C B"},
        {"hide without a z-order change (0x97)", 'A', HWND_TOP, 0, 0x97, "M a C B"},
        {"show without a z-order change (0x57)", 'A', HWND_BOTTOM, 0, 0x57, "M A C B"},
        {"become topmost: above the main window", 'B', HWND_TOPMOST, 0, kNoMoveSize, "B M A C"},
        {"insert a normal window after a topmost one stays in its band", 'C', 0, 'M', kNoMoveSize, "B M C A"},
        {"leave the topmost band", 'B', HWND_NOTOPMOST, 0, kNoMoveSize, "M B C A"},
        {"hide and show through 0x247 keep the order", 'C', HWND_TOP, 0, SWP_HIDEWINDOW | SWP_NOZORDER | kNoMoveSize,
         "M B c A"},
        {"show with 0x247", 'C', HWND_TOP, 0, 0x247, "M B C A"},
        {"bottom drops the topmost state", 'M', HWND_BOTTOM, 0, kNoMoveSize, "B C A M"},
    };
    // A failing call ends the test, since the later orders would be meaningless.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const HWND after = step.afterName != 0 ? windows[step.afterName]->Hwnd() : step.after;
        ASSERT_TRUE(SetWindowPos(windows[step.target]->Hwnd(), after, 0, 0, 0, 0, step.flags));
        EXPECT_EQ(ZOrder(), step.expected);
    }

    // The result is whether the window was visible before, not whether the call worked.
    EXPECT_TRUE(ShowWindow(windows['A']->Hwnd(), SW_HIDE));
    EXPECT_EQ(ZOrder(), "B C a M");
    EXPECT_FALSE(ShowWindow(windows['A']->Hwnd(), SW_SHOWNA));  // was hidden; no reordering
    EXPECT_EQ(ZOrder(), "B C A M");
    // A goes above all others, M included, because M lost its topmost state in the last step.
    EXPECT_TRUE(ShowWindow(windows['A']->Hwnd(), SW_SHOW));  // showing with activation raises
    EXPECT_EQ(ZOrder(), "A B C M");
}

// Owned windows stand above their owner through each kind of move: raising the owner, moving it
// alone and moving the owned window alone.
TEST_F(UiWindowTableTest, OwnedPopupsStayAboveTheirOwnerAlsoWhenTheOwnerIsTopmost)
{
    CTestWindow main("M", nullptr);
    ASSERT_TRUE(main.Make(WS_POPUP | WS_VISIBLE, kFull, 0, WS_EX_TOPMOST));
    CTestWindow page("P", nullptr);
    // For a popup the parent argument names the owner, and the page takes over the topmost state
    // from it without asking for it.
    ASSERT_TRUE(page.Make(WS_POPUP | WS_VISIBLE, kFull, main.Hwnd()));
    EXPECT_EQ(ZOrder(), "P M");
    EXPECT_TRUE(GetWindowExStyle(page.Hwnd()) & WS_EX_TOPMOST);  // owned by a topmost window
    EXPECT_EQ(GetParent(page.Hwnd()), main.Hwnd());
    EXPECT_EQ(GetWindow(page.Hwnd(), GW_OWNER), main.Hwnd());

    CTestWindow dialog("D", nullptr);  // owned by the page
    ASSERT_TRUE(dialog.Make(WS_POPUP | WS_VISIBLE, kFull, page.Hwnd()));
    CTestWindow other("T", nullptr);  // a topmost window of its own
    ASSERT_TRUE(other.Make(WS_POPUP | WS_VISIBLE, kFull, 0, WS_EX_TOPMOST));
    CTestWindow plain("N", nullptr);
    ASSERT_TRUE(plain.Make(WS_POPUP | WS_VISIBLE, kFull));
    // T is the newest topmost window and so stands first. N has no topmost state or owner and
    // stays below the whole band.
    EXPECT_EQ(ZOrder(), "T D P M N");

    // Raising the owner brings what it owns along, in order.
    ASSERT_TRUE(SetWindowPos(main.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, kNoMoveSize));
    EXPECT_EQ(ZOrder(), "D P M T N");
    // Even without the owned windows moving along, none may end below its owner.
    ASSERT_TRUE(SetWindowPos(other.Hwnd(), HWND_TOP, 0, 0, 0, 0, kNoMoveSize));
    // T has just been raised to the top. M now moves above it with SWP_NOOWNERZORDER, and P and D
    // still have to end above M.
    ASSERT_TRUE(SetWindowPos(main.Hwnd(), HWND_TOP, 0, 0, 0, 0, kNoMoveSize | SWP_NOOWNERZORDER));
    EXPECT_EQ(ZOrder(), "D P M T N");
    // Moving an owned window alone, to the top or below its owner, still leaves it above its owner.
    ASSERT_TRUE(SetWindowPos(page.Hwnd(), 0, 0, 0, 0, 0, kNoMoveSize | SWP_NOOWNERZORDER));
    // Inserting P after M would put it directly below its owner, so the request cannot be taken
    // literally.
    ASSERT_TRUE(SetWindowPos(page.Hwnd(), main.Hwnd(), 0, 0, 0, 0, kNoMoveSize | SWP_NOOWNERZORDER));
    EXPECT_EQ(ZOrder(), "D P M T N");

    // A deferred batch applies its entries in order: lifting the deeper first keeps the order.
    CDeferWindowPos batch;
    // M goes up first with its owned windows, then T passes them all. The other way round, M would
    // pass T again and the order would stay D P M T N.
    batch.Defer(main.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, kNoMoveSize);
    batch.Defer(other.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, kNoMoveSize);
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(ZOrder(), "T D P M N");
}

// Unlike top-level windows, where a new one goes on top, a new child goes behind its older
// siblings.
TEST_F(UiWindowTableTest, ChildrenKeepCreationOrderAndRelations)
{
    CTestWindow parent("parent", nullptr);
    ASSERT_TRUE(parent.Make(WS_POPUP | WS_VISIBLE, kFull));
    CTestWindow first("first", nullptr);
    CTestWindow second("second", nullptr);
    ASSERT_TRUE(first.Make(WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, parent.Hwnd(), 0, 1001));
    // Made without WS_VISIBLE, to show that a hidden child is still found by its id and still
    // moves with its parent.
    ASSERT_TRUE(second.Make(WS_CHILD, RECT{60, 10, 90, 50}, parent.Hwnd(), 0, 1002));
    EXPECT_EQ(GetWindow(parent.Hwnd(), GW_CHILD), first.Hwnd());
    EXPECT_EQ(GetWindow(first.Hwnd(), GW_HWNDNEXT), second.Hwnd());
    EXPECT_EQ(GetDlgItem(parent.Hwnd(), 1002), second.Hwnd());
    EXPECT_EQ(GetDlgCtrlID(first.Hwnd()), 1001);
    EXPECT_EQ(GetParent(second.Hwnd()), parent.Hwnd());
    EXPECT_FALSE(IsWindowVisible(second.Hwnd()));
    RECT r;
    ASSERT_TRUE(GetWindowRect(second.Hwnd(), r));
    EXPECT_EQ(r, (RECT{60, 10, 90, 50}));
    // Moves the parent from 0,0 to 100,50, so the child's left edge goes from 60 to 160 and its
    // top from 10 to 60.
    ASSERT_TRUE(MoveWindow(parent.Hwnd(), 100, 50, 400, 300, true));
    ASSERT_TRUE(GetWindowRect(second.Hwnd(), r));
    EXPECT_EQ(r, (RECT{160, 60, 190, 100}));  // children move with their parent
    POINT p{5, 5};
    // The point 5,5 counts from the child's new corner 160,60, which gives 165,65.
    ASSERT_TRUE(ClientToScreen(second.Hwnd(), p));
    EXPECT_EQ(p, (POINT{165, 65}));
    ASSERT_TRUE(GetClientRect(second.Hwnd(), r));
    // The client rectangle starts at 0,0 wherever the window is: 90 - 60 = 30 wide and 50 - 10 =
    // 40 high.
    EXPECT_EQ(r, (RECT{0, 0, 30, 40}));
}

// WM_DESTROY passes down the whole tree before the first WM_NCDESTROY comes back up, so a parent
// can still use its children in the first and has outlived them by the second. Owned windows go
// through both stages before their owner hears anything.
TEST_F(UiWindowTableTest, DestructionOrderOwnedWindowsFirstThenParentToChildrenAndBack)
{
    const std::vector<UINT> recorded{WM_DESTROY, WM_NCDESTROY};
    CTestWindow main("M", &m_log, recorded);
    CTestWindow c1("C1", &m_log, recorded);
    CTestWindow grandchild("G", &m_log, recorded);
    CTestWindow c2("C2", &m_log, recorded);
    CTestWindow owned("O", &m_log, recorded);
    CTestWindow ownedChild("OC", &m_log, recorded);
    CTestWindow ownedByOwned("OO", &m_log, recorded);
    ASSERT_TRUE(main.Make(WS_POPUP | WS_VISIBLE, kFull, 0, WS_EX_TOPMOST));
    ASSERT_TRUE(c1.Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, main.Hwnd()));
    ASSERT_TRUE(grandchild.Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, c1.Hwnd()));
    ASSERT_TRUE(c2.Make(WS_CHILD, RECT{0, 0, 100, 100}, main.Hwnd()));
    ASSERT_TRUE(owned.Make(WS_POPUP | WS_VISIBLE, kFull, main.Hwnd()));
    ASSERT_TRUE(ownedChild.Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, owned.Hwnd()));
    ASSERT_TRUE(ownedByOwned.Make(WS_POPUP, kFull, c1.Hwnd()));  // a child names its top-level window as owner

    // During WM_DESTROY the children still exist.
    bool childAliveInDestroy = false;
    // The log is written whatever the handler returns, so this check does not disturb the recorded
    // order.
    main.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_DESTROY)
            childAliveInDestroy = IsWindow(c1.Hwnd()) && IsWindow(grandchild.Hwnd());
        return false;
    };
    // Copied before the destruction, because afterwards the window objects no longer know their
    // handles.
    const HWND handles[] = {main.Hwnd(), c1.Hwnd(), grandchild.Hwnd(), owned.Hwnd(), ownedByOwned.Hwnd()};
    ASSERT_TRUE(DestroyWindow(main.Hwnd()));
    EXPECT_TRUE(childAliveInDestroy);
    // OO comes before O because it was made later and stands higher. O takes its child OC along
    // before M gets its first message.
    const uitest::Log expected{
        "OO:WM_DESTROY",   "OO:WM_NCDESTROY",  "OO:PostNcDestroy",  // owned windows, in z-order
        "O:WM_DESTROY",    "OC:WM_DESTROY",    "OC:WM_NCDESTROY",  "OC:PostNcDestroy",
        "O:WM_NCDESTROY",  "O:PostNcDestroy",  "M:WM_DESTROY",     "C1:WM_DESTROY",
        "G:WM_DESTROY",    "C2:WM_DESTROY",                                             // parent to children
        "G:WM_NCDESTROY",  "G:PostNcDestroy",  "C1:WM_NCDESTROY",  "C1:PostNcDestroy",  // children to parent
        "C2:WM_NCDESTROY", "C2:PostNcDestroy", "M:WM_NCDESTROY",   "M:PostNcDestroy",
    };
    EXPECT_EQ(m_log, expected);
    for (HWND h : handles)
        EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(main.GetSafeHwnd(), 0u);
    EXPECT_EQ(GetTopWindow(0), 0u);
}

// PostNcDestroy runs even when no window came into being, so an object that frees itself there is
// freed after a failed creation too.
TEST_F(UiWindowTableTest, FailedCreateStillDestroys)
{
    struct Case {
        const char* what;
        WStringView className;
        DWORD style;
        bool withParent;
        UINT failOn;  // the message whose answer fails the creation (0: none)
        uitest::Log expected;
    };
    // The log shows how far each creation got. A refused WM_NCCREATE means that WM_CREATE is not
    // sent, yet the destroy messages follow. An unknown class or a missing parent fails before the
    // first message.
    const Case cases[] = {
        {"WM_CREATE answers -1",
         u"TestWnd",
         WS_POPUP | WS_VISIBLE,
         false,
         WM_CREATE,
         {"w:WM_NCCREATE", "w:WM_CREATE", "w:WM_DESTROY", "w:WM_NCDESTROY", "w:PostNcDestroy"}},
        {"WM_NCCREATE answers FALSE",
         u"TestWnd",
         WS_POPUP,
         false,
         WM_NCCREATE,
         {"w:WM_NCCREATE", "w:WM_DESTROY", "w:WM_NCDESTROY", "w:PostNcDestroy"}},
        {"unknown class", u"NoSuchClass", WS_POPUP, false, 0, {"w:PostNcDestroy"}},
        {"child without parent", u"TestWnd", WS_CHILD, false, 0, {"w:PostNcDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        CTestWindow window("w", &m_log, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
        // With failOn 0 none of the recorded messages matches, so the failure comes from the
        // arguments alone.
        window.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != c.failOn)
                return false;
            // The two messages refuse in different ways: WM_CREATE with -1, WM_NCCREATE with
            // FALSE. Returning true makes this the answer.
            result = message == WM_CREATE ? -1 : 0;
            return true;
        };
        // The parent is 0 in each case, which is what makes the WS_CHILD case fail.
        EXPECT_FALSE(window.CreateEx(0, c.className, u"w", c.style, 0, 0, 10, 10, 0, 0));
        EXPECT_EQ(m_log, c.expected);
        // The object is detached again and no half-made window stays in the table.
        EXPECT_EQ(window.GetSafeHwnd(), 0u);
        EXPECT_EQ(GetTopWindow(0), 0u);
    }
}

// A window that owns itself: it destroys its window from its own handler and deletes itself
// once the window is gone; nothing of it is touched after.
class CSelfDeleting final : public CWindow {
public:
    // Objects have to come from new, because PostNcDestroy deletes them. The log and the flag
    // belong to the test and outlive the object.
    CSelfDeleting(uitest::Log* log, bool* deleted) : m_log(log), m_deleted(deleted) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            // PostNcDestroy runs inside this call, so the object is gone when it returns.
            // Returning a constant right away uses no member.
            DestroyWindow(GetSafeHwnd());
            return 0;
        }
        if (message == WM_DESTROY)
            m_log->push_back("self:WM_DESTROY");
        return DefWindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        m_log->push_back("self:PostNcDestroy");
        *m_deleted = true;
        // Has to be the last statement, since the members cannot be used after it. The flag is set
        // just before.
        delete this;
    }

private:
    uitest::Log* m_log;
    bool* m_deleted;
};

TEST_F(UiWindowTableTest, WindowThatDeletesItselfAfterDestruction)
{
    bool deleted = false;
    // The test uses this pointer only up to the pump and does not delete it.
    auto* window = new CSelfDeleting(&m_log, &deleted);
    ASSERT_TRUE(window->CreateEx(0, u"TestWnd", u"self", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0));
    // Posted, so the window is destroyed while the loop is dispatching a message to it. The loop
    // has to get by without the object afterwards.
    ASSERT_TRUE(PostMessage(window->GetSafeHwnd(), WM_USER, 0, 0));
    EXPECT_TRUE(PumpMessages());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(m_log, (uitest::Log{"self:WM_DESTROY", "self:PostNcDestroy"}));
}

// EnableWindow returns whether the window was disabled before. Of the three calls only the first
// and the last change the state, which gives two messages.
TEST_F(UiWindowTableTest, EnableSendsWmEnableAndReportsThePreviousState)
{
    CTestWindow window("w", &m_log, {WM_ENABLE});
    ASSERT_TRUE(window.Make(WS_POPUP | WS_DISABLED, kFull));
    EXPECT_FALSE(IsWindowEnabled(window.Hwnd()));
    EXPECT_TRUE(EnableWindow(window.Hwnd(), true));    // was disabled
    EXPECT_FALSE(EnableWindow(window.Hwnd(), true));   // no change, no message
    EXPECT_FALSE(EnableWindow(window.Hwnd(), false));  // was enabled
    EXPECT_EQ(m_log, (uitest::Log{"w:WM_ENABLE", "w:WM_ENABLE"}));
}

// Children are indented by two spaces below their parent, and the word topmost appears only for a
// window that is.
TEST_F(UiWindowTableTest, WindowTreeDump)
{
    CTestWindow main("Main", nullptr);
    CTestWindow child("Yes", nullptr);
    ASSERT_TRUE(main.Make(WS_POPUP | WS_VISIBLE, kFull, 0, WS_EX_TOPMOST));
    // Hidden and disabled, so both flags in the dump differ from the parent's.
    ASSERT_TRUE(child.Make(WS_CHILD | WS_DISABLED, RECT{5, 435, 135, 475}, main.Hwnd(), 0, 1004));
    char expected[512];
    // The handles are known only at run time, so the expected text is built here. Rectangles are
    // printed as left, top, right and bottom edges.
    std::snprintf(expected, sizeof expected,
                  "0x%08X class=\"TestWnd\" id=0 visible=1 enabled=1 rect=0,0,640,480 topmost text=\"Main\"\n"
                  "  0x%08X class=\"TestWnd\" id=1004 visible=0 enabled=0 rect=5,435,135,475 text=\"Yes\"\n",
                  unsigned(main.Hwnd()), unsigned(child.Hwnd()));
    EXPECT_EQ(m_display.DumpWindowTree(), expected);
}

}  // namespace
