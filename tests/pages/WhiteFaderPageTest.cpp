#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/calibration/CPageCfgDlgInfoBox.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderProcess.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderStart.h"

namespace pagetest {
namespace {

const char* const kStart = "WCALST:1,1,2,200,200,225,225,270,270";

class WhiteFaderPageTest : public ConfigPageTest {
protected:
    CPageCfgDlgWhiteFaderStart* OpenStart()
    {
        const HWND window = h.Ui().Factory().Open(Cid::PageWhiteFader, h.MainWindow().Handle());
        h.RunUntilIdle();
        (void)SettingsLines();
        return dynamic_cast<CPageCfgDlgWhiteFaderStart*>(CPageBase::FindRegistered(window));
    }
    void Answer(CWhiteCalAnswer answer) { h.SetAnswer(h.System().Values().whiteCalAnswer, answer); }
    CPageCfgDlgWhiteFaderProcess* Process()
    {
        return dynamic_cast<CPageCfgDlgWhiteFaderProcess*>(h.FindPage(CPageCfgDlgWhiteFaderProcess::kDialogId));
    }
    std::array<std::int32_t, 6>& Record() { return h.System().SystemData().Record().whiteFader; }
};

TEST_F(WhiteFaderPageTest, TheScannersAnswerDecidesWhetherARunStarts)
{
    struct Case {
        const char* what;
        CWhiteCalAnswer answer;
        int boxResult;  // 0: no box expected
        const char16_t* boxText;
        bool starts;
        const char16_t* processText;
    };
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
        Record() = {270, 270, 200, 200, 225, 225};
        auto* start = OpenStart();
        ASSERT_NE(start, nullptr);
        Record()[2] = 99;  // the page shows and sends what it read at opening
        ASSERT_TRUE(h.Tap(2004));
        EXPECT_EQ(SettingsLines(), (Lines{"WCALRM"}));
        const std::size_t runs = h.ModalRuns().size();
        bool sawImage = false;
        WString boxText;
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
        EXPECT_EQ(Record()[2], c.starts ? 200 : 99) << "the values are stored when a run starts";
        ASSERT_EQ(Process() != nullptr, c.starts);
        if (c.starts) {
            EXPECT_EQ(Process()->InfoText(), c.processText);
            // A second answer while the run is open starts nothing.
            Answer(c.answer);
            EXPECT_EQ(SettingsLines(), Lines{});
        }
        EXPECT_EQ(start->AnnouncedMode(), c.answer.answered ? c.answer.value : -1);
        ASSERT_TRUE(platform::DestroyWindow(start->GetSafeHwnd()));
        h.RunUntilIdle();
        EXPECT_EQ(Process(), nullptr) << "the process page goes with its start page";
        (void)SettingsLines();
    }
}

TEST_F(WhiteFaderPageTest, CancelOnTheStartPageStoresAndSendsNothing)
{
    auto* start = OpenStart();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Fields().Field(2).GetValueText(), u"Both sides");
    ASSERT_TRUE(h.Tap(1006));
    EXPECT_EQ(start->Fields().Field(2).GetValueText(), u"Front");
    const auto before = Record();
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(Record(), before);
}

TEST_F(WhiteFaderPageTest, ProgressReports)
{
    struct Case {
        std::int32_t modelFlag;
        CWhiteCalProgress report;  // speed, state, side, percent
        const char16_t* text;      // nullptr: the page closed
        bool ok;
    };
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
        h.System().ScannerModel().LoadModel(c.modelFlag);
        auto* start = OpenStart();
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(h.Tap(2004));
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
                ASSERT_TRUE(h.Tap(2004));
                h.RunUntilIdle();
                EXPECT_EQ(h.FindPage(CPageCfgDlgWhiteFaderStart::kDialogId), nullptr) << "OK closes both pages";
            }
        }
        if (CPageBase* open = h.FindPage(CPageCfgDlgWhiteFaderStart::kDialogId)) {
            ASSERT_TRUE(platform::DestroyWindow(open->GetSafeHwnd()));
            h.RunUntilIdle();
        }
        (void)SettingsLines();
    }
}

TEST_F(WhiteFaderPageTest, WithoutReportsOkAppearsAfterAMinuteAndNothingIsSent)
{
    ASSERT_NE(OpenStart(), nullptr);
    ASSERT_TRUE(h.Tap(2004));
    Answer({-1, true});
    (void)SettingsLines();
    ASSERT_NE(Process(), nullptr);
    EXPECT_EQ(h.FindControlIn(Process()->GetSafeHwnd(), 2003), 0u) << "no Cancel";
    h.Advance(CPageCfgDlgWhiteFaderProcess::kReportWait - 1000);
    EXPECT_FALSE(h.IsVisible(Process()->OkButton().GetSafeHwnd()));
    h.Advance(1000);
    EXPECT_TRUE(h.IsVisible(Process()->OkButton().GetSafeHwnd()));
    EXPECT_EQ(SettingsLines(), Lines{});
}

// OK pressed twice: the second answer comes while the box of the first is open and opens no
// second box; confirming the first starts one run.
TEST_F(WhiteFaderPageTest, AnAnswerWhileTheBoxIsOpenIsIgnored)
{
    ASSERT_NE(OpenStart(), nullptr);
    ASSERT_TRUE(h.Tap(2004));
    h.AnswerModalWith(CPageCfgDlgInfoBox::kDialogId, [this](CPageBase& box) {
        Answer({0, true});
        EXPECT_EQ(h.ModalRuns().size(), 1u) << "no second box";
        EXPECT_EQ(Process(), nullptr);
        box.EndModal(kModalOk);
    });
    Answer({1, true});
    EXPECT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(SettingsLines(), (Lines{"WCALRM", kStart}));
    ASSERT_NE(Process(), nullptr);
    EXPECT_EQ(Process()->Mode(), 1);
}

}  // namespace
}  // namespace pagetest
