// The service pages end to end against the simulator: the hardware listing and its writes, the
// sensors' requests and looks, the component test's information lines and the scan test mode,
// through the program's own links.

#include "e2e/PagesAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/service/CPageCfgDlgHardwareConfig.h"
#include "pages/service/CPageCfgDlgSensors.h"
#include "pages/service/CPageCfgDlgTestModeComponent.h"
#include "pages/service/CPageCfgDlgTestModeScan.h"
#include "support/ListEntryTexts.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypadNum02.h"
#include "ui/pages/CPageListbox.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CPageMain.h"

#include <algorithm>
#include <chrono>

namespace e2e {
namespace {

class ServicePagesEndToEnd : public PagesAgainstSim {
protected:
    void StartService(PanelLink link, int pair, const std::function<void(SimScannerModel&)>& scanner = {})
    {
        ASSERT_NO_FATAL_FAILURE(StartPanel(link, pair, scanner));
        ASSERT_EQ(h().System().LogOnService(), 1);
        h().RunUntilIdle();
        m_cursor = m_sim.PanelFrameCount();
    }
    template <class Page>
    bool Shown()
    {
        Page* page = Find<Page>();
        return page != nullptr && h().IsVisible(page->GetSafeHwnd());
    }
    std::vector<std::u16string> Rows() { return testsupport::EntryTexts(Find<CPageCfgDlgHardwareConfig>()->List()); }
    void EditRow(int row, const char16_t* type)
    {
        Find<CPageCfgDlgHardwareConfig>()->List().SetSelection(row);
        h().RunUntilIdle();
        h().AnswerModalWith(CPageKeypad::kDialogId, [type](CPageBase& shown) {
            auto& keypad = dynamic_cast<CPageKeypadNum02&>(shown);
            keypad.SetValueText(type);
            keypad.EndModal(kModalOk);
        });
        ASSERT_TRUE(h().Tap(CPageCfgDlgHardwareConfig::kEditButtonId));
        h().RunUntilIdle();
    }
};

TEST_F(ServicePagesEndToEnd, HardwareListingOverUdpAndItsWrites)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Udp, 140, [](SimScannerModel& m) {
        m.hardware = {{1, 0, 1, 1, "Imprinter"}, {4, 1, 4, 8, "Pockets"}};
    }));
    const std::size_t first = m_sim.PanelFrameCount();
    OpenPage(Cid::PageHardwareConfig);
    ASSERT_NE(Find<CPageCfgDlgHardwareConfig>(), nullptr);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgHardwareConfig>(); })) << "the listing never closed";
    EXPECT_EQ(Sent(first, "HWCTEXT"), (Lines{"HWCTEXT:0", "HWCTEXT:1", "HWCTEXT:2"}));
    EXPECT_EQ(h().Ui().WaitNesting(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"UDP Protocol\t1", u"Disable button last state\t0",
                                                   u"Button debounce time\t50", u"Imprinter\t1", u"Pockets\t4"}));

    // A changed entry is written back, the debounce time stays on the panel.
    EditRow(4, u"6");
    EditRow(2, u"80");
    const std::size_t ok = m_sim.PanelFrameCount();
    m_cursor = ok;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("NOSCAN:"));
    EXPECT_EQ(Sent(ok, "WHWC"), Lines{"WHWC:1,6"});
    EXPECT_EQ(h().System().SystemData().Record().debounceTime, 80u);
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

// "UDP Protocol" from 0 to 1 on a model-A panel: the entry goes out on the serial line it was
// read from, then the switch, and later commands go out on UDP.
TEST_F(ServicePagesEndToEnd, ProtocolSwitchSendsTheEntriesFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Serial, 141));
    CScannerSim udp;
    std::string error;
    ASSERT_TRUE(udp.StartUdp({m_pair.scanner, m_pair.panel, kScannerUdpPort}, error)) << error;
    OpenPage(Cid::PageHardwareConfig);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgHardwareConfig>(); }));
    EXPECT_EQ(Rows().size(), 6u) << "the simulator's three entries";
    EditRow(0, u"1");
    EditRow(3, u"0");
    const std::size_t ok = m_sim.PanelFrameCount();
    m_cursor = ok;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("WHWC:0,0")) << "on the serial line";
    EXPECT_EQ(h().System().CurrentLinkMode(), LinkMode::Udp);
    std::size_t cursor = 0;
    EXPECT_TRUE(udp.WaitForPanelText("NOSCAN:", cursor, kGenerousMs)) << "the closing push goes out on UDP";
    EXPECT_EQ(Sent(ok, "NOSCAN"), Lines{}) << "nothing after the switch on the serial line";
    udp.Stop();
}

// However the listing ends, the page is shown with each entry once.
TEST_F(ServicePagesEndToEnd, HardwareListingThatCannotCompleteIsShownAnyway)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Udp, 142));

    // Withheld: the link closes the listing at the request's time-out.
    m_sim.Misbehave("HWCTEXT", SimMisbehaviour{});
    OpenPage(Cid::PageHardwareConfig);
    ASSERT_TRUE(PanelSends("HWCTEXT:0"));
    EXPECT_FALSE(Shown<CPageCfgDlgHardwareConfig>());
    h().Advance(1100);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgHardwareConfig>(); }));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(h().Ui().WaitNesting(), 0);
    ASSERT_TRUE(h().Tap(2003));
    h().RunUntilIdle();

    // Late: the page shows what came before the time-out; the chain that follows the late answer
    // (every entry again and a second closing element) changes nothing.
    m_sim.BehaveNormally();
    m_sim.Misbehave("HWCTEXT", {SimMisbehaviourKind::Late, 1500, 1});
    m_cursor = m_sim.PanelFrameCount();
    OpenPage(Cid::PageHardwareConfig);
    ASSERT_TRUE(PanelSends("HWCTEXT:0"));
    h().Advance(1100);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgHardwareConfig>(); }));
    ASSERT_TRUE(PanelSends("HWCTEXT:3")) << "the late chain ran to its end";
    h().RunUntilIdle();
    EXPECT_EQ(Rows().size(), 3u) << "no row twice";
    EXPECT_EQ(h().Ui().WaitNesting(), 0);
    ASSERT_TRUE(h().Tap(2003));
    h().RunUntilIdle();
}

TEST_F(ServicePagesEndToEnd, LongHardwareListingStopsAtItsCap)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Udp, 143, [](SimScannerModel& m) {
        m.hardware.clear();
        for (int i = 0; i < 5000; ++i) {
            m.hardware.push_back({i, 0, 0, 100000, "Entry " + std::to_string(i)});
        }
    }));
    OpenPage(Cid::PageHardwareConfig);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgHardwareConfig>(); }, 60000));
    EXPECT_EQ(Rows().size(), 4099u) << "the three panel items and 4,096 entries";
    EXPECT_EQ(Rows().back(), u"Entry 4095\t4095");
}

TEST_F(ServicePagesEndToEnd, SensorsFollowTheSimulatorsAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Udp, 144, [](SimScannerModel& m) {
        m.featureBits = 1;
        // On the wire in the scanner's order: feeder values 5, 4, 3, 2, 1, 10, 6, 7, 8, 9 and rear
        // values 1, 2, 3, 4, 6, 5.
        m.answers["FSENSOR5"] = "0,4,0,1,2,6,1,2,4,10,1";
        m.answers["RSENSOR"] = "0,32,0,0,2,0,12";
    }));
    ASSERT_EQ(h().System().FeatureBits() & 1, 1);
    OpenPage(Cid::PageSensors);
    auto* page = Find<CPageCfgDlgSensors>();
    ASSERT_NE(page, nullptr);
    h().Advance(CPageCfgDlgSensors::kPollPeriod);
    ASSERT_TRUE(PanelSends("FSENSOR5"));
    ASSERT_TRUE(PanelSends("RSENSOR"));
    ASSERT_TRUE(h().RunUntil([page] { return page->Button(1030).GetText() == u"12"; }));
    EXPECT_EQ(page->Button(1001).CellOffset(), 9);
    EXPECT_EQ(page->Button(1002).CellOffset(), 6);
    EXPECT_EQ(page->Button(1003).CellOffset(), 3);
    EXPECT_EQ(page->Button(1004).CellOffset(), 0);
    EXPECT_EQ(page->Button(1010).CellOffset(), 3);
    EXPECT_EQ(page->Button(1012).CellOffset(), 3);
    EXPECT_EQ(page->Button(1029).CellOffset(), 3);
    EXPECT_FALSE(h().IsVisible(page->Button(1031).GetSafeHwnd()));
    (void)h().Screenshot("sensors-against-the-simulator");
    ASSERT_TRUE(h().Tap(2003));
    h().RunUntilIdle();
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

TEST_F(ServicePagesEndToEnd, ComponentTestListsRunsAndTakesInformationLinesOnlyWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Udp, 145));
    const std::size_t first = m_sim.PanelFrameCount();
    OpenPage(Cid::PageTestComponent);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgTestModeComponent>(); }));
    EXPECT_EQ(Sent(first, "TMCTEXT"), (Lines{"TMCTEXT:0", "TMCTEXT:1", "TMCTEXT:2", "TMCTEXT:3"}));
    auto* page = Find<CPageCfgDlgTestModeComponent>();
    EXPECT_EQ(page->ModeField().Count(), 3);

    h().AnswerModalWith(kFieldListDialogId, [](CPageBase& shown) {
        (void)dynamic_cast<CPageListbox&>(shown).List().SelectValue(2);
        shown.EndModal(kModalOk);
    });
    ASSERT_TRUE(h().Tap(1002));
    ASSERT_TRUE(h().Tap(CPageCfgDlgTestModeComponent::kStartId));
    ASSERT_TRUE(PanelSends("WTMC:2"));

    const std::optional<SimFrame> open = m_sim.Request("TMCITEXT:1,{7}running");
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->Number(1), 0);
    ASSERT_TRUE(h().RunUntil([page] { return page->Lines()[1] == u"running"; }));
    EXPECT_EQ(page->InfoLabel().GetText(), u"\nrunning\n\n\n\n\n\n");

    ASSERT_TRUE(h().Tap(2003));
    ASSERT_TRUE(PanelSends("WTMC:0"));
    const std::optional<SimFrame> closed = m_sim.Request("TMCITEXT:1,{4}late");
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->Number(1), 503);
}

TEST_F(ServicePagesEndToEnd, ScanTestReturnsToTheReportedMode)
{
    ASSERT_NO_FATAL_FAILURE(StartService(PanelLink::Udp, 146, [](SimScannerModel& m) {
        m.answers["RTMS"] = "0,1";
        m.scanTests = {"Off", "Black reference", "White reference"};
    }));
    const std::size_t first = m_sim.PanelFrameCount();
    OpenPage(Cid::PageTestScan);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgTestModeScan>(); }));
    EXPECT_EQ(Sent(first, "RTMS"), Lines{"RTMS"});
    EXPECT_EQ(Sent(first, "TMSTEXT:0"), Lines{"TMSTEXT:0"});
    ASSERT_TRUE(h().RunUntil([this] { return Find<CPageCfgDlgTestModeScan>()->ReportedMode() == 1; }));
    EXPECT_EQ(Find<CPageCfgDlgTestModeScan>()->ModeField().GetValueText(), u"Black reference");
    h().AnswerModalWith(kFieldListDialogId, [](CPageBase& shown) {
        (void)dynamic_cast<CPageListbox&>(shown).List().SelectValue(2);
        shown.EndModal(kModalOk);
    });
    ASSERT_TRUE(h().Tap(1002));
    ASSERT_TRUE(h().Tap(2003));
    ASSERT_TRUE(PanelSends("WTMS:1"));

    // Withheld "RTMS": Cancel returns to mode 0.
    m_sim.Misbehave("RTMS", SimMisbehaviour{});
    OpenPage(Cid::PageTestScan);
    ASSERT_TRUE(PanelSends("RTMS"));
    h().Advance(1100);
    ASSERT_TRUE(h().RunUntil([this] { return Shown<CPageCfgDlgTestModeScan>(); }));
    ASSERT_TRUE(h().Tap(2003));
    ASSERT_TRUE(PanelSends("WTMS:0"));
}

// A silent scanner on the panel's own clock: the sensors page keeps at most two of its requests
// in the link's ring while it is open (a full ring would refuse every command of the program),
// and after it closes at most two of them are still ahead of an operator's command.
TEST(ServicePagesSilentLink, SensorsPageNeverFillsTheRing)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 147), [](SimScannerModel& m) { m.featureBits = 1; }}, error))
        << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    ASSERT_EQ(panel.System().LogOnService(), 1);
    // The log-on queues the profile's settings. They leave the ring before the page opens, and
    // the scanning lock that the opening sends has left it before the ring is watched, so every
    // request the ring holds from then on is the page's.
    const CRequestQueue& ring = panel.System().Link().Udp().Engine().Ring();
    ASSERT_TRUE(panel.Loop().PumpUntil([&ring] { return ring.IsEmpty(); })) << "the log-on's settings stay queued";
    panel.Sim().Misbehave("FSENSOR5", SimMisbehaviour{});
    panel.Sim().Misbehave("RSENSOR", SimMisbehaviour{});
    const std::size_t opened = panel.Sim().PanelFrameCount();
    const HWND window =
        panel.Ui().Factory().Open(Cid::PageSensors, panel.MainWindow().Screen(kScreenIdle)->GetSafeHwnd());
    ASSERT_NE(window, HWND(0));
    std::size_t locked = opened;
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return panel.Sim().WaitForPanelText("NOSCAN:", locked, 0).has_value(); }))
        << "the opening's scanning lock";

    std::size_t most = 0;
    panel.Loop().PumpUntil(
        [&] {
            most = std::max(most, ring.Count());
            return false;
        },
        10000);
    EXPECT_LE(most, 2u) << "requests waiting in the ring";
    std::size_t requests = 0;
    for (const std::string& text : PanelTexts(panel.Sim(), opened)) {
        requests += text == "FSENSOR5" || text == "RSENSOR" ? 1 : 0;
    }
    EXPECT_GE(requests, 4u) << "the page kept asking";

    // Closed: an operator command follows at most the two requests still on their way.
    const std::size_t closed = panel.Sim().PanelFrameCount();
    ASSERT_TRUE(platform::DestroyWindow(window));
    panel.Loop().Pump();
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(panel.System().Send("SBUTTON:1"));
    std::size_t cursor = closed;
    ASSERT_TRUE(
        panel.Loop().PumpUntil([&] { return panel.Sim().WaitForPanelText("SBUTTON:1", cursor, 0).has_value(); }));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    std::size_t ahead = 0;
    for (const std::string& text : PanelTexts(panel.Sim(), closed)) {
        if (text == "SBUTTON:1") {
            break;
        }
        ahead += text == "FSENSOR5" || text == "RSENSOR" ? 1 : 0;
    }
    EXPECT_LE(ahead, 2u);
    ::testing::Test::RecordProperty("command_wait_ms", std::to_string(waited.count()));
}

}  // namespace
}  // namespace e2e
