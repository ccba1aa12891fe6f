// The double-paper settings end to end over UDP (model B): OK on the page pushes what changed to
// the simulator, and a restart that saved no profile pushes the profile's stored values again.

#include "e2e/PagesAgainstSim.h"

#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "core/users/CUserAccount.h"
#include "pages/feeder/CPageCfgDlgFeederDP.h"

namespace e2e {
namespace {

// The double-paper values of the default profile without the two extra sensors: left, middle
// and right on, error 0, sound 0, detection 1, sensitivity 0, minimal length 0, area mode 0,
// boundary 100.
constexpr const char* kDefaults = "WDFEED:1,1,1,0,0,1,0,0,0,100";

using FeederEndToEnd = PagesAgainstSim;

// The profile is saved with the sound on (as the profile page saves it); the page then switches
// the reaction to "ask", which OK pushes but nothing saves: after the restart the scanner gets
// the saved values again.
TEST_F(FeederEndToEnd, OkPushesTheChangeAndARestartWithoutASavePushesTheStoredValues)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 122));
    EXPECT_EQ(FullPushLines("WDFEED"), Lines{kDefaults});
    CProfileList& profiles = h().System().Profiles();
    const std::int32_t number = profiles.GetCurrent()->GetNumber();
    profiles.GetCurrent()->Current().m_dpSound = 1;
    ASSERT_TRUE(profiles.GetCurrent()->Save());
    ASSERT_EQ(h().System().LogOnService(), 1);
    h().RunUntilIdle();
    ASSERT_EQ(profiles.GetCurrent()->GetNumber(), number);

    OpenPage(Cid::PageDoublePaper);
    ASSERT_NE(h().FindPage(2523), nullptr);
    ASSERT_TRUE(h().Tap(1004));  // ".Error": 0 -> 1
    (void)h().Screenshot("double-paper");
    const std::size_t beforeOk = m_sim.PanelFrameCount();
    m_cursor = beforeOk;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("NOSCAN:"));  // the push ends with the report of the closed dialog
    EXPECT_EQ(h().FindPage(2523), nullptr);
    EXPECT_EQ(SettingsSent(beforeOk), (Lines{"WDFEED:1,1,1,1,1,1,0,0,0,100"}));

    ASSERT_NO_FATAL_FAILURE(RestartPanel());
    ASSERT_EQ(h().System().Profiles().GetCurrent()->GetNumber(), number);
    EXPECT_EQ(FullPushLines("WDFEED"), Lines{"WDFEED:1,1,1,0,1,1,0,0,0,100"})
        << "the saved sound, without the reaction that was never saved";
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

// While the page is open the scanner selects another profile ("WPROF"), an account without
// profiles yet logs on (its pair is appended, the array of profiles moves) and the scanner logs
// the service account on again ("Z_SERVICE"): OK writes into the profile of opening, found
// again, and leaves the new current profile alone, so nothing goes out now.
TEST_F(FeederEndToEnd, OkAfterProfileSelectionAndLogOnsWritesTheProfileOfOpening)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel(PanelLink::Udp, 123));
    CSystem& system = h().System();
    CProfileList& profiles = system.Profiles();
    ASSERT_EQ(system.LogOnService(), 1);
    h().RunUntilIdle();
    ASSERT_TRUE(profiles.SetCurrentNumber(8));  // the service account's own first profile
    const WString owner = profiles.GetCurrent()->GetOwnerName();

    OpenPage(Cid::PageDoublePaper);
    ASSERT_NE(h().FindPage(2523), nullptr);
    ASSERT_TRUE(h().Tap(1006));  // ".Sound": No -> Yes

    ASSERT_TRUE(m_sim.Request("WPROF:3").has_value());
    ASSERT_TRUE(h().RunUntil([&] { return profiles.GetCurrent()->GetNumber() == 2; }));
    const std::int32_t count = profiles.Count();
    ASSERT_TRUE(system.Users().AddUser(u"Nightshift", u"", USER_TYPE_ADMINISTRATOR));
    ASSERT_EQ(system.LogOn(u"Nightshift", u"", u""), 1);
    h().RunUntilIdle();
    EXPECT_EQ(profiles.Count(), count + 2) << "the new account's pair was appended";
    ASSERT_TRUE(m_sim.Request("Z_SERVICE").has_value());
    ASSERT_TRUE(h().RunUntil([&] { return system.Users().GetCurrentAccount().GetType() == USER_TYPE_SERVICE; }));
    ASSERT_NE(h().FindPage(2523), nullptr) << "the page is still open";
    const CProfileData current = profiles.GetCurrent()->Current();
    EXPECT_EQ(current.m_dpSound, 0);

    const std::size_t beforeOk = m_sim.PanelFrameCount();
    m_cursor = beforeOk;
    ASSERT_TRUE(h().Tap(2004));
    ASSERT_TRUE(PanelSends("NOSCAN:"));
    for (const std::string& line : SettingsSent(beforeOk)) {
        EXPECT_FALSE(line.starts_with("WDFEED")) << "the current profile did not change";
    }
    EXPECT_FALSE(profiles.GetCurrent()->Current().Differs(current));
    const CProfile* edited = nullptr;
    for (std::int32_t i = 0; i < profiles.Count(); ++i) {
        if (profiles.At(i).GetNumber() == 8 && profiles.At(i).GetOwnerName() == owner) {
            edited = &profiles.At(i);
        }
    }
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->Current().m_dpSound, 1);
    EXPECT_EQ(m_sim.Violations(), Lines{});
}

}  // namespace
}  // namespace e2e
