/*
 * Drives SendSettings on a started system and compares the command lines that come out with
 * expected text. A push in the ChangedOnly scope sends what differs from the values last sent, so
 * the usual path is: start, make ready, push once to fill that memory, change something, push
 * again and compare. Lines pile up until TakeLines drains them, and a forgotten drain would mix
 * old lines into the next comparison. Beyond full transcripts and single changes, the cases cover
 * limits on values, masks, the scanning lock and lines the sender refused.
 */
#include "core/SystemFixture.h"

#include <functional>

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;

class SettingsPushTest : public SystemTest {
protected:
    // Started, on model A or B, with the scanner's feature bits and clip-detection value, ready.
    void StartReady(std::int32_t modelFlag = 0, std::int32_t featureBits = 0, std::int32_t clip = 0)
    {
        // The order matters: the system has to be started before its values can be set, and the
        // values have to stand before MakeReady and the first push read them. Lines sent on the
        // way to ready are dropped, so that a test sees its own pushes.
        Start();
        System().SystemData().Record().modelFlag = modelFlag;
        // The model is loaded from the same flag that went into the record, so the two cannot
        // disagree about which model is connected.
        System().ScannerModel().LoadModel(modelFlag);
        System().Values().words.featureBits.store(featureBits);
        System().Values().clipDetection.Set(clip);
        MakeReady();
        (void)TakeLines();
    }
    // The first push (everything), then nothing remembered of it.
    void PushEverything()
    {
        // ChangedOnly is enough for a full push here, because nothing has been sent yet and so
        // every value counts as changed.
        System().SendSettings(PushScope::ChangedOnly);
        (void)TakeLines();
    }
    // Returns whatever has collected since the last drain, not just the lines of this push. Drain
    // first when something before it may have sent lines.
    Lines Push()
    {
        System().SendSettings(PushScope::ChangedOnly);
        return TakeLines();
    }
};

// The file name spells out the row's inputs: model flag 1, bits 3 and clip 1 belong to
// SettingsPush_B_bits3_clip1.txt. Keep both in step when adding a row.
struct GoldenRow {
    const char* fixture;
    std::int32_t modelFlag;
    std::int32_t featureBits;
    std::int32_t clip;
};

class SettingsPushGoldenTest : public SettingsPushTest, public ::testing::WithParamInterface<GoldenRow> {};

TEST_P(SettingsPushGoldenTest, FirstPushAfterTheExchangeSendsTheGoldenTranscript)
{
    const GoldenRow& row = GetParam();
    StartReady(row.modelFlag, row.featureBits, row.clip);
    EXPECT_EQ(Push(), ReadFixtureLines(row.fixture));
    // The first push also moves the link state on to 2.
    EXPECT_EQ(System().Values().linkState.Read(), 2);
    // Nothing changed: the next push sends nothing; "SENDALL" sends it all again.
    EXPECT_EQ(Push(), Lines{});
    // Must give the same transcript as the first push, which shows that the scope ignores the
    // remembered values and changes none of them.
    System().SendSettings(PushScope::Everything);
    EXPECT_EQ(TakeLines(), ReadFixtureLines(row.fixture));
}

// Six of the twelve combinations of two models, three feature settings and two clip values. Each
// model meets each feature setting once, with the clip value alternating. A new row needs its
// fixture file.
INSTANTIATE_TEST_SUITE_P(DefaultProfile, SettingsPushGoldenTest,
                         ::testing::Values(GoldenRow{"SettingsPush_A_bits0_clip0.txt", 0, 0, 0},
                                           GoldenRow{"SettingsPush_A_bits1_clip1.txt", 0, 1, 1},
                                           GoldenRow{"SettingsPush_A_bits3_clip0.txt", 0, 3, 0},
                                           GoldenRow{"SettingsPush_B_bits0_clip1.txt", 1, 0, 1},
                                           GoldenRow{"SettingsPush_B_bits1_clip0.txt", 1, 1, 0},
                                           GoldenRow{"SettingsPush_B_bits3_clip1.txt", 1, 3, 1}));

TEST_F(SettingsPushTest, LinkStateZeroSendsNothingAndRefreshesOnlyWhenAsked)
{
    Start();
    CRecordingButton button(4027);
    System().RegisterButton(1, &button);
    // 7 is a mark: as long as it is still there, no refresh has touched the button.
    button.m_check = 7;
    System().SendSettings(PushScope::Everything);
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_EQ(button.m_check, 7);
    System().SendSettings(PushScope::ChangedOnly, ButtonRefresh::Always);
    EXPECT_EQ(TakeLines(), Lines{});
    EXPECT_EQ(button.m_check, 1);  // separation is on
    EXPECT_EQ(System().Values().linkState.Read(), 0);
    // The button lives on this function's stack while the system outlives it, so it has to be
    // unregistered before the test returns.
    System().UnregisterButton(1);
}

// The change gets the system as well as the profile, because the speed limit and the scanner name
// are not profile fields. An empty expectation means that the change must send nothing.
struct ChangeRow {
    const char* name;
    std::int32_t featureBits;
    std::int32_t clip;
    std::function<void(CSystem&, CProfileData&)> change;
    Lines expected;
};

// The inputs decide which commands are possible. Feature bit 1 replaces the ten values of WDFEED
// with the twelve of WDFEED5, which carries five sensors instead of three; feature bit 2 allows
// WSFORCE; clip value 1 allows the WSTAPON and WSTAPLE lines.
TEST_F(SettingsPushTest, OneChangedFieldSendsExactlyItsLines)
{
    const ChangeRow rows[] = {
        {"speed", 0, 0, [](CSystem&, CProfileData& p) { p.m_speed = 160; }, {"WDPM:160"}},
        {"speed below the model's lowest", 0, 0, [](CSystem&, CProfileData& p) { p.m_speed = 60; }, {}},
        {"speed above the reported limit",
         0,
         0,
         [](CSystem& s, CProfileData& p) {
             // The lower of the two wins: 200 is asked for, 130 is the limit, so 130 is sent.
             s.SetSpeedLimit(130);
             p.m_speed = 200;
         },
         {"WDPM:130"}},
        {"feeder mode", 0, 0, [](CSystem&, CProfileData& p) { p.m_feederMode = 3; }, {"WMODUS:3"}},
        {"feeder mode 7 with motor version 1", 0, 0, [](CSystem&, CProfileData& p) { p.m_feederMode = 7; }, {}},
        {"double-paper error",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_dpError = 2; },
         {"WDFEED:1,1,1,2,0,1,0,0,0,100"}},
        {"double-paper error, twelve values",
         1,
         0,
         [](CSystem&, CProfileData& p) { p.m_dpError = 2; },
         {"WDFEED5:1,1,1,1,1,2,0,1,0,0,0,100"}},
        {"double-paper detection off",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_doublePaper = 0; },
         {"WDFEED:0,0,0,0,0,1,0,0,0,100"}},
        {"a sensor while detection is off",
         0,
         0,
         [](CSystem&, CProfileData& p) {
             // With detection off the sensor places are sent as 0 whatever the profile holds, but
             // the error value still goes out: 0,0,0 and then 1.
             p.m_doublePaper = 0;
             p.m_dpError = 1;
             p.m_dpSensorLeft = 0;
         },
         {"WDFEED:0,0,0,1,0,1,0,0,0,100"}},
        // Any of the twelve values sends the command, also one the ten-value form leaves out.
        {"left-middle sensor on the ten-value command",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_dpSensorLeftMiddle = 0; },
         {"WDFEED:1,1,1,0,0,1,0,0,0,100"}},
        {"length detection 1", 0, 0, [](CSystem&, CProfileData& p) { p.m_dpLengthDetection = 1; }, {"WDFLEN:50"}},
        {"length detection 2", 0, 0, [](CSystem&, CProfileData& p) { p.m_dpLengthDetection = 2; }, {}},
        {"separation", 0, 0, [](CSystem&, CProfileData& p) { p.m_separation = 0; }, {"WSEPA:0"}},
        {"separation force without the feature",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_separationPressure = 3; },
         {}},
        {"separation force", 2, 0, [](CSystem&, CProfileData& p) { p.m_separationPressure = 3; }, {"WSFORCE:3"}},
        {"pre-feed", 0, 0, [](CSystem&, CProfileData& p) { p.m_preFeed = 0; }, {"WPFEED:0"}},
        {"extended feed", 0, 0, [](CSystem&, CProfileData& p) { p.m_extendedFeed = 1; }, {"WEFEED:1"}},
        {"auto lift", 0, 0, [](CSystem&, CProfileData& p) { p.m_autoLift = 1; }, {"WALIFT:1"}},
        {"auto down", 0, 0, [](CSystem&, CProfileData& p) { p.m_autoDown = 0; }, {"WDFDOWN:0"}},
        {"re-feed", 0, 0, [](CSystem&, CProfileData& p) { p.m_reFeed = 1; }, {"EXTLIFT:1"}},
        {"soft feed", 0, 0, [](CSystem&, CProfileData& p) { p.m_softFeed = 1; }, {"WFSOFT:1"}},
        {"reload time on model A", 0, 0, [](CSystem&, CProfileData& p) { p.m_reloadTime = 3000; }, {}},
        {"paper clip without detection", 0, 0, [](CSystem&, CProfileData& p) { p.m_paperClip = 0; }, {}},
        {"paper clip", 0, 1, [](CSystem&, CProfileData& p) { p.m_paperClip = 0; }, {"WSTAPON:0"}},
        {"paper-clip sensitivity",
         0,
         1,
         [](CSystem&, CProfileData& p) { p.m_paperClipSensitivity = 3; },
         {"WSTAPLE:1,1,1,1,3"}},
        {"shutter all to the rear",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_shutter[ProfileBlock::Mode] = 1; },
         {"WSHUTTER:127,0,0,0,0,0", "WSHLEN:0,0,0", "WSHDFUP:0"}},
        {"shutter double paper",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_shutter[ProfileBlock::DoublePaper] = 1; },
         {"WSHUTTER:0,0,0,0,0,0", "WSHLEN:0,0,0", "WSHDFUP:1"}},
        {"shutter mode 3 sends no WSHUTTER",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_shutter[ProfileBlock::Mode] = 3; },
         {"WSHLEN:0,0,0", "WSHDFUP:0"}},
        {"sort run",
         0,
         0,
         [](CSystem&, CProfileData& p) { p.m_sort[ProfileBlock::Mode] = 1; },
         {"WSORT:127,0,0,0,0,0", "WSOLEN:0,0,0", "WSODFUP:0"}},
        {"patch functions",
         0,
         0,
         [](CSystem&, CProfileData& p) {
             // The places in the command do not follow the array: index 4 goes first, index 0
             // third and index 5 last, which gives 3,0,1,0,0,5.
             p.m_patch[4] = 3;  // "PE.6"
             p.m_patch[5] = 5;  // "PE.T"
             p.m_patch[0] = 1;  // "PE.1"
         },
         {"WPATCH:3,0,1,0,0,5"}},
        {"scanner name",
         0,
         0,
         [](CSystem& s, CProfileData&) { s.SystemData().Record().SetScannerName(u"Line 7"); },
         {"WSNAME:{6}Line 7"}},
    };
    for (const ChangeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh root and a new first push, so no change from an earlier row
        // can leak into the next comparison.
        FreshRoot();
        StartReady(0, row.featureBits, row.clip);
        PushEverything();
        row.change(System(), Profile());
        EXPECT_EQ(Push(), row.expected);
    }
}

TEST_F(SettingsPushTest, MotorVersionOneLimitsFeederModeSeven)
{
    Start();
    Profile().m_feederMode = 7;
    MakeReady();
    const Lines lines = Push();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "WMODUS:5");
    // The limited mode is written back to the profile, not just sent. That is why 7 has to be set
    // again below before motor version 2 can be tried.
    EXPECT_EQ(Profile().m_feederMode, 5);
    // With motor version 2 the mode stays.
    System().SetMotorVersion(2);
    Profile().m_feederMode = 7;
    EXPECT_EQ(Push(), Lines{"WMODUS:7"});
}

TEST_F(SettingsPushTest, ShutterMasksAndLengthsOfModeTwo)
{
    StartReady();
    PushEverything();
    auto& shutter = Profile().m_shutter;
    shutter[ProfileBlock::Mode] = 2;
    // The low half holds the side and the high half the function. The first number of WSHUTTER is
    // the mask of sheets going to the rear, and the next five are one mask for each function.
    // Patch1 has bit 8, so it appears in the side mask and under function 2; PatchT has bit 1 and,
    // going to the top, appears under function 3 alone.
    shutter[ProfileBlock::Patch1] = (2 << 16) | 1;  // to the rear, function 2
    shutter[ProfileBlock::PatchT] = (3 << 16) | 0;  // to the top, function 3
    shutter[ProfileBlock::LengthMode] = 2;
    shutter[ProfileBlock::LengthLimitMode] = 1;
    shutter[ProfileBlock::MinLength] = 155;
    shutter[ProfileBlock::MaxLength] = 399;
    // Lengths are sent in tenths, rounded down: 155 becomes 15 and 399 becomes 39.
    EXPECT_EQ(Push(), (Lines{"WSHUTTER:8,0,8,1,0,0", "WSHLEN:15,39,1", "WSHDFUP:0"}));

    // Without the limit mode the short limit is 0; ordinary sheets to the rear join the side mask.
    shutter[ProfileBlock::LengthLimitMode] = 0;
    shutter[ProfileBlock::BT] = 1;
    // BT adds bit 64 to the side mask: 8 + 64 = 72. It has no function, so the other masks stay as
    // they were.
    EXPECT_EQ(Push(), (Lines{"WSHUTTER:72,0,8,1,0,0", "WSHLEN:0,39,1", "WSHDFUP:0"}));
}

TEST_F(SettingsPushTest, PatchFunctionAboveFiveIsSentAsNoneAndLoggedOncePerPush)
{
    StartReady();
    PushEverything();
    auto& shutter = Profile().m_shutter;
    shutter[ProfileBlock::Mode] = 2;
    shutter[ProfileBlock::Patch1] = (7 << 16) | 1;
    // The high half is 0xFFFF, which reads as -1 after a signed shift and as 65535 after an
    // unsigned one. Either way it must be sent as no function. The low half is 0, so the side mask
    // keeps just Patch1's 8.
    shutter[ProfileBlock::Patch2] = static_cast<std::int32_t>(0xFFFF0000u);
    auto& sort = Profile().m_sort;
    sort[ProfileBlock::Mode] = 2;
    sort[ProfileBlock::Patch4] = (6 << 16);
    EXPECT_EQ(Push(), (Lines{"WSHUTTER:8,0,0,0,0,0", "WSHLEN:0,0,0", "WSHDFUP:0", "WSORT:0,0,0,0,0,0", "WSOLEN:0,0,0",
                             "WSODFUP:0"}));
    int notes = 0;
    for (const std::string& line : LogLines()) {
        notes += line.find("patch function above 5") != std::string::npos ? 1 : 0;
    }
    // Three functions are out of range, spread over the shutter and the sort run, yet the whole
    // push may log one note.
    EXPECT_EQ(notes, 1);
}

TEST_F(SettingsPushTest, NamesAreCutToSixteenBytes)
{
    StartReady();
    ASSERT_TRUE(System().Users().AddUser(u"Abcdefghijklmnopqrs", u"pw", USER_TYPE_USER));
    ASSERT_EQ(System().Users().LogOn(u"Abcdefghijklmnopqrs", u"pw"), LOGON_OK);
    System().SystemData().Record().SetScannerName(u"Scanner-0123456789");
    const Lines lines = Push();
    ASSERT_GE(lines.size(), 2u);
    // The number in braces is the length after the cut, 16 here. The two names are the last lines
    // of a full push, user before scanner, so they are found from the end.
    EXPECT_EQ(lines[lines.size() - 2], "WUNAME:{16}Abcdefghijklmnop");
    EXPECT_EQ(lines.back(), "WSNAME:{16}Scanner-01234567");
}

TEST_F(SettingsPushTest, ScanningLockFollowsMenusDialogsAndLogOn)
{
    StartReady();
    ASSERT_TRUE(System().Users().AddUser(u"Anna", u"pw", USER_TYPE_USER));
    System().Users().SetEnabled(true);
    ASSERT_EQ(System().Users().LogOn(u"Anna", u"pw"), LOGON_OK);
    // A push after a log-on carries other lines too, so this keeps the lock lines alone. Passing 0
    // to rfind matches at the start of the line.
    const auto lockLines = [&](const Lines& lines) {
        Lines locks;
        for (const std::string& line : lines) {
            if (line.rfind("NOSCAN:", 0) == 0) {
                locks.push_back(line);
            }
        }
        return locks;
    };
    EXPECT_EQ(lockLines(Push()), Lines{"NOSCAN:0"});
    // CountModalPage pushes by itself, with 1 for a page that opens and 0 for one that closes. The
    // lock value is 1 for a required log-on, 2 for a menu, 3 for a dialog and 0 for none, and when
    // several apply the log-on goes before the menu and the menu before the dialog.
    System().CountModalPage(kModalMenu, 1);
    EXPECT_EQ(TakeLines(), Lines{"NOSCAN:2"});
    System().CountModalPage(kModalDialog, 1);  // the menu wins
    EXPECT_EQ(TakeLines(), Lines{});
    System().CountModalPage(kModalMenu, 0);
    EXPECT_EQ(TakeLines(), Lines{"NOSCAN:3"});
    System().CountModalPage(kModalDialog, 0);
    EXPECT_EQ(TakeLines(), Lines{"NOSCAN:0"});
    System().CountModalPage(kModalDialog, 0);  // never below 0, no push
    EXPECT_EQ(System().OpenDialogs(), 0);
    EXPECT_EQ(TakeLines(), Lines{});

    // The default user with user management on: a log-on is required, whatever is open.
    ASSERT_EQ(System().Users().LogOff(), LOGOFF_OK);
    EXPECT_EQ(lockLines(Push()), Lines{"NOSCAN:1"});
    System().CountModalPage(kModalMenu, 1);
    System().CountModalPage(kModalDialog, 1);
    System().CountModalPage(kModalMenu, 0);
    // A dialog is still counted as open here, but the lock stays at 1 throughout, so there is
    // nothing new to send.
    EXPECT_EQ(TakeLines(), Lines{});
}

TEST_F(SettingsPushTest, ALineTheFullRingRefusedIsSentByTheNextPush)
{
    StartReady();
    m_sender.SetRefusing(true);
    System().SendSettings(PushScope::ChangedOnly);
    // The link state moves on even though each line was refused, so it does not tell whether the
    // settings arrived.
    EXPECT_EQ(System().Values().linkState.Read(), 2);
    m_sender.SetRefusing(false);
    // Every line of the first push went nowhere: the next push sends them all, zeros included.
    EXPECT_EQ(Push(), ReadFixtureLines("SettingsPush_A_bits0_clip0.txt"));
    EXPECT_EQ(Push(), Lines{});

    Profile().m_speed = 160;
    m_sender.SetRefusing(true);
    (void)Push();
    m_sender.SetRefusing(false);
    EXPECT_EQ(Push(), Lines{"WDPM:160"});
    // A value changed back after a refused line is still sent.
    Profile().m_speed = 100;
    m_sender.SetRefusing(true);
    (void)Push();
    m_sender.SetRefusing(false);
    Profile().m_speed = 160;
    // The last line that got through was also WDPM:160, then 100 was refused. Had the refusal
    // simply kept 160 as the remembered value, this push would send nothing; a refused line has to
    // leave its value marked as unsent.
    EXPECT_EQ(Push(), Lines{"WDPM:160"});
}

}  // namespace
