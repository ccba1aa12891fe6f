/*
 * Tests the white balance pages together with the commands they exchange with the scanner. OK on
 * the start page sends "WCALRM"; the scanner's answer names a mode, which may first open a box to
 * confirm, and then "WCALST:" goes out with the values and the process page opens. Progress
 * reports then change the text of that page, close it or bring up its OK button. SettingsLines
 * returns the commands sent since its last call, so tests also call it just to clear what came
 * before.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/calibration/CPageCfgDlgInfoBox.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderProcess.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderStart.h"
#include "ui/controls/CPageKeypadNum02.h"

namespace pagetest {
namespace {

// Speed, mode and side come first, then front and back of light, gain and white level. The record
// keeps the white level first, so its {270, 270, 200, 200, 225, 225} turns into this order.
const char* const kStart = "WCALST:1,1,2,200,200,225,225,270,270";

class WhiteFaderPageTest : public ConfigPageTest {
protected:
    // Opens the page through the factory and drops the commands sent while opening, so that tests
    // see only what their own taps cause. Gives null if the window is no such start page.
    CPageCfgDlgWhiteFaderStart* OpenStart()
    {
        const HWND window = h.Ui().Factory().Open(Cid::PageWhiteFader, h.MainWindow().Handle());
        h.RunUntilIdle();
        (void)SettingsLines();
        return dynamic_cast<CPageCfgDlgWhiteFaderStart*>(CPageBase::FindRegistered(window));
    }
    // Plays the scanner's reply to "WCALRM": a mode and whether there was an answer. If the reply
    // opens a box, the call returns only after the box is closed.
    void Answer(CWhiteCalAnswer answer) { h.SetAnswer(h.System().Values().whiteCalAnswer, answer); }
    // Null while no process page is open, which the tests use to tell whether a run has started.
    CPageCfgDlgWhiteFaderProcess* Process()
    {
        return dynamic_cast<CPageCfgDlgWhiteFaderProcess*>(h.FindPage(CPageCfgDlgWhiteFaderProcess::kDialogId));
    }
    // A reference to the live record, so assigning to it changes what a page reads at its next
    // opening.
    std::array<std::int32_t, 6>& Record() { return h.System().SystemData().Record().whiteFader; }
};

// Each case makes one full pass from opening the start page to destroying it.
TEST_F(WhiteFaderPageTest, TheScannersAnswerDecidesWhetherARunStarts)
{
    struct Case {
        const char* what;
        CWhiteCalAnswer answer;
        int boxResult;  // 0: no box expected
        // With nullptr the text is not compared, as for mode 1 confirmed, whose text the declined
        // case already covers.
        const char16_t* boxText;
        bool starts;
        const char16_t* processText;
    };
    // The last two cases both carry -1 and differ only in the answered flag: an answer of -1
    // starts without a box, while a missing answer starts nothing.
    const Case cases[] = {
        {"mode 0, confirmed",
         {0, true},
         kModalOk,
         u"Lay a clean white sheet into the feeder.\nPress OK to start.",
         true,
         u"The white sheet is being measured."},
        {"mode 1, declined",
         {1, true},
         kModalCancel,
         u"Take all paper out of the scanner.\nPress OK to start.",
         false,
         nullptr},
        {"mode 1, confirmed", {1, true}, kModalOk, nullptr, true, u"The built-in white is being measured."},
        {"a negative mode starts at once", {-1, true}, 0, nullptr, true, u"The white balance is starting."},
        {"no answer", {-1, false}, 0, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because a started run writes the page's values into the record.
        Record() = {270, 270, 200, 200, 225, 225};
        auto* start = OpenStart();
        ASSERT_NE(start, nullptr);
        Record()[2] = 99;  // the page shows and sends what it read at opening
        ASSERT_TRUE(h.Tap(2004));
        EXPECT_EQ(SettingsLines(), (Lines{"WCALRM"}));
        // Counted before the answer, since the list keeps growing over the cases.
        const std::size_t runs = h.ModalRuns().size();
        bool sawImage = false;
        WString boxText;
        // A handler is registered only where a box is due; the count below shows that no other one
        // opened.
        if (c.boxResult != 0) {
            h.AnswerModalWith(CPageCfgDlgInfoBox::kDialogId, [&](CPageBase& page) {
                sawImage = dynamic_cast<CPageCfgDlgInfoBox&>(page).HasImage();
                boxText = dynamic_cast<CPageCfgDlgInfoBox&>(page).Info();
                page.EndModal(c.boxResult);
            });
        }
        Answer(c.answer);
        EXPECT_EQ(h.ModalRuns().size(), runs + (c.boxResult != 0 ? 1 : 0));
        if (c.boxResult != 0) {
            EXPECT_TRUE(sawImage);
            EXPECT_EQ(h.ModalRuns().back().title, u"White balance");
            if (c.boxText != nullptr) {
                EXPECT_EQ(boxText, c.boxText);
            }
        }
        EXPECT_EQ(SettingsLines(), c.starts ? Lines{kStart} : Lines{});
        // Tells the two sources apart: 200 was read at opening and is written back by a run, while
        // 99 was put in afterwards and survives if no run starts.
        EXPECT_EQ(Record()[2], c.starts ? 200 : 99) << "the values are stored when a run starts";
        ASSERT_EQ(Process() != nullptr, c.starts);
        if (c.starts) {
            EXPECT_EQ(Process()->InfoText(), c.processText);
            // A second answer while the run is open starts nothing.
            Answer(c.answer);
            EXPECT_EQ(SettingsLines(), Lines{});
        }
        // The mode is remembered even when the user declines, so mode 1 declined still gives 1;
        // without an answer it is -1.
        EXPECT_EQ(start->AnnouncedMode(), c.answer.answered ? c.answer.value : -1);
        ASSERT_TRUE(platform::DestroyWindow(start->GetSafeHwnd()));
        h.RunUntilIdle();
        EXPECT_EQ(Process(), nullptr) << "the process page goes with its start page";
        (void)SettingsLines();
    }
}

// Side starts at "Both sides", the last of its values, so one tap wraps round to "Front". That
// leaves a changed field for Cancel to discard.
TEST_F(WhiteFaderPageTest, CancelOnTheStartPageStoresAndSendsNothing)
{
    auto* start = OpenStart();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Fields().Field(2).GetValueText(), u"Both sides");
    ASSERT_TRUE(h.Tap(1006));
    EXPECT_EQ(start->Fields().Field(2).GetValueText(), u"Front");
    // A copy and not a reference, or the comparison below would compare the record with itself.
    const auto before = Record();
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(Record(), before);
}

// Covers how a report becomes text and which states end the run, for two scanner models.
TEST_F(WhiteFaderPageTest, ProgressReports)
{
    struct Case {
        std::int32_t modelFlag;
        CWhiteCalProgress report;  // speed, state, side, percent
        const char16_t* text;      // nullptr: the page closed
        bool ok;
    };
    // States 0, 1 and 2 name a step, 3 and 10 end with a text and OK, and 11 just closes the page.
    // A state, speed or side without a name leaves its place empty, as in ", 130 sheets/min,
    // back". The speed text depends on the model: 100 reads as 110 sheets/min with flag 1, where
    // 110 itself has no text.
    const Case cases[] = {
        {0, {{100, 0, 0, 10}}, u"Light, 100 sheets/min, front\t10%", false},
        {0, {{200, 2, 1, 95}}, u"White level, 200 sheets/min, back\t95%", false},
        {0, {{130, -1, 1, 0}}, u", 130 sheets/min, back\t0%", false},
        {0, {{999, 1, 7, 50}}, u"Gain, , \t50%", false},
        {1, {{100, 1, 0, 20}}, u"Gain, 110 sheets/min, front\t20%", false},
        {1, {{110, 1, 0, 20}}, u"Gain, , front\t20%", false},
        {0, {{100, 3, 0, 100}}, u"The white balance is done.", true},
        {0, {{100, 10, 0, 100}}, u"The white balance failed.", true},
        {0, {{100, 11, 0, 100}}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "model " << c.modelFlag << " state " << c.report.values[1] << " speed " << c.report.values[0]);
        // Loaded before the pages open, so the whole round runs with this model.
        h.System().ScannerModel().LoadModel(c.modelFlag);
        auto* start = OpenStart();
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(h.Tap(2004));
        // Mode -1 needs no box, so the process page opens at once.
        Answer({-1, true});
        ASSERT_NE(Process(), nullptr);
        h.SetAnswer(h.System().Values().whiteCalProgress, c.report);
        if (c.text == nullptr) {
            EXPECT_EQ(Process(), nullptr);
            EXPECT_NE(h.FindPage(CPageCfgDlgWhiteFaderStart::kDialogId), nullptr) << "the start page stays";
        } else {
            ASSERT_NE(Process(), nullptr);
            EXPECT_EQ(Process()->InfoText(), c.text);
            EXPECT_EQ(h.IsVisible(Process()->OkButton().GetSafeHwnd()), c.ok);
            if (c.ok) {
                // The process page is on top now, so this tap reaches its OK and not the one of
                // the start page.
                ASSERT_TRUE(h.Tap(2004));
                h.RunUntilIdle();
                EXPECT_EQ(h.FindPage(CPageCfgDlgWhiteFaderStart::kDialogId), nullptr) << "OK closes both pages";
            }
        }
        // After OK both pages are already gone. In the other cases the start page is still open
        // and has to go before the next round opens a new one.
        if (CPageBase* open = h.FindPage(CPageCfgDlgWhiteFaderStart::kDialogId)) {
            ASSERT_TRUE(platform::DestroyWindow(open->GetSafeHwnd()));
            h.RunUntilIdle();
        }
        (void)SettingsLines();
    }
}

// Without any report the user would be stuck on the process page, which has no Cancel; the timeout
// gives a way out.
TEST_F(WhiteFaderPageTest, WithoutReportsOkAppearsAfterAMinuteAndNothingIsSent)
{
    ASSERT_NE(OpenStart(), nullptr);
    ASSERT_TRUE(h.Tap(2004));
    Answer({-1, true});
    (void)SettingsLines();
    ASSERT_NE(Process(), nullptr);
    EXPECT_EQ(h.FindControlIn(Process()->GetSafeHwnd(), 2003), 0u) << "no Cancel";
    // Checks both sides of the limit: one step of 1000 short of the wait OK is still hidden, and
    // exactly at the wait it is visible.
    h.Advance(CPageCfgDlgWhiteFaderProcess::kReportWait - 1000);
    EXPECT_FALSE(h.IsVisible(Process()->OkButton().GetSafeHwnd()));
    h.Advance(1000);
    EXPECT_TRUE(h.IsVisible(Process()->OkButton().GetSafeHwnd()));
    EXPECT_EQ(SettingsLines(), Lines{});
}

// Each of the six values comes from its own record key and goes back to it and to its place in
// "WCALST:"; the keypads have the ranges and Clear values of their rows; speed, mode and side step
// as their clicks say.
TEST_F(WhiteFaderPageTest, EachValueHasItsKeyItsKeypadAndItsPlaceInTheStart)
{
    // Six different numbers, so that a mixed-up key shows up in a keypad or in the command; equal
    // defaults would hide it.
    Record() = {1, 2, 3, 4, 5, 6};  // WF.WFT, WF.WBK, WF.LFT, WF.LBK, WF.GFT, WF.GBK
    auto* start = OpenStart();
    ASSERT_NE(start, nullptr);
    std::vector<int> numbers;
    for (int i = 0; i < start->SubPages().Count(); ++i) {
        numbers.push_back(start->SubPages().At(i)->Number());
    }
    EXPECT_EQ(numbers, (std::vector<int>{3, 9}));
    struct Step {
        int valueId;
        std::vector<std::int32_t> values;  // after each tap
    };
    // Each field is tapped once round its whole cycle: speed and mode go from 1 to 0 and back,
    // side from 2 to 0, 1 and 2. They end where they began, so the command below still starts with
    // "1,1,2".
    for (const Step& step : {Step{1002, {0, 1}}, Step{1004, {0, 1}}, Step{1006, {0, 1, 2}}}) {
        std::vector<std::int32_t> values;
        for (std::size_t i = 0; i < step.values.size(); ++i) {
            EXPECT_TRUE(h.Tap(step.valueId));
            values.push_back(start->Fields().Field(start->Fields().RowOfValueId(UINT(step.valueId))).GetValue());
        }
        EXPECT_EQ(values, step.values) << step.valueId;
    }
    // The six values are on the second sub page, so their ids can be tapped only from here on.
    NextSubPage();
    struct Pad {
        int valueId;
        const char16_t* title;
        const char16_t* shown;
        const char16_t* info;
        const char16_t* clear;
        const char16_t* typed;
    };
    // The shown column traces the record order: light shows 3 and 4 from places 2 and 3, while the
    // white level shows 1 and 2 from places 0 and 1. The white level also has its own upper limit,
    // 300 where the others have 255.
    const Pad pads[] = {
        {1008, u"Light of the front camera", u"3", u"Allowed:\nfrom 0\nto 255", u"200", u"13"},
        {1010, u"Light of the back camera", u"4", u"Allowed:\nfrom 0\nto 255", u"200", u"14"},
        {1012, u"Gain of the front camera", u"5", u"Allowed:\nfrom 0\nto 255", u"225", u"15"},
        {1014, u"Gain of the back camera", u"6", u"Allowed:\nfrom 0\nto 255", u"225", u"16"},
        {1016, u"White level of the front camera", u"1", u"Allowed:\nfrom 0\nto 300", u"270", u"17"},
        {1018, u"White level of the back camera", u"2", u"Allowed:\nfrom 0\nto 300", u"270", u"18"},
    };
    for (const Pad& pad : pads) {
        SCOPED_TRACE(pad.valueId);
        h.AnswerModalWith(CPageKeypad::kDialogId, [&pad](CPageBase& page) {
            auto& keypad = dynamic_cast<CPageKeypadNum02&>(page);
            EXPECT_EQ(keypad.GetCaptionText(), pad.title);
            EXPECT_EQ(keypad.ValueText(), pad.shown);
            EXPECT_EQ(keypad.InfoText(), pad.info);
            EXPECT_EQ(keypad.InitialText(), pad.clear);
            // The typed numbers 13 to 18 follow the order of the command and differ from every
            // stored number, so the final checks can follow each one.
            keypad.SetValueText(pad.typed);
            keypad.EndModal(kModalOk);
        });
        EXPECT_TRUE(h.Tap(pad.valueId));
    }
    EXPECT_EQ(Record(), (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6})) << "nothing stored before a run starts";
    ASSERT_TRUE(h.Tap(2004));
    Answer({-1, true});
    // Both commands appear together because nothing was collected between the tap and the answer.
    EXPECT_EQ(SettingsLines(), (Lines{"WCALRM", "WCALST:1,1,2,13,14,15,16,17,18"}));
    // The same numbers in record order: 17 and 18, typed for the white level, land in the first
    // two places.
    EXPECT_EQ(Record(), (std::array<std::int32_t, 6>{17, 18, 13, 14, 15, 16}));
}

// Each progress report gives the scanner another minute before OK appears.
TEST_F(WhiteFaderPageTest, AReportRestartsTheWaitForTheNext)
{
    ASSERT_NE(OpenStart(), nullptr);
    ASSERT_TRUE(h.Tap(2004));
    Answer({-1, true});
    ASSERT_NE(Process(), nullptr);
    const HWND ok = Process()->OkButton().GetSafeHwnd();
    // The report comes one step before the wait is over and a second period just as long follows.
    // By then far more than one wait has passed since the start, yet OK is hidden; one more step
    // completes the wait counted from the report.
    h.Advance(CPageCfgDlgWhiteFaderProcess::kReportWait - 1000);
    h.SetAnswer(h.System().Values().whiteCalProgress, CWhiteCalProgress{{100, 1, 0, 50}});
    h.Advance(CPageCfgDlgWhiteFaderProcess::kReportWait - 1000);
    EXPECT_FALSE(h.IsVisible(ok));
    h.Advance(1000);
    EXPECT_TRUE(h.IsVisible(ok));
}

// A mode the languages and the images folder know nothing of: the box has no text and no
// picture, and confirming it still starts the run.
TEST_F(WhiteFaderPageTest, AModeWithoutTextOrPictureStillStarts)
{
    ASSERT_NE(OpenStart(), nullptr);
    ASSERT_TRUE(h.Tap(2004));
    h.AnswerModalWith(CPageCfgDlgInfoBox::kDialogId, [](CPageBase& page) {
        auto& box = dynamic_cast<CPageCfgDlgInfoBox&>(page);
        EXPECT_EQ(box.Info(), u"");
        EXPECT_FALSE(box.HasImage());
        box.EndModal(kModalOk);
    });
    // Unlike a negative mode, an unknown positive one still asks for confirmation.
    Answer({5, true});
    EXPECT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(SettingsLines(), (Lines{"WCALRM", kStart}));
    ASSERT_NE(Process(), nullptr);
    // The same text that a negative mode gets, used where a mode has none of its own.
    EXPECT_EQ(Process()->InfoText(), u"The white balance is starting.");
}

// OK pressed twice: the second answer comes while the box of the first is open and opens no
// second box; confirming the first starts one run.
TEST_F(WhiteFaderPageTest, AnAnswerWhileTheBoxIsOpenIsIgnored)
{
    ASSERT_NE(OpenStart(), nullptr);
    ASSERT_TRUE(h.Tap(2004));
    // The second answer is sent from inside the first box, which is still open because EndModal
    // comes last.
    h.AnswerModalWith(CPageCfgDlgInfoBox::kDialogId, [this](CPageBase& box) {
        Answer({0, true});
        EXPECT_EQ(h.ModalRuns().size(), 1u) << "no second box";
        EXPECT_EQ(Process(), nullptr);
        box.EndModal(kModalOk);
    });
    // Returns only after the handler above has closed the box, so the checks below see the
    // finished sequence.
    Answer({1, true});
    EXPECT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(SettingsLines(), (Lines{"WCALRM", kStart}));
    ASSERT_NE(Process(), nullptr);
    // The run keeps mode 1 of the first answer; the 0 that came in between left no trace.
    EXPECT_EQ(Process()->Mode(), 1);
}

}  // namespace
}  // namespace pagetest
