// The double-paper settings end to end over UDP (model B): OK on the page pushes what changed to
// the simulator, and a restart that saved no profile pushes the profile's stored values again.

#include "e2e/PagesAgainstSim.h"

#include "core/ContentIds.h"
#include "pages/feeder/CPageCfgDlgFeederDP.h"

namespace e2e {
namespace {

// The stored double-paper values of the default profile without the two extra sensors: left,
// middle and right on, error 0, sound 0, detection 1, sensitivity 0, minimal length 0, area
// mode 0, boundary 100.
constexpr const char* kStored = "WDFEED:1,1,1,0,0,1,0,0,0,100";

using FeederEndToEnd = PagesAgainstSim;

TEST_F(FeederEndToEnd, OkPushesTheChangeAndARestartWithoutASavePushesTheStoredValues)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 122));
    EXPECT_EQ(FullPushLines("WDFEED"), Lines{kStored});
    ASSERT_EQ(h().System().LogOnService(), 1);

    OpenPage(Cid::PageDoublePaper);
    ASSERT_NE(h().FindPage(2523), nullptr);
    ASSERT_TRUE(h().Tap(1004));  // ".Error": 0 -> 1
    ASSERT_TRUE(h().Tap(1006));  // ".Sound": No -> Yes
    (void)h().Screenshot("double-paper");
    const std::size_t beforeOk = m_sim.PanelFrameCount();
    m_cursor = beforeOk;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("NOSCAN:"));  // the push ends with the report of the closed dialog
    EXPECT_EQ(h().FindPage(2523), nullptr);
    EXPECT_EQ(SettingsSent(beforeOk), (Lines{"WDFEED:1,1,1,1,1,1,0,0,0,100"}));

    ASSERT_NO_FATAL_FAILURE(RestartPanel());
    EXPECT_EQ(FullPushLines("WDFEED"), Lines{kStored}) << "the change was never saved";
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

}  // namespace
}  // namespace e2e
