/*
 * Checks the rules that pages share: which notifications are logged and dispatched, how windows
 * stack by level, how modal runs disable and enable pages, and when a page object is deleted.
 * CProbePage lets a test run its own code inside the page's handlers and counts deletions through
 * the pointer it is given. Modal tests mostly post WM_USER from onCreate; the message waits until
 * the modal loop runs, and onUser then acts from inside it. Pages from Open delete themselves,
 * while modal pages and those marked SetOwnedByCaller belong to the test.
 */
#include "support/PageHarness.h"
#include "ui/pages/ButtonCodes.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/TestPages.h"

#include "platform/text/Encoding.h"
#include "platform/ui/CWindow.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pagetest {
namespace {

using ::testing::ElementsAre;

constexpr DWORD kVisiblePopup = WS_POPUP | WS_VISIBLE;
constexpr std::int32_t kStopAtEnd = 214;

// The identifiers of the button events (event 30) in the log lines.
std::vector<int> ButtonEvents(const std::vector<std::string>& lines)
{
    std::vector<int> ids;
    for (const std::string& line : lines) {
        // The size check must come first, because compare throws when position 20 lies beyond the
        // end. A line with 20 characters followed by "30 4003" gives 4003; std::stoi throws if no
        // digits follow.
        if (line.size() > 22 && line.compare(20, 3, "30 ") == 0) {
            ids.push_back(std::stoi(line.substr(23)));
        }
    }
    return ids;
}

// The top-level windows, top first, as their window texts.
std::vector<std::string> StackTexts(const PageHarness& h)
{
    std::vector<std::string> texts;
    for (const StackEntry& entry : h.PageStack()) {
        texts.push_back(platform::WideToUtf8(entry.text));
    }
    return texts;
}

class PageBaseTest : public ::testing::Test {
protected:
    HWND Main() { return h.MainWindow().Handle(); }
    // A self-owning modeless page, created visible.
    CProbePage* Open(WStringView text, int level, int* deaths = nullptr)
    {
        auto* page = new CProbePage(deaths, level);
        // The page deletes itself with its window, and also when Create fails, so after a failure
        // here the returned pointer must not be used.
        EXPECT_TRUE(page->Create(Main(), 2501, text, kVisiblePopup));
        h.RunUntilIdle();
        return page;
    }

    PageHarness h;
};

TEST_F(PageBaseTest, NotificationsAreLoggedAndDispatchedByCodeAndIdentifier)
{
    CProbePage* page = Open(u"Probe", kPageLevelDialog);
    const UINT codes[] = {ButtonCode::Pressed, ButtonCode::Released, ButtonCode::Clicked, ButtonCode::LongPress,
                          BN_CLICKED};
    // The identifiers sit on both sides of the limits: 2000 and 2001, 3999 and 4000, 4998 and
    // 4999.
    const UINT ids[] = {2000, 2001, 3999, 4000, 4003, 4998, 4999};
    std::vector<int> expectedLogged;
    for (const UINT code : codes) {
        for (const UINT id : ids) {
            SCOPED_TRACE("code " + std::to_string(code) + ", id " + std::to_string(id));
            // A pending stop shows each call of the dispatcher as "STOPEND".
            h.System().OnScannerEvent(kStopAtEnd, 0, u"");
            (void)h.TakeLines();
            (void)platform::SendMessage(page->GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(id, code), 0);

            // LongPress and BN_CLICKED are not dispatched, whatever the identifier.
            const bool dispatched =
                id >= 4000 && id <= 4999 &&
                (code == ButtonCode::Pressed || code == ButtonCode::Released || code == ButtonCode::Clicked);
            std::vector<std::string> expected;
            if (dispatched) {
                expected.push_back("STOPEND");
            }
            // Cell 4003 is the one identifier here whose click also sends a command, and that
            // command follows the stop.
            if (dispatched && id == 4003 && code == ButtonCode::Clicked) {
                expected.push_back("SBUTTON:1");
            }
            EXPECT_EQ(h.TakeLines(), expected);
            // Logging has its own range, which differs from the one for dispatching: 2001 is
            // logged but not dispatched, 4999 is dispatched but not logged. For Clicked this
            // leaves 2001, 3999, 4000, 4003 and 4998.
            if (code == ButtonCode::Clicked && id >= 2001 && id <= 4998) {
                expectedLogged.push_back(int(id));
            }
        }
    }
    EXPECT_EQ(ButtonEvents(h.LogLines()), expectedLogged);
}

TEST_F(PageBaseTest, ANewPageStaysBelowOpenPagesOfAHigherLevelOnly)
{
    (void)Open(u"Wait", kPageLevelWait);
    (void)Open(u"Dialog", kPageLevelDialog);
    // Dialog was created last but goes beneath Wait, whose level is higher.
    EXPECT_THAT(StackTexts(h), ElementsAre("Wait", "Dialog", "MainWnd"));

    // An equal level does not raise the page beneath.
    (void)Open(u"Dialog2", kPageLevelDialog);
    EXPECT_THAT(StackTexts(h), ElementsAre("Wait", "Dialog2", "Dialog", "MainWnd"));

    // A higher page is raised over a lower one, keeping the order of the pages it raises.
    (void)Open(u"Box", kPageLevelMessageBox);
    EXPECT_THAT(StackTexts(h), ElementsAre("Wait", "Box", "Dialog2", "Dialog", "MainWnd"));
    (void)Open(u"Screen", kPageLevelScreen);
    // The newest page has the lowest level, so it ends up directly above the main window.
    EXPECT_THAT(StackTexts(h), ElementsAre("Wait", "Box", "Dialog2", "Dialog", "Screen", "MainWnd"));
}

TEST_F(PageBaseTest, TheStackWalkStopsAtAWindowThatIsNoRegisteredPage)
{
    (void)Open(u"Wait", kPageLevelWait);
    platform::CWindow plain;
    // The window has the pages' window class but no page object behind it. The walk from the top
    // meets it before it reaches Wait, so Wait is not raised and Dialog stays on top in spite of
    // its lower level.
    ASSERT_TRUE(plain.CreateEx(0, CPageBase::WindowClassName(), u"Plain", kVisiblePopup, 0, 0, 10, 10, 0, 0));
    (void)Open(u"Dialog", kPageLevelDialog);
    EXPECT_THAT(StackTexts(h), ElementsAre("Dialog", "Plain", "Wait", "MainWnd"));
}

TEST_F(PageBaseTest, AModalRunDisablesEveryPageAndEnablesEveryOneAfterwards)
{
    CProbePage* open = Open(u"Open", kPageLevelScreen);
    CProbePage* disabled = Open(u"Disabled", kPageLevelScreen);
    (void)platform::EnableWindow(disabled->GetSafeHwnd(), false);

    CProbePage modal(nullptr, kPageLevelDialog);
    std::vector<bool> during;
    // Returning 0 lets the creation go on; -1 would make it fail.
    modal.onCreate = [&] {
        (void)platform::PostMessage(modal.GetSafeHwnd(), WM_USER, 0, 0);
        return 0;
    };
    modal.onUser = [&] {
        // The states must be read inside the run, because DoModal enables the windows again before
        // it returns.
        during = {platform::IsWindowEnabled(open->GetSafeHwnd()), platform::IsWindowEnabled(disabled->GetSafeHwnd()),
                  platform::IsWindowEnabled(Main()), platform::IsWindowEnabled(modal.GetSafeHwnd())};
        modal.EndModal(7);
    };
    EXPECT_EQ(modal.DoModal(Main(), 2533, u"Modal"), 7);

    EXPECT_THAT(during, ElementsAre(false, false, false, true));
    EXPECT_TRUE(platform::IsWindowEnabled(open->GetSafeHwnd()));
    // This page was disabled before the run and comes out enabled: a run does not restore earlier
    // states, it enables every page.
    EXPECT_TRUE(platform::IsWindowEnabled(disabled->GetSafeHwnd()));
    EXPECT_TRUE(platform::IsWindowEnabled(Main()));
    // The window is gone after the run, but the object stays with the caller and still counts as
    // modal.
    EXPECT_EQ(modal.GetSafeHwnd(), 0u);
    EXPECT_TRUE(modal.IsModal());
    EXPECT_EQ(h.System().FindPage(open->GetSafeHwnd()), open);
}

TEST_F(PageBaseTest, EndModalOnAPageThatIsNotModalDoesNothing)
{
    CProbePage* page = Open(u"Modeless", kPageLevelDialog);
    page->EndModal(3);
    // Had EndModal posted anything for this page, it would be waiting in the queue now.
    EXPECT_FALSE(platform::IsMessageWaiting());
    EXPECT_TRUE(platform::IsWindowVisible(page->GetSafeHwnd()));
}

TEST_F(PageBaseTest, AModalPageWhoseWindowCannotBeMadeRunsNoLoopAndLeavesEveryPageEnabled)
{
    CProbePage* open = Open(u"Open", kPageLevelScreen);
    CProbePage modal(nullptr, kPageLevelDialog);
    // Nothing is posted that could end a loop, so a run started in spite of the failed creation
    // would hang here instead of returning kModalFailed.
    modal.onCreate = [] { return -1; };
    EXPECT_EQ(modal.DoModal(Main(), 2533, u"Modal"), kModalFailed);
    EXPECT_TRUE(platform::IsWindowEnabled(open->GetSafeHwnd()));
    EXPECT_TRUE(platform::IsWindowEnabled(Main()));
    EXPECT_THAT(StackTexts(h), ElementsAre("Open", "MainWnd"));
}

TEST_F(PageBaseTest, AQuitEndsNestedModalRunsOneAfterTheOther)
{
    CProbePage outer(nullptr, kPageLevelDialog);
    CProbePage inner(nullptr, kPageLevelMessageBox);
    int innerResult = 0;
    // If the message cannot be posted, the creation fails too; otherwise the loop would wait for a
    // message that never comes.
    outer.onCreate = [&] { return platform::PostMessage(outer.GetSafeHwnd(), WM_USER, 0, 0) ? 0 : -1; };
    // The inner run starts inside the outer page's handler, so its loop is nested in the outer one
    // and has to end first.
    outer.onUser = [&] { innerResult = inner.DoModal(outer.GetSafeHwnd(), 2533, u"Inner"); };
    inner.onCreate = [&] { return platform::PostMessage(inner.GetSafeHwnd(), WM_USER, 0, 0) ? 0 : -1; };
    inner.onUser = [] { (void)platform::PostQuitMessage(0); };

    EXPECT_EQ(outer.DoModal(Main(), 2533, u"Outer"), kModalFailed);
    EXPECT_EQ(innerResult, kModalFailed);
    EXPECT_THAT(StackTexts(h), ElementsAre("MainWnd"));
    EXPECT_TRUE(platform::IsWindowEnabled(Main()));
    // The quit is still there for the main loop.
    MSG msg;
    // GetMessage returns false for WM_QUIT. Both modal loops met this quit before, so each has to
    // pass it on; if the inner one swallowed it, the outer run would never end.
    EXPECT_FALSE(platform::GetMessage(msg));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(PageBaseTest, AModelessPageThatClosesItselfIsDeletedAfterItsHandler)
{
    int deaths = 0;
    int deathsInHandler = -1;
    CProbePage* page = Open(u"Closing", kPageLevelDialog, &deaths);
    page->onCommand = [&](UINT id, UINT code) {
        if (id != 2004) {
            return false;
        }
        (void)platform::DestroyWindow(page->GetSafeHwnd());
        // The window is already destroyed here, but the count must still be 0, because deletion
        // waits until the handler has returned.
        deathsInHandler = deaths;
        page->SetTitle(u"still alive");  // the object may still be used here
        return true;
    };
    // The handle is kept because the page object no longer exists after the message has been sent.
    const HWND window = page->GetSafeHwnd();
    (void)platform::SendMessage(window, WM_COMMAND, MakeCommandWParam(2004, BN_CLICKED), 0);
    EXPECT_EQ(deathsInHandler, 0);
    // SendMessage returns only when the handler is done, so the deletion is visible at once,
    // without running the message loop.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(h.System().FindPage(window), nullptr);
}

TEST_F(PageBaseTest, APageClosedWhileItsHandlersBoxRunsGetsCancelAndLivesUntilTheHandlerReturns)
{
    int deaths = 0;
    CProbePage* page = Open(u"Asking", kPageLevelDialog, &deaths);
    const HWND window = page->GetSafeHwnd();
    int answer = 0;
    int deathsAfterBox = -1;
    page->onCommand = [&](UINT id, UINT code) {
        // The box runs its own loop inside this handler, with the page's window as its owner.
        answer = h.Ui().RunMessageBox(u"Title", u"Sure?", kMsgBoxOkCancel, {}, page->GetSafeHwnd());
        deathsAfterBox = deaths;
        page->SetTitle(u"after the box");  // the handler goes on with its page object
        return true;
    };
    // The main window closes the page while its box waits for the operator.
    h.AnswerModalWith(kMessageBoxId, [&](CPageBase&) { (void)platform::DestroyWindow(window); });
    (void)platform::SendMessage(window, WM_COMMAND, MakeCommandWParam(2004, BN_CLICKED), 0);
    // Destroying the page takes its box along. Nobody confirmed anything, so the handler must see
    // Cancel and not OK.
    EXPECT_EQ(answer, kModalCancel);
    // The handler is still on the call stack beneath the box's loop; deleting the page at that
    // moment would leave the handler with a dead object.
    EXPECT_EQ(deathsAfterBox, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(h.System().FindPage(window), nullptr);
    EXPECT_THAT(StackTexts(h), ElementsAre("MainWnd"));
    EXPECT_TRUE(platform::IsWindowEnabled(Main()));
}

TEST_F(PageBaseTest, AModalPageClosedFromOutsideEndsFailedAlsoWhenItsHandlerEndsItAfterwards)
{
    int deaths = 0;
    CProbePage* opener = Open(u"Opener", kPageLevelDialog, &deaths);
    const HWND openerWindow = opener->GetSafeHwnd();
    CProbePage modal(nullptr, kPageLevelDialog);
    int boxAnswer = 0;
    // The modal page's OK handler: a box, then the page ends as confirmed.
    modal.onUser = [&] {
        // By now three levels are nested: the opener's handler, the modal run and this box.
        // Destroying the opener's window ends them from the inside out.
        boxAnswer = h.Ui().RunMessageBox(u"Title", u"Sure?", kMsgBoxOkCancel, {}, modal.GetSafeHwnd());
        // The page has already been closed when this is reached, so kModalOk comes too late and
        // must not replace the failed result.
        modal.EndModal(kModalOk);
    };
    int result = 0;
    opener->onCommand = [&](UINT id, UINT code) {
        result = modal.DoModal(openerWindow, 2512, u"Modal");
        return true;
    };
    // The first reply starts the modal page's handler, which opens the box; the second reply waits
    // for that box. Both are arranged before the command is sent, since the call returns only
    // after all levels have ended.
    h.AnswerModalWith(2512, [&](CPageBase& page) { (void)platform::PostMessage(page.GetSafeHwnd(), WM_USER, 0, 0); });
    // The opener (and with it the modal page and its box) goes while the box runs.
    h.AnswerModalWith(kMessageBoxId, [&](CPageBase&) { (void)platform::DestroyWindow(openerWindow); });
    (void)platform::SendMessage(openerWindow, WM_COMMAND, MakeCommandWParam(2004, BN_CLICKED), 0);
    EXPECT_EQ(boxAnswer, kModalCancel);
    EXPECT_EQ(result, kModalFailed) << "a page closed from outside was not confirmed";
    EXPECT_EQ(deaths, 1);
    EXPECT_THAT(StackTexts(h), ElementsAre("MainWnd"));
}

TEST_F(PageBaseTest, LifetimesOfModelessModalAndChildPages)
{
    // The count runs through the whole test: 1 after the modeless page, 2 after the failed one, 3
    // after the modal one, and 5 once the owner and its child are gone.
    int deaths = 0;
    // Destroyed from outside: deleted at once.
    CProbePage* modeless = Open(u"Modeless", kPageLevelDialog, &deaths);
    (void)platform::DestroyWindow(modeless->GetSafeHwnd());
    EXPECT_EQ(deaths, 1);

    // A failed creation deletes a self-owning page before Create returns.
    auto* failing = new CProbePage(&deaths);
    failing->onCreate = [] { return -1; };
    // The object is already deleted when Create returns false, so it must not be touched after
    // this line.
    EXPECT_FALSE(failing->Create(Main(), 2501, u"Failing", kVisiblePopup));
    EXPECT_EQ(deaths, 2);

    // A modal page belongs to its caller.
    {
        CProbePage modal(&deaths, kPageLevelDialog);
        modal.onCreate = [&] { return platform::PostMessage(modal.GetSafeHwnd(), WM_USER, 0, 0) ? 0 : -1; };
        modal.onUser = [&] { modal.EndModal(kModalOk); };
        EXPECT_EQ(modal.DoModal(Main(), 2533, u"Modal"), kModalOk);
        // The run has ended but the object lives on; the count rises to 3 only at the end of the
        // block.
        EXPECT_EQ(deaths, 2);
    }
    EXPECT_EQ(deaths, 3);

    // A child page goes with its window's parent and is deleted by its owner only.
    {
        CProbePage owner(&deaths, kPageLevelDialog);
        // Without this the page would delete itself when its window goes, although it is a local
        // variable.
        owner.SetOwnedByCaller();
        ASSERT_TRUE(owner.Create(Main(), 2501, u"Owner", kVisiblePopup));
        CProbePage child(&deaths);
        child.SetPageRect(RECT{10, 10, 50, 50});
        ASSERT_TRUE(child.Create(owner.GetSafeHwnd(), 1000, u"Child", WS_CHILD | WS_VISIBLE));
        EXPECT_TRUE(child.IsChildPage());
        const HWND childWindow = child.GetSafeHwnd();
        (void)platform::DestroyWindow(owner.GetSafeHwnd());
        // The child's window goes with its parent and leaves the page map, while both objects
        // remain until the block ends.
        EXPECT_FALSE(platform::IsWindow(childWindow));
        EXPECT_EQ(h.System().FindPage(childWindow), nullptr);
        EXPECT_EQ(deaths, 3);
    }
    EXPECT_EQ(deaths, 5);
}

TEST_F(PageBaseTest, APageDestroyedWithItsWindowLeavesThePageMap)
{
    // Declared outside the block so that the handle can still be checked after the page is gone.
    HWND window = 0;
    {
        CProbePage page;
        page.SetOwnedByCaller();
        ASSERT_TRUE(page.Create(Main(), 2501, u"Owned", kVisiblePopup));
        window = page.GetSafeHwnd();
        EXPECT_EQ(h.System().FindPage(window), &page);
    }
    EXPECT_FALSE(platform::IsWindow(window));
    // A handle left in the map would lead to a local object that no longer exists.
    EXPECT_EQ(h.System().FindPage(window), nullptr);
}

TEST_F(PageBaseTest, CaptionTextWithAndWithoutSubtitle)
{
    // The page never gets a window, so these texts must work from the object alone.
    CProbePage page(nullptr, kPageLevelDialog, u"Feeder");
    EXPECT_EQ(page.GetCaptionText(), u"Feeder");
    page.SetSubtitle(u"Anna");
    EXPECT_EQ(page.GetCaptionText(), u"Feeder : Anna");
    EXPECT_EQ(page.GetTitleText(), u"Feeder");
}

TEST_F(PageBaseTest, ErasingFillsThePageOnlyWithTheEraseFlag)
{
    // Without the flag nothing fills the page and the pixel stays 0; with it the pixel is red in
    // the display's own format.
    for (const bool erase : {false, true}) {
        auto* page = new CProbePage(nullptr, kPageLevelDialog);
        page->SetBackgroundColor(RGB(255, 0, 0));
        page->SetEraseBackground(erase);
        ASSERT_TRUE(page->Create(Main(), 2501, u"Red", kVisiblePopup));
        (void)platform::InvalidateRect(page->GetSafeHwnd(), nullptr, true);
        h.RunUntilIdle();
        EXPECT_EQ(h.PixelAt(320, 240), erase ? platform::ColorToPixel(RGB(255, 0, 0)) : platform::Pixel(0));
        (void)platform::DestroyWindow(page->GetSafeHwnd());
        h.RunUntilIdle();
    }
}

// Counts the idle calls that a modal run makes; the last one wakes the page.
class CIdleCounter final : public platform::IMessageHooks {
public:
    bool OnIdle(long count) override
    {
        counts.push_back(count);
        // Returning true asks for a further idle call. At count 4 the posted message ends the
        // waiting, and its handler ends the run.
        if (count < 4) {
            return true;
        }
        (void)platform::PostMessage(window, WM_USER, 0, 0);
        return false;
    }
    std::vector<long> counts;
    // Set from the modal page's onCreate, since the handle does not exist before; without it the
    // last idle call could not wake the page.
    HWND window = 0;
};

TEST_F(PageBaseTest, AModalRunDoesTheApplicationsIdleWork)
{
    CIdleCounter idle;
    platform::IMessageHooks* previous = platform::GetMessageHooks();
    // The hooks are shared by the whole process and now point to a local object, so the previous
    // ones must be put back before the test returns. The check in between is an EXPECT, which does
    // not leave the test early.
    platform::SetMessageHooks(&idle);
    CProbePage modal(nullptr, kPageLevelDialog);
    modal.onCreate = [&] {
        idle.window = modal.GetSafeHwnd();
        return 0;
    };
    modal.onUser = [&] { modal.EndModal(kModalOk); };
    EXPECT_EQ(modal.DoModal(Main(), 2533, u"Modal"), kModalOk);
    platform::SetMessageHooks(previous);
    // The first count that reaches the hooks is 2; counts 2 and 3 ask for more, and 4 is the last.
    EXPECT_THAT(idle.counts, ElementsAre(2, 3, 4));
}

}  // namespace
}  // namespace pagetest
