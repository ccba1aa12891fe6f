// The ink levels against the simulator on both links: the scanner's drop counters reach the ink
// page and the error list, and the page's resets go out on the wire, set the scanner's counters
// and come back as full cartridges.

#include "e2e/PanelAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/system/CPageCfgDlgInkLevel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace e2e;

namespace {

using Lines = std::vector<std::string>;

// The page's button `id` clicked, as the button tells its page.
void Click(HWND page, UINT id) { (void)platform::SendMessage(page, WM_COMMAND, MakeWParam(id, BN_CLICKED), 0); }

CPageCfgDlgInkLevel* OpenInkPage(CPanelAgainstSim& panel)
{
    const HWND window = panel.Ui().Factory().Open(Cid::PageInkLevel, panel.MainWindow().GetSafeHwnd());
    panel.Loop().Pump();
    return dynamic_cast<CPageCfgDlgInkLevel*>(CPageBase::FindRegistered(window));
}

// The ink lines the panel sent from `first` on.
Lines InkLines(const CScannerSim& sim, std::size_t first)
{
    Lines lines;
    for (const std::string& text : PanelTexts(sim, first)) {
        if (text.starts_with("WINK") || text.starts_with("RINK")) {
            lines.push_back(text);
        }
    }
    return lines;
}

TEST(EndToEndInkLevels, ThePageFollowsTheScannersDropCountersAndItsResetsReachTheScanner)
{
    struct Row {
        PanelLink link;
        int pair;
    };
    for (const Row row : {Row{PanelLink::Udp, 60}, Row{PanelLink::Serial, 61}}) {
        SCOPED_TRACE(LinkName(row.link));
        CPanelAgainstSim panel;
        std::string error;
        // Of 80,000,000 drops: a quarter of the imprinter's used, 95 % of the endorser's.
        ASSERT_TRUE(panel.Start({row.link, PairOf(77, row.pair),
                                 [](SimScannerModel& m) {
                                     m.inkUsed = {20000000, 76000000};
                                 }},
                                error))
            << error;
        ASSERT_TRUE(panel.CompleteStartUp());
        CSystem& system = panel.System();
        CScannerSim& sim = panel.Sim();

        // The scanner asks for everything, the ink counters among it.
        std::thread scanner([&sim] { (void)sim.Request("SENDALL"); });
        const bool read = panel.Loop().PumpUntil([&] { return system.InkLevel(0) == 75 && system.InkLevel(1) == 5; });
        scanner.join();
        ASSERT_TRUE(read);
        EXPECT_EQ(system.ErrorList().Count(), 1) << "the endorser's warning";

        CPageCfgDlgInkLevel* page = OpenInkPage(panel);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->LevelDisplay(0).GetText(), u"75%");
        EXPECT_EQ(page->LevelDisplay(1).GetText(), u"5%");
        EXPECT_EQ(page->LevelDisplay(1).Progress(), 20);

        const std::size_t first = sim.PanelFrameCount();
        const HWND window = page->GetSafeHwnd();
        Click(window, CPageCfgDlgInkLevel::kResetId);
        Click(window, CPageCfgDlgInkLevel::kResetId + 3);
        Click(window, kOkButtonId);
        const bool full = panel.Loop().PumpUntil(
            [&] { return system.InkLevel(0) == 100 && system.InkLevel(1) == 100 && InkLines(sim, first).size() >= 4; });
        EXPECT_TRUE(full);
        EXPECT_EQ(InkLines(sim, first), (Lines{"WINK:0,0", "WINK:1,0", "RINK:0", "RINK:1"}));
        EXPECT_EQ(system.ErrorList().Count(), 0) << "a full cartridge resolves the warning";

        page = OpenInkPage(panel);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->LevelDisplay(0).GetText(), u"100%");
        EXPECT_EQ(page->LevelDisplay(1).GetText(), u"100%");
        Click(page->GetSafeHwnd(), kCancelButtonId);
        panel.Loop().Pump();
        EXPECT_TRUE(sim.Violations().empty());
    }
}

}  // namespace
