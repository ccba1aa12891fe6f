/*
 * Checks the separation page from opening to its end: the values it shows, the command lines OK
 * sends for changed fields, and the profile it writes to. Changes stay in the page until OK, so
 * the profile is compared before and after. A keypad answer is queued before the tap that opens
 * the keypad.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "core/users/CUserAccount.h"
#include "pages/feeder/CPageCfgDlgFeederSep.h"
#include "ui/controls/CPageKeypadNum02.h"

namespace pagetest {
namespace {

class FeederSepPageTest : public ConfigPageTest {};

TEST_F(FeederSepPageTest, ShowsTheProfileAndOkPushesWhatChanged)
{
    Current().m_separation = 1;
    Current().m_separationPressure = 8;
    auto* page = Open<CPageCfgDlgFeederSep>(Cid::PageSeparation);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCaptionText(), u"Separation");
    EXPECT_EQ(ValueText(1002), u"Yes");
    EXPECT_EQ(ValueText(1004), u"8");

    ASSERT_TRUE(h.Tap(1002));
    EXPECT_EQ(ValueText(1002), u"No");
    h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) {
        auto& pad = dynamic_cast<CPageKeypadNum02&>(keypad);
        EXPECT_EQ(pad.GetCaptionText(), u"Separation pressure (1 to 15)");
        EXPECT_EQ(pad.GetValue(), 8);
        pad.SetValueText(u"12");
        pad.EndModal(kModalOk);
    });
    ASSERT_TRUE(h.Tap(1004));
    h.RunUntilIdle();
    EXPECT_EQ(ValueText(1004), u"12");
    EXPECT_EQ(Current().m_separation, 1) << "nothing is written before OK";

    // Both fields were changed, so two lines are sent, the switch before the pressure.
    EXPECT_EQ(Ok(), (Lines{"WSEPA:0", "WSFORCE:12"}));
    EXPECT_EQ(Current().m_separation, 0);
    EXPECT_EQ(Current().m_separationPressure, 12);
    EXPECT_EQ(h.FindPage(CPageCfgDlgFeederSep::kDialogId), nullptr);
}

TEST_F(FeederSepPageTest, PressureNeedsTheFeatureBitAndIsWrittenBackDisabled)
{
    // With this bit set the pressure field is disabled while the switch stays usable.
    SetFeatureBits(1);
    Current().m_separationPressure = 15;
    ASSERT_NE(Open<CPageCfgDlgFeederSep>(Cid::PageSeparation), nullptr);
    EXPECT_FALSE(Enabled(1004));
    EXPECT_TRUE(Enabled(1002));
    ASSERT_TRUE(h.Tap(1002));
    // The pressure is written back with its old 15, so no line is sent for it.
    EXPECT_EQ(Ok(), (Lines{"WSEPA:0"}));
    EXPECT_EQ(Current().m_separationPressure, 15);
}

TEST_F(FeederSepPageTest, CancelWritesAndSendsNothing)
{
    // A copy by value, so the comparison at the end covers the whole profile data and not just the
    // two fields.
    const CProfileData before = Current();
    ASSERT_NE(Open<CPageCfgDlgFeederSep>(Cid::PageSeparation), nullptr);
    ASSERT_TRUE(h.Tap(1002));
    h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) {
        dynamic_cast<CPageKeypadNum02&>(keypad).SetValueText(u"3");
        // The typed 3 is dropped with the keypad; the switch tapped before is dropped by the
        // page's own Cancel.
        keypad.EndModal(kModalCancel);
    });
    ASSERT_TRUE(h.Tap(1004));
    EXPECT_EQ(ValueText(1004), u"8") << "a cancelled keypad leaves the value";
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_FALSE(Current().Differs(before));
}

// The page writes into the profile that was current at opening, found again after a profile
// selection and a service log-on that appended a pair of profiles.
TEST_F(FeederSepPageTest, OkWritesIntoTheProfileOfOpening)
{
    CProfileList& profiles = h.System().Profiles();
    // The page opened next belongs to profile 9, and the selection of 3 afterwards must not
    // redirect its OK.
    ASSERT_TRUE(profiles.SetCurrentNumber(9));  // the default user's own profile
    ASSERT_NE(Open<CPageCfgDlgFeederSep>(Cid::PageSeparation), nullptr);
    ASSERT_TRUE(h.Tap(1002));
    ASSERT_TRUE(profiles.SetCurrentNumber(3));
    const std::int32_t before = profiles.Count();
    // A log-on of an account without profiles yet: its pair is appended and the array moves.
    ASSERT_TRUE(h.System().Users().AddUser(u"Nightshift", u"", USER_TYPE_ADMINISTRATOR));
    EXPECT_EQ(h.System().LogOn(u"Nightshift", u"", u""), 1);
    h.RunUntilIdle();
    EXPECT_EQ(profiles.Count(), before + 2);
    // Fetched only after the log-on, because appending the pair moves the array and an older
    // pointer would dangle.
    const CProfile* current = profiles.GetCurrent();
    // The test proves something only when the current profile is no longer the one the page was
    // opened for.
    ASSERT_NE(current, &profiles.At(9));
    // The current profile has to equal this copy after OK, while the tapped change lands in
    // profile 9.
    const CProfileData untouched = current->Current();
    (void)Ok();
    EXPECT_FALSE(profiles.GetCurrent()->Current().Differs(untouched));
    EXPECT_EQ(profiles.At(9).Current().m_separation, 0);
    EXPECT_EQ(profiles.At(9).GetOwnerName(), u"");
}

}  // namespace
}  // namespace pagetest
