/*
 * Drives the paper calibration page through a test harness: taps go in, SetAnswer plays the
 * scanner's replies, and the command lines sent out are compared. The page asks for seven offsets
 * when it opens, lets keypads or the automatic dialog change them, and writes them back on OK,
 * closing only once the scanner confirms. Values are held as whole tenths, and the display
 * converts them to the chosen unit. Handlers for modal dialogs are registered before the tap or
 * answer that brings the dialog up.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/calibration/CPageCfgDlgCalPaper.h"
#include "pages/calibration/CPageCfgDlgCalPaperAuto.h"
#include "ui/controls/CPageKeypadNum01.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

namespace pagetest {
namespace {

// Tenths of a millimetre, except the fifth value, which is tenths of a percent. The last two sit
// on the limits of 200 and -200.
const CPaperOffsets kRead{{12, -5, 0, 0, 3, 200, -200}};

// Shared steps for the page tests. OpenPage has to run before Shown or Value, as both go through
// the page pointer that it sets.
class CalPaperPageTest : public ConfigPageTest {
protected:
    // Opens the page; the lines it sent on opening.
    Lines OpenPage()
    {
        const HWND window = h.Ui().Factory().Open(Cid::PageCalPaper, h.MainWindow().Handle());
        h.RunUntilIdle();
        page = dynamic_cast<CPageCfgDlgCalPaper*>(CPageBase::FindRegistered(window));
        // EXPECT rather than ASSERT, since a fatal GoogleTest assertion cannot be used in a
        // function that returns a value.
        EXPECT_NE(page, nullptr);
        return SettingsLines();
    }
    WString Shown(int row) { return page->Fields().Field(row).GetValueText(); }
    std::int32_t Value(int row) { return page->Fields().Field(row).GetValue(); }
    bool OkEnabled() { return h.IsEnabled(h.FindControl(2004)); }
    AnswerValues& Values() { return h.System().Values(); }

    // Borrowed from the page registry and set anew by each OpenPage.
    CPageCfgDlgCalPaper* page = nullptr;
};

TEST_F(CalPaperPageTest, ReadsTheScannersValuesAndWritesThemBackOnConfirmation)
{
    EXPECT_EQ(OpenPage(), (Lines{"RPOFFSET"}));
    EXPECT_FALSE(OkEnabled()) << "nothing to write before the scanner's values are in";
    // OK is still disabled, so the tap must have no effect, and the line check below confirms that
    // no write went out.
    ASSERT_TRUE(h.TapExpectingNothing(2004));
    EXPECT_EQ(SettingsLines(), Lines{});

    h.SetAnswer(Values().paperOffsets, kRead);
    EXPECT_TRUE(OkEnabled());
    // The stored 12 tenths show as 1.2 mm, while row 4 holds the speed correction and shows its 3
    // as 0.3 %.
    EXPECT_EQ(Shown(0), u"1.2 mm");
    EXPECT_EQ(Shown(4), u"0.3 %");
    // A second reply with other values must not replace what the operator may already be editing.
    h.SetAnswer(Values().paperOffsets, CPaperOffsets{{1, 1, 1, 1, 1, 1, 1}});
    EXPECT_EQ(Value(0), 12) << "a late answer never overwrites";

    ASSERT_TRUE(h.Tap(2004));
    EXPECT_EQ(SettingsLines(), (Lines{"WPOFFSET:12,-5,0,0,3,200,-200"}));
    // OK is locked while the write is pending, and the page stays open until the reply arrives.
    EXPECT_FALSE(OkEnabled()) << "waiting for the scanner";
    EXPECT_NE(h.FindPage(CPageCfgDlgCalPaper::kDialogId), nullptr);
    // An answer of 0 confirms the write and closes the page.
    h.SetAnswer(Values().paperOffsetsWritten, 0);
    EXPECT_EQ(h.FindPage(CPageCfgDlgCalPaper::kDialogId), nullptr);
}

// A write the scanner refuses (`silent` false) or never answers: the error box, the page and its
// values stay, and OK works again.
class CalPaperWriteTest : public CalPaperPageTest {
protected:
    // Runs the whole failure path for both kinds of failure, which differ only in how the box is
    // brought up.
    void WriteFails(bool silent)
    {
        (void)OpenPage();
        h.SetAnswer(Values().paperOffsets, kRead);
        ASSERT_TRUE(h.Tap(2004));
        EXPECT_EQ(SettingsLines(), (Lines{"WPOFFSET:12,-5,0,0,3,200,-200"}));
        // Registered before the failure happens, so that the message box is answered with OK as
        // soon as it runs.
        h.AnswerModalWithResult(kMessageBoxId, kModalOk);
        if (silent) {
            // The tap on OK already let the debounce time pass.
            const std::uint32_t settled = std::uint32_t(h.System().SystemData().Record().debounceTime) + 1;
            // The time already passed plus this step comes to kWriteAnswerWait minus 1, one tick
            // short of the timeout. The Advance(1) below reaches it exactly.
            h.Advance(CPageCfgDlgCalPaper::kWriteAnswerWait - settled - 1);
            EXPECT_TRUE(h.ModalRuns().empty()) << "no box before the wait is over";
            h.Advance(1);
        } else {
            // A non-zero answer means that the scanner refused the values.
            h.SetAnswer(Values().paperOffsetsWritten, 1);
        }
        ASSERT_EQ(h.ModalRuns().size(), 1u);
        EXPECT_EQ(h.ModalRuns().back().id, kMessageBoxId);
        EXPECT_EQ(h.ModalRuns().back().text,
                  u"The scanner did not confirm the calibration values.\nThey are still shown; try OK again.");
        ASSERT_NE(h.FindPage(CPageCfgDlgCalPaper::kDialogId), nullptr);
        // The last field still holds what was read, so the failure did not reset the values.
        EXPECT_EQ(Value(6), -200);
        EXPECT_TRUE(OkEnabled());
        // A late answer after the box changes nothing; Cancel still closes.
        h.SetAnswer(Values().paperOffsetsWritten, 0);
        EXPECT_NE(h.FindPage(CPageCfgDlgCalPaper::kDialogId), nullptr);
        // Cancel sends no command to the scanner, even after a failed write.
        EXPECT_EQ(Cancel(), Lines{});
    }
};

TEST_F(CalPaperWriteTest, ARefusedWriteShowsAnErrorAndKeepsThePage) { WriteFails(false); }
TEST_F(CalPaperWriteTest, AnUnansweredWriteShowsAnErrorAfterTenSeconds) { WriteFails(true); }

TEST_F(CalPaperPageTest, KeypadLimitsInStoredUnits)
{
    struct Case {
        std::int32_t measurement;
        int valueId;
        int subPage;
        const char16_t* info;
    };
    // The limits are 200 stored tenths either way: 20.0 mm, or 20 / 25.4 = 0.787 inches when the
    // measurement system is 1.
    const Case cases[] = {
        {0, 1002, 0, u"Allowed:\nfrom -20.0\nto 20.0"},
        {1, 1002, 0, u"Allowed:\nfrom -0.787\nto 0.787"},
        {0, 1010, 0, u"Allowed:\nfrom -20.0\nto 20.0"},
        {0, 1014, 1, u"Allowed:\nfrom -20.0\nto 20.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueId);
        h.System().SystemData().Record().measurementSystem = c.measurement;
        (void)OpenPage();
        h.SetAnswer(Values().paperOffsets, kRead);
        NextSubPage(c.subPage);
        // The handler checks the keypad and ends it with Cancel, so no value changes.
        h.AnswerModalWith(CPageKeypad::kDialogId, [&c](CPageBase& keypad) {
            EXPECT_EQ(dynamic_cast<CPageKeypadNum01&>(keypad).InfoText(), c.info);
            keypad.EndModal(kModalCancel);
        });
        ASSERT_TRUE(h.Tap(c.valueId));
        // Closing the page here lets the next case open a new one with its own measurement system.
        EXPECT_EQ(Cancel(), Lines{});
    }
}

// Each field's keypad in inches, where the offsets (tenths of a millimetre) and the speed
// correction (tenths of a percent) part: its title, the value shown, the limits and Clear.
TEST_F(CalPaperPageTest, EachFieldsKeypadHasItsTitleAndUnit)
{
    struct Case {
        int subPage;
        int valueId;
        const char16_t* title;
        const char16_t* shown;
        const char16_t* info;
        const char16_t* clear;
    };
    const char16_t* const inches = u"Allowed:\nfrom -0.787\nto 0.787";
    // In inches an offset of 12 tenths is 1.2 / 25.4 = 0.047, and -5 gives -0.020. The speed
    // correction is a percentage, so it keeps 0.3 and its limits of 20.0. Clear follows the unit's
    // decimals, 0.000 against 0.0.
    const Case cases[] = {
        {0, 1002, u"Offset of the front image across", u"0.047", inches, u"0.000"},
        {0, 1004, u"Offset of the front image along", u"-0.020", inches, u"0.000"},
        {0, 1006, u"Offset of the back image across", u"0.028", inches, u"0.000"},
        {0, 1008, u"Offset of the back image along", u"-0.035", inches, u"0.000"},
        {0, 1010, u"Speed correction", u"0.3", u"Allowed:\nfrom -20.0\nto 20.0", u"0.0"},
        {1, 1012, u"Offset of the imprinter", u"0.787", inches, u"0.000"},
        {1, 1014, u"Offset of the endorser", u"-0.787", inches, u"0.000"},
    };
    h.System().SystemData().Record().measurementSystem = 1;
    (void)OpenPage();
    std::vector<int> numbers;
    for (int i = 0; i < page->SubPages().Count(); ++i) {
        numbers.push_back(page->SubPages().At(i)->Number());
    }
    EXPECT_EQ(numbers, (std::vector<int>{8, 5}));
    // Seven different values, so a keypad wired to the wrong field would show the wrong number.
    h.SetAnswer(Values().paperOffsets, CPaperOffsets{{12, -5, 7, -9, 3, 200, -200}});
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueId);
        // NextSubPage takes a number of steps forward, not a target. The difference is 1 when 1012
        // follows 1010 and 0 for the other cases, which requires the cases to be sorted by
        // sub-page.
        NextSubPage(c.subPage - shown);
        shown = c.subPage;
        h.AnswerModalWith(CPageKeypad::kDialogId, [&c](CPageBase& base) {
            auto& keypad = dynamic_cast<CPageKeypadNum01&>(base);
            EXPECT_EQ(keypad.GetCaptionText(), c.title);
            EXPECT_EQ(keypad.ValueText(), c.shown);
            EXPECT_EQ(keypad.InfoText(), c.info);
            EXPECT_EQ(keypad.InitialText(), c.clear);
            keypad.EndModal(kModalCancel);
        });
        EXPECT_TRUE(h.Tap(c.valueId));
    }
    EXPECT_EQ(Cancel(), Lines{});
}

TEST_F(CalPaperPageTest, TheAutomaticCalibrationOnModelAOnly)
{
    (void)OpenPage();
    EXPECT_TRUE(page->HasAutomatic());
    ASSERT_TRUE(h.Tap(2003));
    h.RunUntilIdle();
    // The model changes between two openings, and the page opened afterwards has neither the
    // automatic function nor its button.
    h.System().ScannerModel().LoadModel(1);
    (void)OpenPage();
    EXPECT_FALSE(page->HasAutomatic());
    EXPECT_EQ(h.FindControl(CPageCfgDlgCalPaper::kAutomaticId), 0u);
}

TEST_F(CalPaperPageTest, AutomaticPassesGiveMeansForTheFirstFiveFields)
{
    (void)OpenPage();
    h.SetAnswer(Values().paperOffsets, kRead);
    // Cancel leaves the fields; OK takes the means into fields 1 to 5.
    for (const int result : {kModalCancel, kModalOk}) {
        h.AnswerModalWith(CPageCfgDlgCalPaperAuto::kDialogId, [this, result](CPageBase& base) {
            auto& automatic = dynamic_cast<CPageCfgDlgCalPaperAuto&>(base);
            // OK in the dialog is locked until a pass has counted, as there is no mean to take
            // over before that.
            EXPECT_FALSE(h.IsEnabled(h.FindControl(2004)));
            // The quality starts at 10 on both openings, so passes from the cancelled round do not
            // carry over.
            EXPECT_EQ(automatic.Quality(), 10);
            const HWND scan = h.FindControl(CPageCfgDlgCalPaperAuto::kScanId);
            ASSERT_TRUE(h.TapWindow(scan));
            EXPECT_EQ(h.TakeLines(), (Lines{"PAGECAL"}));
            // The button is locked while a pass is under way, which prevents a second request
            // before the result.
            EXPECT_FALSE(h.IsEnabled(scan));
            // The leading 0 marks a good pass, and the five numbers after it are the measured
            // values for fields 1 to 5.
            h.SetAnswer(h.System().Values().paperCalResult, CPaperCalResult{{0, 20, 30, 40, 50, 6}});
            EXPECT_EQ(automatic.Quality(), 23);
            EXPECT_TRUE(h.IsEnabled(scan));
            ASSERT_TRUE(h.TapWindow(scan));
            h.SetAnswer(h.System().Values().paperCalResult, CPaperCalResult{{0, 20, 30, 40, 50, 6}});
            EXPECT_EQ(automatic.Quality(), 44);
            EXPECT_EQ(automatic.Analysis().ValueButton().Progress(), 44);
            // A failed pass counts for nothing but lets the operator try again.
            ASSERT_TRUE(h.TapWindow(scan));
            // The leading 1 marks the pass as failed. Had its 90s been counted, there would be
            // three samples and the means would shift.
            h.SetAnswer(h.System().Values().paperCalResult, CPaperCalResult{{1, 90, 90, 90, 90, 90}});
            EXPECT_EQ(automatic.Samples().Count(), 2u);
            EXPECT_EQ(automatic.Quality(), 44);
            EXPECT_TRUE(h.IsEnabled(scan));
            // A pass request the scanner refused, or never answered, frees the button too.
            for (const std::int32_t answer : {2, -1}) {
                ASSERT_TRUE(h.TapWindow(scan));
                EXPECT_FALSE(h.IsEnabled(scan));
                // This answers the request itself, not the measurement, so no result follows and
                // the button must be freed here.
                h.SetAnswer(h.System().Values().paperCalAnswer, answer);
                EXPECT_TRUE(h.IsEnabled(scan)) << answer;
            }
            (void)h.TakeLines();
            EXPECT_TRUE(h.IsEnabled(h.FindControl(2004)));
            base.EndModal(result);
        });
        ASSERT_TRUE(h.Tap(CPageCfgDlgCalPaper::kAutomaticId));
        // Two identical passes have the pass itself as their mean, so OK yields 20, 30, 40, 50, 6.
        // The last two fields are not measured and keep 200 and -200.
        const std::vector<std::int32_t> expected = result == kModalOk
                                                       ? std::vector<std::int32_t>{20, 30, 40, 50, 6, 200, -200}
                                                       : std::vector<std::int32_t>{12, -5, 0, 0, 3, 200, -200};
        std::vector<std::int32_t> values;
        for (int row = 0; row < 7; ++row) {
            values.push_back(Value(row));
        }
        EXPECT_EQ(values, expected);
    }
}

// The quality bar fills from the left in the colour of its step (one pass 23: step 3, two
// identical 44: step 6, three 100: step 12), and the rest keeps the plain look.
TEST_F(CalPaperPageTest, TheQualityBarFillsInTheColourOfItsStep)
{
    (void)OpenPage();
    h.SetAnswer(Values().paperOffsets, kRead);
    std::vector<platform::Pixel> fills;
    platform::Pixel plain = 0;
    h.AnswerModalWith(CPageCfgDlgCalPaperAuto::kDialogId, [&](CPageBase& base) {
        auto& automatic = dynamic_cast<CPageCfgDlgCalPaperAuto&>(base);
        RECT bar{};
        ASSERT_TRUE(platform::GetWindowRect(automatic.Analysis().ValueButton().GetSafeHwnd(), bar));
        const int y = (bar.top + bar.bottom) / 2;
        for (const int quality : {23, 44, 100}) {
            // The same result is delivered three times without tapping the scan button, and the
            // third identical pass lifts the quality to 100.
            h.SetAnswer(h.System().Values().paperCalResult, CPaperCalResult{{0, 20, 30, 40, 50, 6}});
            ASSERT_EQ(automatic.Quality(), quality);
            // Six pixels from the left edge lies in the filled part even at the lowest quality of
            // 23.
            fills.push_back(h.PixelAt(bar.left + 6, y));
            // At 100 the fill reaches the right edge too, so the plain colour is taken only from
            // the earlier passes.
            if (quality < 100) {
                plain = h.PixelAt(bar.right - 6, y);
            }
        }
        (void)h.Screenshot("quality-bar");
        base.EndModal(kModalCancel);
    });
    ASSERT_TRUE(h.Tap(CPageCfgDlgCalPaper::kAutomaticId));
    // A failed ASSERT in the handler leaves only the handler, so the count is checked here before
    // the three entries are indexed.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_NE(fills[0], fills[1]);
    EXPECT_NE(fills[1], fills[2]);
    EXPECT_NE(fills[0], fills[2]);
    for (const platform::Pixel fill : fills) {
        EXPECT_NE(fill, plain) << "the filled part shows";
    }
}

}  // namespace
}  // namespace pagetest
