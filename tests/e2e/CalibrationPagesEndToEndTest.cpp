// The paper calibration over the serial line of model A and the white balance over UDP of
// model B, end to end against the simulator: what the scanner answers shows on the pages, and
// what the operator confirms goes on the wire.

#include "e2e/PagesAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/calibration/CPageCfgDlgCalPaper.h"
#include "pages/calibration/CPageCfgDlgCalPaperAuto.h"
#include "pages/calibration/CPageCfgDlgInfoBox.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderProcess.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderStart.h"
#include "platform/sync/CEvent.h"
#include "platform/text/Encoding.h"

namespace e2e {
namespace {

class CalibrationEndToEnd : public PagesAgainstSim {
protected:
    CPageCfgDlgCalPaper* CalPaper()
    {
        return Find<CPageCfgDlgCalPaper>();
    }
    CPageCfgDlgWhiteFaderStart* WhiteFaderStart()
    {
        return Find<CPageCfgDlgWhiteFaderStart>();
    }
    CPageCfgDlgWhiteFaderProcess* WhiteFaderProcess()
    {
        return Find<CPageCfgDlgWhiteFaderProcess>();
    }
    bool OkEnabled() { return h().IsEnabled(h().FindControl(2004)); }
};

// Model A: the scanner's offsets fill the page, three measured passes give their means and the
// quality, and OK writes the means with the imprinter and endorser offsets the scanner sent.
TEST_F(CalibrationEndToEnd, ModelAReadsMeasuresAndWritesThePaperOffsetsOverTheSerialLine)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Serial, 120,
                                       [](SimScannerModel& m) { m.answers["RPOFFSET"] = "0,12,-5,0,0,3,200,-200"; }));
    ASSERT_EQ(h().System().LogOnService(), 1);
    m_cursor = m_sim.PanelFrameCount();
    OpenPage(Cid::PageCalPaper);
    ASSERT_NE(CalPaper(), nullptr);
    ASSERT_TRUE(PanelSends("RPOFFSET"));
    ASSERT_TRUE(h().RunUntil([this] { return OkEnabled(); })) << "the scanner's values did not arrive";
    CFieldTable& fields = CalPaper()->Fields();
    EXPECT_EQ(fields.Field(0).GetValueText(), u"1.2 mm");
    EXPECT_EQ(fields.Field(1).GetValueText(), u"-0.5 mm");
    EXPECT_EQ(fields.Field(4).GetValueText(), u"0.3 %");
    EXPECT_EQ(fields.Field(6).GetValue(), -200);
    EXPECT_TRUE(CalPaper()->HasAutomatic());

    // Three passes; FrontX spreads by 10 around 20: D = 100 + 0 + 100, so the quality is
    // 90 e^(2 ln(13/18)) + 10.5 = 57.4, shown as 57 with the third colour step.
    h().AnswerModalWith(CPageCfgDlgCalPaperAuto::kDialogId, [this](CPageBase& base) {
        auto& automatic = dynamic_cast<CPageCfgDlgCalPaperAuto&>(base);
        EXPECT_FALSE(OkEnabled());
        for (const char* pass : {"PCALRES:0,10,-5,0,0,3", "PCALRES:0,20,-5,0,0,3", "PCALRES:0,30,-5,0,0,3"}) {
            SCOPED_TRACE(pass);
            const std::size_t samples = automatic.Samples().Count();
            ASSERT_TRUE(h().TapWindow(automatic.ScanButton().GetSafeHwnd()));
            ASSERT_TRUE(PanelSends("PAGECAL"));
            ASSERT_TRUE(m_sim.Send(pass));
            ASSERT_TRUE(h().RunUntil([&] { return automatic.Samples().Count() == samples + 1; }));
            ASSERT_TRUE(PanelSends("pcalres:0"));
        }
        EXPECT_EQ(automatic.Quality(), 57);
        EXPECT_EQ(automatic.Analysis().ValueButton().Progress(), 57);
        EXPECT_TRUE(OkEnabled());
        (void)h().Screenshot("automatic-calibration");
        ASSERT_TRUE(h().Tap(2004));
    });
    ASSERT_TRUE(h().Tap(CPageCfgDlgCalPaper::kAutomaticId));
    ASSERT_EQ(h().ModalRuns().size(), 1u);
    EXPECT_EQ(h().ModalRuns().back().result, kModalOk);

    const std::size_t beforeOk = m_sim.PanelFrameCount();
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("WPOFFSET:"));
    EXPECT_EQ(SettingsSent(beforeOk), (Lines{"WPOFFSET:20,-5,0,0,3,200,-200"}));
    ASSERT_TRUE(h().RunUntil([this] { return CalPaper() == nullptr; })) << "the scanner's confirmation closes it";
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

// Model B: the scanner's announced mode opens the instruction box, its progress reports move the
// text, and its result shows OK; a request the scanner never answers starts no run.
TEST_F(CalibrationEndToEnd, ModelBRunsTheWhiteBalanceOverUdpAndAnUnansweredRequestStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 121, [](SimScannerModel& m) { m.answers["WCALRM"] = "0,1"; }));
    ASSERT_EQ(h().System().LogOnService(), 1);
    OpenPage(Cid::PageWhiteFader);
    ASSERT_NE(WhiteFaderStart(), nullptr);

    // Mode 1: the box, then the run.
    WString boxText;
    bool boxImage = false;
    h().AnswerModalWith(CPageCfgDlgInfoBox::kDialogId, [&](CPageBase& page) {
        boxText = dynamic_cast<CPageCfgDlgInfoBox&>(page).Info();
        boxImage = dynamic_cast<CPageCfgDlgInfoBox&>(page).HasImage();
        ASSERT_TRUE(h().Tap(2004));
    });
    m_cursor = m_sim.PanelFrameCount();
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("WCALRM"));
    ASSERT_TRUE(PanelSends("WCALST:"));
    EXPECT_EQ(boxText, u"Take all paper out of the scanner.\nPress OK to start.");
    EXPECT_TRUE(boxImage);
    EXPECT_EQ(Sent(0, "WCALST"), (Lines{"WCALST:1,1,2,200,200,225,225,270,270"}));
    ASSERT_NE(WhiteFaderProcess(), nullptr);
    EXPECT_EQ(WhiteFaderProcess()->InfoText(), u"The built-in white is being measured.");

    // Progress (model B names speed 100 "110"), then the result.
    ASSERT_TRUE(m_sim.Send("WCALPR:100,1,0,40"));
    ASSERT_TRUE(h().RunUntil([this] { return WhiteFaderProcess()->InfoText() == u"Gain, 110 sheets/min, front\t40%"; }))
        << platform::WideToUtf8(WhiteFaderProcess()->InfoText());
    EXPECT_FALSE(h().IsVisible(WhiteFaderProcess()->OkButton().GetSafeHwnd()));
    (void)h().Screenshot("white-balance-progress");
    ASSERT_TRUE(m_sim.Send("WCALPR:130,3,1,100"));
    ASSERT_TRUE(h().RunUntil([this] { return h().IsVisible(WhiteFaderProcess()->OkButton().GetSafeHwnd()); }));
    EXPECT_EQ(WhiteFaderProcess()->InfoText(), u"The white balance is done.");
    ASSERT_TRUE(h().Tap(2004));
    h().RunUntilIdle();
    EXPECT_EQ(WhiteFaderStart(), nullptr) << "OK closes both pages";
    EXPECT_EQ(m_sim.Violations(), Lines{});

    // Withheld: the request times out on the panel's clock and nothing follows; closing the page
    // then puts its report on the wire behind anything the page had sent.
    OpenPage(Cid::PageWhiteFader);
    ASSERT_NE(WhiteFaderStart(), nullptr);
    m_sim.Misbehave("WCALRM", SimMisbehaviour{});
    platform::CEvent answered{platform::EventReset::Manual};
    ASSERT_TRUE(h().System().Values().whiteCalAnswer.SubscribeEvent(&answered, true));
    const std::size_t runs = h().ModalRuns().size();
    const std::size_t withheld = m_sim.PanelFrameCount();
    m_cursor = withheld;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("WCALRM"));
    h().Advance(1500);
    ASSERT_TRUE(h().RunUntil([&] { return answered.Wait(0) == platform::WaitStatus::Signalled; }))
        << "the request did not time out";
    h().RunUntilIdle();
    (void)h().System().Values().whiteCalAnswer.UnsubscribeEvent(&answered);
    EXPECT_EQ(h().ModalRuns().size(), runs) << "no box";
    EXPECT_EQ(WhiteFaderProcess(), nullptr);
    EXPECT_EQ(WhiteFaderStart()->AnnouncedMode(), -1);
    ASSERT_TRUE(h().Tap(2003));
    ASSERT_TRUE(PanelSends("NOSCAN:"));
    for (const std::string& text : PanelTexts(m_sim, withheld)) {
        EXPECT_FALSE(text.starts_with("WCALST")) << "a run started without an answer";
    }
    // The panel's clock was moved past the time-out, the simulator's was not: it sees the next
    // request as too early, and nothing else.
    for (const std::string& violation : m_sim.Violations()) {
        EXPECT_NE(violation.find("after WCALRM, which was neither answered nor timed out"), std::string::npos)
            << violation;
    }
}

}  // namespace
}  // namespace e2e
