/*
 * Tests message boxes in the three ways they are opened: directly from flags, as a modal run of
 * the interface, and as the USB stick box that the interface keeps and updates. The box for
 * switching off has its own fixture, which moves the harness clock and sets the scanner's answers
 * by hand. Results are read from control positions, texts and pixels, and from the lines and log
 * entries that the box leaves behind.
 */
#include "support/PageHarness.h"

#include "platform/text/Encoding.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CPageCfgDlgMsgBoxTurnOff.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace pagetest {
namespace {

using ::testing::ElementsAre;

class MessageBoxTest : public ::testing::Test {
protected:
    HWND Main() { return h.MainWindow().Handle(); }
    // The x of a control of the page, or -1 when it has none.
    int XOf(HWND page, int id)
    {
        const HWND control = h.FindControlIn(page, id);
        RECT rect{};
        // -1 can mean "absent" because the places expected in the tests are positive.
        return control != 0 && platform::GetWindowRect(control, rect) ? int(rect.left) : -1;
    }

    PageHarness h;
};

TEST_F(MessageBoxTest, TheFlagsChooseTheButtonsTheirPlacesAndTheLook)
{
    // A lone button takes the place at 520, whichever it is; when OK and Cancel are both present,
    // OK moves to 400 and Cancel gets 520. Adding 0x10 leaves the buttons alone: 0x10 | 1 has the
    // same places as 1.
    const struct {
        std::uint32_t flags;
        int okX, cancelX, extraX;  // -1: absent
    } rows[] = {
        {0, 520, -1, -1},  {1, 400, 520, -1}, {12, 400, 520, -1},       {13, -1, -1, -1},
        {14, -1, 520, -1}, {15, -1, -1, 520}, {0x10 | 1, 400, 520, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("flags " + std::to_string(row.flags));
        auto* box = new CPageCfgDlgMsgBox(u"Title", u"Text", row.flags);
        ASSERT_TRUE(box->CreateModeless(Main(), true));
        h.RunUntilIdle();
        const HWND page = box->GetSafeHwnd();
        EXPECT_EQ(box->Level(), kPageLevelMessageBox);
        EXPECT_EQ(XOf(page, 2004), row.okX);
        EXPECT_EQ(XOf(page, 2003), row.cancelX);
        EXPECT_EQ(XOf(page, 2020), row.extraX);
        EXPECT_EQ(XOf(page, 1000), (row.flags & 0x10) != 0 ? 40 : 40);
        // The one bit 0x10 decides both the layout node and the background colour.
        const bool error = (row.flags & 0x10) != 0;
        EXPECT_EQ(box->NodeName(), error ? "Layout.CfgDlg.MsgBox.Error" : "Layout.CfgDlg.MsgBox.Default");
        EXPECT_EQ(h.PixelAt(320, 450), error ? fixture::kErrorBox : fixture::kDialog);
        (void)platform::DestroyWindow(page);
        h.RunUntilIdle();
    }
}

TEST_F(MessageBoxTest, RunMessageBoxGivesOkOrCancelAndShowsTitleAndText)
{
    // The tap has to be arranged first, since RunMessageBox returns only when the box has ended.
    h.AnswerModalWithTap(kMessageBoxId, 2004);
    EXPECT_EQ(h.Ui().RunMessageBox(u"@MsgBox.Error.Title", u"Disk full", 1, u"", 0), kModalOk);
    h.AnswerModalWithTap(kMessageBoxId, 2003);
    EXPECT_EQ(h.Ui().RunMessageBox(u"@MsgBox.Error.Title", u"Disk full", 1, u"Anna", 0), kModalCancel);
    ASSERT_EQ(h.ModalRuns().size(), 2u);
    // The title is given as a text key and shows as "Error". The fourth argument follows it after
    // " : " when it is not empty, which makes "Error : Anna" in the second run.
    EXPECT_EQ(h.ModalRuns()[0].title, u"Error");
    EXPECT_EQ(h.ModalRuns()[0].result, kModalOk);
    EXPECT_EQ(h.ModalRuns()[1].title, u"Error : Anna");
    EXPECT_THAT(h.PageStack().size(), 1u);
}

// The number of text lines the box's text button shows: bands of pixel rows that differ from the
// same box drawn without a text.
int TextLinesOf(PageHarness& h, HWND main, WStringView text, std::uint32_t flags)
{
    // The first pass draws the box without text and stores the button's pixels row by row; the
    // second compares by the same running index. The empty text must therefore come first, and the
    // button must have the same rectangle in both passes.
    std::vector<platform::Pixel> blank;
    int lines = 0;
    for (const WStringView shown : {WStringView(), text}) {
        auto* box = new CPageCfgDlgMsgBox(u"Title", shown, flags);
        EXPECT_TRUE(box->CreateModeless(main, true));
        h.RunUntilIdle();
        const RECT r = box->TextButton().Rect();
        std::size_t at = 0;
        bool inkAbove = false;
        for (int y = r.top; y < r.bottom; ++y) {
            bool ink = false;
            for (int x = r.left; x < r.right; ++x, ++at) {
                if (shown.empty()) {
                    blank.push_back(h.PixelAt(x, y));
                } else {
                    // One differing pixel marks the whole row as inked; the index moves on in the
                    // loop header in either pass.
                    ink = ink || h.PixelAt(x, y) != blank[at];
                }
            }
            // A line counts at its first inked row: rows blank, ink, ink, blank, ink give 2. A
            // blank pixel row inside a line of text would split it into two, so the sample texts
            // must draw without such gaps.
            lines += ink && !inkAbove ? 1 : 0;
            inkAbove = ink;
        }
        (void)platform::DestroyWindow(box->GetSafeHwnd());
        h.RunUntilIdle();
    }
    return lines;
}

TEST_F(MessageBoxTest, LineFeedsBreakTheTextOnlyWhereTheBoxKeepsThem)
{
    using namespace MsgBoxFlags;
    // The counts are bands of ink, so "One\n\nThree" gives 2 and not 3: its empty line draws
    // nothing.
    const struct {
        const char16_t* text;
        std::uint32_t flags;
        int lines;
    } rows[] = {
        {u"One\nTwo", OkCancel | KeepLineFeeds, 2},
        {u"One\nTwo", ErrorLook | OkOnly | KeepLineFeeds, 2},
        {u"One\n\nThree", OkCancel | KeepLineFeeds, 2},  // the empty line keeps its place
        {u"One\nTwo", OkCancel, 1},                      // shown with a blank
        {u"One Two", OkCancel | KeepLineFeeds, 1},       // a text without line feed stays on one line
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.text) + " flags " + std::to_string(row.flags));
        EXPECT_EQ(TextLinesOf(h, Main(), row.text, row.flags), row.lines);
    }
}

TEST_F(MessageBoxTest, AScreenshotOfABox)
{
    // 0x11 is 0x10 | 1, the error look with OK and Cancel.
    auto* box = new CPageCfgDlgMsgBox(u"@MsgBox.Error.Title", u"Disk full", 0x11);
    ASSERT_TRUE(box->CreateModeless(Main(), true));
    h.RunUntilIdle();
    EXPECT_FALSE(h.Screenshot("message-box").empty());
}

// Keeps the window handle besides the page pointer, because the box may close itself during a
// test. The handle can still be asked about then, while the pointer must no longer be used.
class TurnOffBoxTest : public MessageBoxTest {
protected:
    CPageCfgDlgMsgBoxTurnOff* Open(int mode)
    {
        auto* box = new CPageCfgDlgMsgBoxTurnOff(mode);
        EXPECT_TRUE(box->CreateModeless(Main(), true));
        h.RunUntilIdle();
        m_window = box->GetSafeHwnd();
        (void)h.TakeLines();
        return box;
    }
    bool IsOpen() const { return platform::IsWindow(m_window); }
    bool CancelShown() { return h.FindControlIn(m_window, 2003) != 0; }
    // Counts down to the finished text and "PWRDWN".
    void RunOut()
    {
        // Ten seconds are the whole count, so this expects a freshly opened box whose time has not
        // moved yet.
        h.Advance(10000);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(h.TakeLines(), std::vector<std::string>{"PWRDWN"});
    }

    HWND m_window = 0;
};

TEST_F(TurnOffBoxTest, CountsDownFromTenThenSendsPowerDown)
{
    CPageCfgDlgMsgBoxTurnOff* box = Open(0);
    EXPECT_TRUE(CPageCfgDlgMsgBoxTurnOff::IsOpen());
    // The first text is read before the clock moves. Nine steps of one second then add "9 s" down
    // to "1 s", which makes ten texts.
    std::vector<std::string> texts{platform::WideToUtf8(box->TextButton().GetText())};
    for (int second = 1; second < 10; ++second) {
        h.Advance(1000);
        texts.push_back(platform::WideToUtf8(box->TextButton().GetText()));
    }
    EXPECT_THAT(texts, ElementsAre("Off in 10 s", "Off in 9 s", "Off in 8 s", "Off in 7 s", "Off in 6 s", "Off in 5 s",
                                   "Off in 4 s", "Off in 3 s", "Off in 2 s", "Off in 1 s"));
    // Nothing may be sent during the first nine seconds; the tenth sends the line, changes the
    // text and removes Cancel.
    EXPECT_TRUE(h.TakeLines().empty());
    EXPECT_TRUE(CancelShown());
    h.Advance(1000);
    EXPECT_EQ(box->TextButton().GetText(), u"Switching off");
    EXPECT_EQ(h.TakeLines(), std::vector<std::string>{"PWRDWN"});
    EXPECT_FALSE(CancelShown());
}

TEST_F(TurnOffBoxTest, TheScannersAnswerDecides)
{
    // Refused: the box closes as Cancel.
    (void)Open(0);
    // The answer is set only after PWRDWN has gone out. Here 1 refuses, 0 consents and -1 means
    // that no answer came.
    RunOut();
    h.SetAnswer(h.System().Values().powerDownAnswer, 1);
    EXPECT_FALSE(IsOpen());

    // Consent: finished, the power-down timer disarmed, no way out until a minute has passed.
    CPageCfgDlgMsgBoxTurnOff* box = Open(0);
    // The timer is armed on purpose: if it had never run, finding it disarmed below would prove
    // nothing.
    h.System().PowerDownTimer().Arm(600000);
    RunOut();
    h.SetAnswer(h.System().Values().powerDownAnswer, 0);
    EXPECT_TRUE(box->IsFinished());
    EXPECT_EQ(h.System().PowerDownTimer().Delay(), COneShotTimer::Disarmed);
    // These two points, on the text and beside it, cancel a running countdown but must do nothing
    // once the scanner has consented.
    h.TapAt(320, 240);
    h.TapAt(320, 380);
    EXPECT_TRUE(IsOpen());
    // After 60000 ms Cancel is back, so the operator is not stuck if the power stays on.
    h.Advance(60000);
    ASSERT_TRUE(CancelShown());
    ASSERT_TRUE(h.Tap(2003));
    EXPECT_FALSE(IsOpen());

    // No answer: no consent; the failure shows, Cancel stays and a note is logged.
    box = Open(0);
    RunOut();
    h.SetAnswer(h.System().Values().powerDownAnswer, -1);
    EXPECT_FALSE(box->IsFinished());
    EXPECT_EQ(box->TextButton().GetText(), u"The scanner did not answer");
    const std::vector<std::string> log = h.LogLines();
    // Only a part of the line is looked for, so its other contents may change without breaking the
    // test.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("did not answer PWRDWN") != std::string::npos;
    }));
    ASSERT_TRUE(h.Tap(2003));
    EXPECT_FALSE(IsOpen());
}

TEST_F(TurnOffBoxTest, TriggerClosesOnlyInTimerModeAndATapCancelsBeforeTheEnd)
{
    (void)Open(0);
    h.SetAnswer(h.System().Values().triggerToggle, 1);
    EXPECT_TRUE(IsOpen());
    (void)platform::DestroyWindow(m_window);
    (void)Open(1);
    // The same toggle left the box of mode 0 open. That box was destroyed before this one opened,
    // because m_window holds a single handle.
    h.SetAnswer(h.System().Values().triggerToggle, 1);
    EXPECT_FALSE(IsOpen());

    for (const POINT at : {POINT{320, 240}, POINT{320, 380}}) {  // on the text and beside it
        (void)Open(0);
        // Three seconds in, the count stands at 7, well before PWRDWN would be sent.
        h.Advance(3000);
        h.TapAt(at.x, at.y);
        EXPECT_FALSE(IsOpen());
    }
    EXPECT_FALSE(CPageCfgDlgMsgBoxTurnOff::IsOpen());
    EXPECT_TRUE(h.TakeLines().empty());
}

TEST_F(TurnOffBoxTest, ACountFormatThatDoesNotFitIsShownAsWritten)
{
    // Selected before the box opens, this language supplies a count text with two placeholders, %s
    // and %d, where the box has one number to fill in. The raw text must appear and stay the same
    // at the next tick.
    h.System().SelectThemeAndLanguage({}, 8);
    CPageCfgDlgMsgBoxTurnOff* box = Open(0);
    EXPECT_EQ(box->TextButton().GetText(), u"Off in %s and %d");
    h.Advance(1000);
    EXPECT_EQ(box->TextButton().GetText(), u"Off in %s and %d");
}

TEST_F(MessageBoxTest, TheUsbStickBoxIsReplacedUpdatedAndClosed)
{
    h.Ui().CloseMessagePage();  // none open: nothing happens
    // 0x0F is 15, the value that leaves only the extra button 2020 in the table of the first test.
    h.Ui().ShowUsbStickBox(u"Copying", 0x0F);
    const HWND first = h.Ui().UsbStickBox();
    ASSERT_NE(first, 0u);
    // Showing the box again does not reuse the window: the first one is destroyed and a new one
    // takes its place.
    h.Ui().ShowUsbStickBox(u"Copy", 0x0F);
    const HWND second = h.Ui().UsbStickBox();
    EXPECT_FALSE(platform::IsWindow(first));
    ASSERT_NE(second, 0u);
    auto* box = dynamic_cast<CPageCfgDlgMsgBox*>(CPageBase::FromWindow(second));
    ASSERT_NE(box, nullptr);
    // The count is appended to the text the box was shown with, not to the text now on display;
    // otherwise counts would pile up.
    h.Ui().UpdateUsbStickBox(3, 10);
    EXPECT_EQ(box->TextButton().GetText(), u"Copy (3/10)");
    // A total of 0 means that there is no count to show, and the plain text returns.
    h.Ui().UpdateUsbStickBox(3, 0);
    EXPECT_EQ(box->TextButton().GetText(), u"Copy");
    h.Ui().ShowUsbStickBox(u"Copy\nwait", 0x0F);  // its line feeds are kept
    // The page must be looked up again, because the earlier pointer belonged to the window that
    // has just been replaced.
    box = dynamic_cast<CPageCfgDlgMsgBox*>(CPageBase::FromWindow(h.Ui().UsbStickBox()));
    ASSERT_NE(box, nullptr);
    h.Ui().UpdateUsbStickBox(1, 2);
    EXPECT_EQ(box->TextButton().GetText(), u"Copy\nwait (1/2)");
    EXPECT_TRUE(box->TextButton().Options().multiLine);
    const HWND third = h.Ui().UsbStickBox();
    EXPECT_FALSE(platform::IsWindow(second));
    h.Ui().CloseMessagePage();
    EXPECT_FALSE(platform::IsWindow(third));
    EXPECT_EQ(h.Ui().UsbStickBox(), 0u);
    h.Ui().UpdateUsbStickBox(1, 2);  // no box: nothing happens
}

}  // namespace
}  // namespace pagetest
