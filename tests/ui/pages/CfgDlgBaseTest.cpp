/*
 * Tests the behaviour that configuration dialogs share: standard buttons, modal and modeless
 * closing, sub-pages, paint holds, the scan lock and backgrounds. CTestDialog turns the base
 * class's virtual methods into hooks, so a test can steer a dialog from inside or record what it
 * sees there. Modeless dialogs are created with new and run until idle before they are checked.
 * Modal ones live on the stack, and their answer is arranged before RunModal, which does not
 * return until the dialog ends. Results are read from pixels, control positions, page state and
 * the lines the program sent.
 */
#include "support/PageHarness.h"

#include "core/ContentIdTable.h"
#include "foundation/util/CMarkedText.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace pagetest {
namespace {

constexpr int kDialogId = 2512;

// A dialog whose hooks the test sets.
class CTestDialog : public CPageCfgDlgBase {
public:
    explicit CTestDialog(WStringView title = u"Dialog", int id = kDialogId) : CPageCfgDlgBase(0, id, 0, title) {}

    // Unset, OK is accepted with 1; a hook that returns 0 refuses it and the dialog stays open.
    std::function<int()> onOk;
    std::function<void()> onUser;
    std::function<void()> onInit;
    std::function<void()> onRefresh;
    bool failCreate = false;
    int pagePaints = 0;

    using CPageCfgDlgBase::NextSubPage;

protected:
    void OnInitPage() override
    {
        if (onInit) {
            onInit();
        }
    }
    int OnOk() override { return onOk ? onOk() : 1; }
    void OnRefresh() override
    {
        if (onRefresh) {
            onRefresh();
        }
    }
    int OnCreate() override
    {
        // The base class does its full work before the failure is reported, so a test can check
        // that this work is undone again.
        const int result = CPageCfgDlgBase::OnCreate();
        return failCreate ? -1 : result;
    }
    void OnPaintPage(platform::CDC&) override { ++pagePaints; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Without a hook the message goes on to the base class like any other.
        if (message == WM_USER && onUser) {
            onUser();
            return 0;
        }
        return CPageCfgDlgBase::OnMessage(message, wParam, lParam);
    }
};

class CfgDlgBaseTest : public ::testing::Test {
protected:
    HWND Main() { return h.MainWindow().Handle(); }
    CTestDialog* OpenDialog(CTestDialog* dialog)
    {
        // The dialog must be set up before this call: buttons and sub-pages are laid out on
        // creation, and running until idle lets the first paint finish.
        EXPECT_TRUE(dialog->CreateModeless(Main(), true));
        h.RunUntilIdle();
        return dialog;
    }
    POINT TopLeftOf(int id)
    {
        RECT rect{};
        EXPECT_TRUE(platform::GetWindowRect(h.FindControl(id), rect)) << id;
        return POINT{rect.left, rect.top};
    }
    std::vector<std::string> NoScanLines()
    {
        std::vector<std::string> lines;
        // Taking the lines also removes them, so a second call returns just what was sent since
        // the first. Lines of other kinds are dropped with them.
        for (const std::string& line : h.TakeLines()) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test.
            if (line.rfind("NOSCAN", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    PageHarness h;
};

TEST_F(CfgDlgBaseTest, StandardButtonsAndTheFrameFollowTheLayout)
{
    CTestDialog* dialog = OpenDialog(new CTestDialog);
    EXPECT_EQ(TopLeftOf(2004).x, 400);
    EXPECT_EQ(TopLeftOf(2003).x, 520);
    EXPECT_EQ(TopLeftOf(4806).x, 590);
    // The button that switches sub-pages is absent as long as no mode has been set for it.
    EXPECT_EQ(h.FindControl(2005), 0u);
    EXPECT_EQ(h.PixelAt(320, 240), fixture::kDialog);
    EXPECT_TRUE(dialog->IsPainted());
    EXPECT_EQ(dialog->Level(), kPageLevelDialog);

    // Without a Cancel button OK takes its place.
    auto* okOnly = new CTestDialog;
    okOnly->SetCancelMode(ButtonMode::None);
    (void)OpenDialog(okOnly);
    EXPECT_EQ(TopLeftOf(2004).x, 520);
    // Looks inside the second dialog, because the first is still open and has a Cancel button with
    // the same identifier.
    EXPECT_EQ(h.FindControlIn(okOnly->GetSafeHwnd(), 2003), 0u);
}

TEST_F(CfgDlgBaseTest, OkAndCancelCloseAModelessDialog)
{
    // The handle is kept instead of the dialog pointer, which must not be used once the dialog has
    // closed.
    const HWND window = OpenDialog(new CTestDialog)->GetSafeHwnd();
    ASSERT_TRUE(h.Tap(2004));
    EXPECT_FALSE(platform::IsWindow(window));
    const HWND second = OpenDialog(new CTestDialog)->GetSafeHwnd();
    ASSERT_TRUE(h.Tap(2003));
    EXPECT_FALSE(platform::IsWindow(second));
    EXPECT_EQ(h.PageStack().size(), 1u);
}

TEST_F(CfgDlgBaseTest, OkThatRefusesKeepsTheDialogOpen)
{
    CTestDialog* modeless = OpenDialog(new CTestDialog);
    modeless->onOk = [] { return 0; };
    ASSERT_TRUE(h.Tap(2004));
    EXPECT_TRUE(h.IsVisible(modeless->GetSafeHwnd()));
    (void)platform::DestroyWindow(modeless->GetSafeHwnd());

    // Modal: the refused OK does not end the run; the page ends it later with its own result.
    CTestDialog modal;
    int okCalls = 0;
    // The message is posted, not sent, so it is handled after OnOk has returned 0 and the refusal
    // has taken effect. Its handler then ends the run with 9, a result that neither button gives.
    modal.onOk = [&] {
        ++okCalls;
        (void)platform::PostMessage(modal.GetSafeHwnd(), WM_USER, 0, 0);
        return 0;
    };
    modal.onUser = [&] { modal.EndModal(9); };
    h.AnswerModalWithTap(kDialogId, 2004);
    EXPECT_EQ(modal.RunModal(Main()), 9);
    EXPECT_EQ(okCalls, 1);
}

TEST_F(CfgDlgBaseTest, RefreshHoldsButtonPaintingOnlyWhenAskedAndOnlyAroundTheRefresh)
{
    CTestDialog* dialog = OpenDialog(new CTestDialog);
    std::vector<int> held;
    // Reads the count in the middle of a refresh; afterwards the hold has been given back and
    // could no longer be seen.
    dialog->onRefresh = [&] { held.push_back(h.System().PaintHoldCount()); };
    dialog->Refresh(true);
    dialog->Refresh(false);
    // Inside a hold of the caller's the refresh adds its own and gives back only that.
    h.System().RaisePaintHold();
    dialog->Refresh(true);
    EXPECT_EQ(h.System().PaintHoldCount(), 1);
    h.System().LowerPaintHold();

    // The first refresh raises the count from 0 to 1, the second leaves it at 0, and the third
    // adds its own to the caller's 1.
    EXPECT_THAT(held, ::testing::ElementsAre(1, 0, 2));
    EXPECT_EQ(h.System().PaintHoldCount(), 0);
}

TEST_F(CfgDlgBaseTest, ModalOkAndCancelGiveTheirResults)
{
    for (const auto& [button, expected] : {std::pair{2004, kModalOk}, std::pair{2003, kModalCancel}}) {
        CTestDialog modal;
        // The tap is arranged ahead of RunModal, as the test gets no control back while the dialog
        // runs.
        h.AnswerModalWithTap(kDialogId, button);
        EXPECT_EQ(modal.RunModal(Main()), expected);
    }
    ASSERT_EQ(h.ModalRuns().size(), 2u);
    EXPECT_EQ(h.ModalRuns()[0].title, u"Dialog");
    EXPECT_EQ(h.ModalRuns()[1].result, kModalCancel);
}

TEST_F(CfgDlgBaseTest, SubPagesCycleWithTheSwitchButton)
{
    auto* dialog = new CTestDialog;
    dialog->SetSubPageMode(ButtonMode::Visible);
    dialog->SetSubPageTitle(true);
    // Numbers start at 1 but AddSubPage returns an index from 0, so sub-page 3 is expected at
    // index 2.
    for (int number = 1; number <= 3; ++number) {
        ASSERT_EQ(
            dialog->AddSubPage(std::make_unique<CCfgDlgSubPage>(number, u"Part " + WString(1, WChar(u'0' + number)))),
            number - 1);
    }
    (void)OpenDialog(dialog);
    EXPECT_EQ(h.PixelAt(320, 240), fixture::kSubPages[0]);
    EXPECT_EQ(dialog->GetCaptionText(), u"Dialog : Part 1");
    std::vector<int> indexes;
    std::vector<WString> texts;
    // Opening shows index 0, so three taps go to 1, 2 and back to 0. The button shows the number
    // of the current sub-page, not of the next: after the first tap it reads 2.
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(h.Tap(2005));
        indexes.push_back(dialog->CurrentSubPage());
        texts.push_back(dialog->SubPageButton().GetText());
        EXPECT_EQ(h.PixelAt(320, 240), fixture::kSubPages[std::size_t(dialog->CurrentSubPage())]);
    }
    EXPECT_THAT(indexes, ::testing::ElementsAre(1, 2, 0));
    EXPECT_THAT(texts, ::testing::ElementsAre(u"2", u"3", u"1"));
    EXPECT_EQ(dialog->GetCaptionText(), u"Dialog : Part 1");
}

TEST_F(CfgDlgBaseTest, ASingleSubPageIgnoresTheSwitch)
{
    auto* dialog = new CTestDialog;
    dialog->SetSubPageMode(ButtonMode::Visible);
    (void)dialog->AddSubPage(std::make_unique<CCfgDlgSubPage>(1, u""));
    (void)OpenDialog(dialog);
    // Taken after the dialog has settled, so that an equal count later shows the tap caused no
    // repaint.
    const int paints = dialog->pagePaints;
    ASSERT_TRUE(h.Tap(2005));
    EXPECT_EQ(dialog->CurrentSubPage(), 0);
    EXPECT_EQ(dialog->pagePaints, paints);
}

TEST_F(CfgDlgBaseTest, OpenDialogsLockScanningOnceAndTheCountStaysBalanced)
{
    // Set before the dialog opens; the lines sent up to then are thrown away so that they are not
    // counted as the dialog's.
    h.System().Values().linkState.Set(2);
    (void)h.TakeLines();
    CTestDialog* dialog = OpenDialog(new CTestDialog);
    EXPECT_EQ(h.System().OpenDialogs(), 1);
    const std::vector<std::string> opened = NoScanLines();
    // The first dialog to open sends one line, and its value is anything but 0, which is kept for
    // the release.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0], "NOSCAN:0");

    // A message box over the dialog counts as a second dialog: no push.
    int during = -1;
    struct CCountingBox final : CPageCfgDlgMsgBox {
        explicit CCountingBox(int& seen) : CPageCfgDlgMsgBox(u"Box", u"Text", MsgBoxFlags::OkCancel), m_seen(seen) {}
        void OnInitPage() override
        {
            CPageCfgDlgMsgBox::OnInitPage();
            // Read while the box is initialised, the moment when it and the dialog below are both
            // open.
            m_seen = System()->OpenDialogs();
        }
        int& m_seen;
    };
    // The box runs inside the dialog's message handler. SendMessage returns after the box has
    // closed, so the count is known by the next line.
    dialog->onUser = [&] {
        CCountingBox box(during);
        h.AnswerModalWithResult(kMessageBoxId, kModalOk);
        (void)box.RunModal(dialog->GetSafeHwnd());
    };
    (void)platform::SendMessage(dialog->GetSafeHwnd(), WM_USER, 0, 0);
    EXPECT_EQ(during, 2);
    EXPECT_TRUE(NoScanLines().empty());

    (void)platform::DestroyWindow(dialog->GetSafeHwnd());
    EXPECT_EQ(h.System().OpenDialogs(), 0);
    // The count went from 1 to 2 and back before reaching 0, and that last step alone sends the
    // release.
    EXPECT_EQ(NoScanLines(), std::vector<std::string>{"NOSCAN:0"});

    // A dialog whose creation fails leaves the count where it was.
    auto* failing = new CTestDialog;
    failing->failCreate = true;
    EXPECT_FALSE(failing->CreateModeless(Main(), true));
    // The failure comes after the base class's OnCreate, so anything counted there must have been
    // taken back.
    EXPECT_EQ(h.System().OpenDialogs(), 0);
}

TEST_F(CfgDlgBaseTest, AnEmptyTitleTakesTheContentIdentifiersLabel)
{
    const CTestDialog labelled(u"", 2513);
    // Guards the next line, which reads the entry's label through this pointer.
    ASSERT_NE(FindContentId(2513), nullptr);
    EXPECT_EQ(labelled.Title(), WString(FindContentId(2513)->labelKey));
    // For this identifier and for 2599 the title stays empty; the lookup must not fail or invent a
    // text.
    const CTestDialog unlabelled(u"", 2501);
    EXPECT_EQ(unlabelled.Title(), u"");
    const CTestDialog unknown(u"", 2599);
    EXPECT_EQ(unknown.Title(), u"");
}

TEST_F(CfgDlgBaseTest, AMissingBackgroundShowsThePagesBrushAndIsNotedOnce)
{
    auto* dialog = new CTestDialog;
    dialog->SetBackground(u"\\NandFlash\\Brindlewick\\Themes\\Metal\\Missing.vod");
    // A colour of its own makes the brush distinguishable from any background picture.
    dialog->SetBackgroundColor(RGB(0, 0, 255));
    (void)OpenDialog(dialog);
    (void)platform::InvalidateRect(dialog->GetSafeHwnd(), nullptr, false);
    // Invalidating forces another paint after the one on opening. The missing picture is met
    // again, yet the log may name it a single time.
    h.RunUntilIdle();
    EXPECT_EQ(h.PixelAt(320, 240), platform::ColorToPixel(RGB(0, 0, 255)));
    const std::vector<std::string> lines = h.LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Missing.vod") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace pagetest

namespace pagetest {
namespace {

// The image a control without a background of its own draws under itself.
TEST(CfgDlgBackgroundRef, SubPageGroupOwnBackgroundOrTheLayouts)
{
    PageHarness h;
    const RECT rect{10, 20, 110, 70};
    // Takes a reference apart: the marker must carry the rectangle as left, top, right and bottom,
    // not as width and height, which would be 100 and 50. What is returned is the name behind the
    // last backslash; without one, npos + 1 wraps to 0 and the whole text comes back.
    const auto visible = [](const WString& ref) {
        CMarkedText marked;
        (void)marked.Parse(ref);
        EXPECT_TRUE(marked.HasMarker());
        EXPECT_EQ(marked.Values(), (std::array<std::uint16_t, 4>{10, 20, 110, 70}));
        const std::size_t slash = marked.Text().rfind(u'\\');
        return marked.Text().substr(slash + 1);
    };
    // No window is created here: the reference is worked out from the dialog's settings alone.
    CTestDialog plain;
    // A group is named, but the dialog has no sub-pages, so the layout's general picture is
    // expected.
    EXPECT_EQ(visible(plain.GetBackgroundRef(u"2", rect)), u"Dlg01.vod");
    plain.SetBackground(u"\\NandFlash\\Brindlewick\\Themes\\Metal\\Own.vod");
    EXPECT_EQ(visible(plain.GetBackgroundRef(u"", rect)), u"Own.vod");

    CTestDialog withSubPages;
    (void)withSubPages.AddSubPage(std::make_unique<CCfgDlgSubPage>(2, u""));
    // With sub-page 2 present, group 2 gets that sub-page's picture, while a control without a
    // group still gets the general one.
    EXPECT_EQ(visible(withSubPages.GetBackgroundRef(u"2", rect)), u"Dlg02_02.vod");
    EXPECT_EQ(visible(withSubPages.GetBackgroundRef(u"", rect)), u"Dlg01.vod");
}

}  // namespace
}  // namespace pagetest
