// The shutter settings, the sort run and the profile edit end to end over UDP (model B): what the
// pages put on the wire, the scanner's length limits on the page, and one sort page per sort that
// the scanner accepted, none for the answer to a stop.

#include "e2e/PagesAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/profiles/CPageCfgDlgProfile.h"
#include "pages/profiles/CPageCfgDlgProfileEx.h"
#include "pages/shutter/CPageCfgDlgShutter.h"
#include "pages/shutter/CPageCfgDlgSortProcess.h"
#include "ui/pages/CPageListbox.h"

namespace e2e {
namespace {

class ShutterAndSortEndToEnd : public PagesAgainstSim {
protected:
    int SortPages()
    {
        int count = 0;
        for (const pagetest::StackEntry& entry : h().PageStack()) {
            count += entry.id == CPageCfgDlgSortProcess::kDialogId ? 1 : 0;
        }
        return count;
    }
    // The simulator's answers to "SORT" so far.
    std::size_t SortAnswers() const
    {
        std::size_t count = 0;
        for (const SimTranscriptEntry& entry : m_sim.Transcript()) {
            count += entry.direction == SimDirection::ToPanel && entry.text.find("sort:0") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Waits until the simulator has accepted one more "SORT" than `before`.
    void Accepted(std::size_t before)
    {
        ASSERT_TRUE(h().RunUntil([&] { return SortAnswers() > before; })) << "no \"sort:0\"";
    }
    // The operator's "Sort" tile: "SORT" goes out; the simulator accepts it.
    void StartSort()
    {
        const std::size_t answers = SortAnswers();
        OpenPage(Cid::SortRun);
        ASSERT_NO_FATAL_FAILURE(Accepted(answers));
    }
    // Everything the link threads posted before the scanner's next report has been handled: the
    // report's state shows once the main window has taken the posts queued ahead of it.
    void Settle()
    {
        for (const std::int32_t state : {2, 1}) {
            ASSERT_TRUE(m_sim.Send("PSTATUS:" + std::to_string(state)));
            ASSERT_TRUE(h().RunUntil([&] { return h().System().StateShown() == state; }));
        }
    }
    // Everything the panel queued so far has reached the simulator: the link sends in order, so a
    // request queued now arrives after it.
    void Drain()
    {
        m_cursor = m_sim.PanelFrameCount();
        ASSERT_TRUE(h().System().Send("RSXLEN"));
        ASSERT_TRUE(PanelSends("RSXLEN"));
    }
    CPageCfgDlgSortProcess* SortPage()
    {
        return Find<CPageCfgDlgSortProcess>();
    }
};

TEST_F(ShutterAndSortEndToEnd, ShutterOkPushesTheBlockAndTheScannerSetsTheLengthLimits)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 130));
    ASSERT_EQ(h().System().LogOnService(), 1);
    m_cursor = m_sim.PanelFrameCount();
    OpenPage(Cid::PageShutter);
    auto* page = Find<CPageCfgDlgShutter>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PanelSends("RSXLEN"));
    ASSERT_TRUE(h().RunUntil([&] { return page->MaximumLength() == 4500; })) << "the scanner's 50 to 450 mm";
    EXPECT_EQ(page->MinimumLength(), 500);

    ASSERT_TRUE(h().Tap(1002));
    ASSERT_TRUE(h().Tap(1002));  // sort
    ASSERT_TRUE(h().Tap(2005));
    ASSERT_TRUE(h().Tap(1008));  // patch 1 to the rear
    ASSERT_TRUE(h().Tap(2005));
    h().AnswerModalWith(2502, [](CPageBase& list) {
        (void)dynamic_cast<CPageListbox&>(list).List().SelectValue(3);  // from here on to the top
        list.EndModal(kModalOk);
    });
    ASSERT_TRUE(h().Tap(1020));
    const std::size_t beforeOk = m_sim.PanelFrameCount();
    m_cursor = beforeOk;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("NOSCAN:"));
    // Sort mode with patch 1 to the rear and its function; the short documents off with the
    // lengths raised to the scanner's minimum.
    EXPECT_EQ(SettingsSent(beforeOk), (Lines{"WSHUTTER:8,0,0,8,0,0", "WSHLEN:0,0,0", "WSHDFUP:0"}));
    const auto& block = h().System().CurrentProfile()->Current().m_shutter;
    EXPECT_EQ(block[ProfileBlock::Patch1], CPageCfgDlgShutter::PatchWord(1, 3));
    EXPECT_EQ(block[ProfileBlock::MaxLength], 500);
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

TEST_F(ShutterAndSortEndToEnd, OneSortPagePerAcceptedSortAndNoneForTheStop)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 131));
    ASSERT_EQ(h().System().LogOnService(), 1);
    ASSERT_NO_FATAL_FAILURE(StartSort());
    ASSERT_TRUE(h().RunUntil([&] { return SortPage() != nullptr; })) << "\"sort:0\" opens the page";
    ASSERT_TRUE(m_sim.Send("SORTPR:3,120,7"));
    ASSERT_TRUE(h().RunUntil([&] { return SortPage()->TopText() == u"Sheets to the top\t120"; }));
    EXPECT_EQ(SortPage()->RearText(), u"Sheets to the rear\t7");
    ASSERT_TRUE(m_sim.Send("SORTPR:0,130,9"));
    ASSERT_TRUE(h().RunUntil([&] { return h().IsVisible(h().FindControl(2004)); })) << "OK after the end";
    EXPECT_EQ(SortPage()->TopText(), u"Sheets to the top\t130");
    EXPECT_FALSE(h().IsVisible(h().FindControl(2003)));

    ASSERT_NO_FATAL_FAILURE(StartSort());  // a second start while the page is open
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(SortPages(), 1);
    ASSERT_TRUE(h().Tap(2004));
    h().RunUntilIdle();
    EXPECT_EQ(SortPages(), 0);

    ASSERT_NO_FATAL_FAILURE(StartSort());
    ASSERT_TRUE(h().RunUntil([&] { return SortPage() != nullptr; }));
    const std::size_t answers = SortAnswers();
    ASSERT_TRUE(h().Tap(2003));  // Cancel while running stops the sort
    ASSERT_NO_FATAL_FAILURE(Accepted(answers));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(SortPages(), 0) << "the stop's answer opens no page";

    h().Advance(2000);
    ASSERT_NO_FATAL_FAILURE(StartSort());
    ASSERT_TRUE(h().RunUntil([&] { return SortPage() != nullptr; })) << "a later start opens one again";
    EXPECT_EQ(SortPages(), 1);
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

TEST_F(ShutterAndSortEndToEnd, AnEditCommittedPushesOnlyWhatChanged)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 132));
    ASSERT_EQ(h().System().LogOnService(), 1);
    ASSERT_NO_FATAL_FAILURE(Drain());  // the log-on's own push
    h().System().Profiles().GetProfile(1)->Current().m_preFeed = 0;  // profile 1 differs only there
    OpenPage(Cid::PageProfiles);
    ASSERT_NE(h().FindPage(CPageCfgDlgProfile::kDialogId), nullptr);
    ASSERT_EQ(h().System().Profiles().GetCurrentNumber(), 0);
    h().AnswerModalWith(CPageCfgDlgProfileEx::kDialogId, [this](CPageBase& edit) {
        h().AnswerModalWithTap(2518, 2009);  // the copy page starts with profile 1
        ASSERT_TRUE(h().Tap(CPageCfgDlgProfileEx::kCopyId));
        edit.EndModal(kModalOk);
    });
    const std::size_t before = m_sim.PanelFrameCount();
    m_cursor = before;
    ASSERT_TRUE(h().Tap(CPageCfgDlgProfile::kEditId));
    ASSERT_TRUE(PanelSends("WPFEED:"));
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("NOSCAN:"));
    EXPECT_EQ(SettingsSent(before), (Lines{"WPFEED:0"}));
    EXPECT_EQ(h().System().CurrentProfile()->Committed().m_preFeed, 0);
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

}  // namespace
}  // namespace e2e
