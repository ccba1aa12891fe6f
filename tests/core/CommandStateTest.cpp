/*
 * Checks the state word the system gives for a command id, and what a refresh passes on to
 * registered buttons. The first test walks a table: for each row it makes a fresh root, starts the
 * system, runs the row's set-up and compares the whole word, so no row depends on the one before
 * it. The second test registers eight recording buttons in one running system, changes names,
 * shown values and the logged-on user, refreshes, and reads back what the buttons received. A
 * wrapper button samples the paint-hold counter at the moment of a change.
 */
#include "core/SystemFixture.h"

#include <functional>

using namespace systemtest;

namespace {

class CommandStateTest : public SystemTest {
public:
    // Public, because the set-up functions reach it through a CommandStateTest reference. An
    // ASSERT that fails in here leaves only this helper, so the calling row still goes on to its
    // comparison.
    void LogOnNew(const char16_t* name, std::int32_t type)
    {
        ASSERT_TRUE(System().Users().AddUser(name, u"pw", type));
        ASSERT_EQ(System().Users().LogOn(name, u"pw"), LOGON_OK);
    }
    // The second stick ("\Festplatte2") arrives holding `file` (a folder when it has no dot).
    void InsertStick(CSystem& system, const char16_t* file)
    {
        const WString path = u"\\Festplatte2\\" + WString(file);
        ASSERT_TRUE(path.find(u'.') == WString::npos ? Root().MakeFolder(path) : Root().MakeFile(path, "x"));
        const std::uint32_t arrived = 2;
        // The content is made before this call, so it is already there when the system learns of
        // the stick. The argument points to a local and is valid only until this helper returns.
        system.OnStickArrived(&arrived);
    }
};

struct StateRow {
    const char* name;
    std::uint32_t id;
    // Runs after the start and before the word is read. It gets the fixture for its helpers, the
    // system, and the data of the profile that is current when the call is made.
    std::function<void(CommandStateTest&, CSystem&, CProfileData&)> setUp;
    std::uint32_t expected;
};

TEST_F(CommandStateTest, StateWordsOfTheTable)
{
    using T = CommandStateTest;
    // Rows with this set-up pin the defaults of a fresh start, for example feeder mode 5: 4025 is
    // checked on and 4024 is checked off.
    const auto none = [](T&, CSystem&, CProfileData&) {};
    const auto baseUser = [](T& t, CSystem&, CProfileData&) { t.LogOnNew(u"Base", USER_TYPE_BASE); };
    const auto user = [](T& t, CSystem&, CProfileData&) { t.LogOnNew(u"User", USER_TYPE_USER); };
    const auto service = [](T&, CSystem& s, CProfileData&) { ASSERT_EQ(s.Users().LogOnService(), LOGON_OK); };
    const auto modelB = [](T&, CSystem& s, CProfileData&) { s.ScannerModel().LoadModel(1); };
    // Sets the override by a click on 4220, so rows that use it depend on OnCommand as well as on
    // GetCommandState.
    const auto separationOnce = [](T&, CSystem& s, CProfileData&) { s.OnCommand(4220, nullptr, CommandNotify::Click); };
    // The numeric words carry a cell offset above the low byte, as the refresh test shows:
    // 0xB00003FF for the log-in button arrives there as offset 3, with the check untouched.
    // Likewise 0xF0001B00 for profile 9 holds 0x1B, which is 27 or 9 times 3, and stays within the
    // 30 cells that 4806 has.
    const StateRow rows[] = {
        {"unlisted id", 4100, none, 0},
        {"start", 4003, none, kCommandEnabled},
        {"menu, base user", 2006, baseUser, kCommandDisabled},
        {"menu, user", 2006, user, kCommandDisabled},
        {"menu, default user", 2006, none, kCommandEnabled},
        {"log-in, base user", 2023, baseUser, 0xA00003FFu},
        {"log-in, user", 2023, user, 0xB00003FFu},
        {"log-in, default user", 2023, none, 0xB00000FFu},
        {"service menu, default user", 4040, none, kCommandDisabled},
        {"service menu, service", 4040, service, kCommandEnabled},
        {"own profile, built-in account", 4070, service, kCommandDisabledLook},
        {"own profile, default user", 4071, [](T&, CSystem& s, CProfileData&) { s.SelectProfile(9); }, kCommandCheckOn},
        {"start again without ink", 4006, none, kCommandDisabled},
        {"start again with ink allowed", 4006, [](T&, CSystem&, CProfileData& p) { p.m_scanWithoutInk = 1; },
         kCommandEnabled},
        {"update without stick", 4011, service, kCommandDisabled},
        {"update on the stick", 4011,
         [&](T& t, CSystem& s, CProfileData& p) {
             // Service log-on and stick are both needed. The rows around this one take one of them
             // away, and either way the command is disabled.
             service(t, s, p);
             t.InsertStick(s, u"Updates\\update.txt");
         },
         kCommandEnabled},
        {"update on the stick, default user", 4011,
         [](T& t, CSystem& s, CProfileData&) { t.InsertStick(s, u"Updates\\update.txt"); }, kCommandDisabled},
        {"settings export with a stick", 4301,
         [&](T& t, CSystem& s, CProfileData& p) {
             service(t, s, p);
             t.InsertStick(s, u"User");
         },
         kCommandEnabled},
        {"settings export with a stick, default user", 4301,
         [](T& t, CSystem& s, CProfileData&) { t.InsertStick(s, u"User"); }, kCommandDisabled},
        {"settings import without archive", 4302, [](T& t, CSystem& s, CProfileData&) { t.InsertStick(s, u"User"); },
         kCommandDisabled},
        {"touch calibration, service", 4012, service, kCommandEnabled},
        {"touch calibration, default user", 4012, none, kCommandDisabled},
        {"paper calibration, model A", 4115, none, kCommandEnabled},
        {"paper calibration, model B", 4115, modelB, kCommandDisabled},
        {"paper-clip page without detection", 4138, none, kCommandDisabled},
        {"feeder up at table position 1", 4028, none, kCommandEnabled},
        {"feeder up at table position 2", 4028, [](T&, CSystem& s, CProfileData&) { s.Values().tablePosition.Set(2); },
         kCommandDisabled},
        {"feeder up in mode 0", 4028, [](T&, CSystem&, CProfileData& p) { p.m_feederMode = 0; }, kCommandDisabled},
        {"feeder down at table position 0", 4029,
         [](T&, CSystem& s, CProfileData&) { s.Values().tablePosition.Set(0); }, kCommandDisabled},
        {"feeder mode -1", 4019, [](T&, CSystem&, CProfileData& p) { p.m_feederMode = -1; }, kCommandCheckOn},
        {"feeder mode 5", 4025, none, kCommandCheckOn},
        {"feeder mode 4", 4024, none, kCommandCheckOff},
        {"feeder mode 7, motor version 1", 4038, [](T&, CSystem&, CProfileData& p) { p.m_feederMode = 7; },
         kCommandDisabledLook},
        {"feeder mode 7, motor version 2", 4038,
         [](T&, CSystem& s, CProfileData& p) {
             // Mode 7 is also set in the row before. Only the motor version differs, and it turns
             // the disabled look into a checked button.
             p.m_feederMode = 7;
             s.SetMotorVersion(2);
         },
         kCommandCheckOn},
        {"speed 90", 4049, [](T&, CSystem&, CProfileData& p) { p.m_speed = 90; }, kCommandCheckOn},
        {"speed 160 above the limit", 4052, [](T&, CSystem& s, CProfileData&) { s.SetSpeedLimit(150); },
         kCommandDisabledLook},
        {"speed 130 below the limit", 4051, [](T&, CSystem& s, CProfileData&) { s.SetSpeedLimit(150); },
         kCommandCheckOff},
        {"model-B preset 160", 4054,
         [](T&, CSystem& s, CProfileData& p) {
             // The speed is set after the model is loaded, so the profile holds 160 whatever
             // loading does. With this model the speed 160 checks 4054.
             s.ScannerModel().LoadModel(1);
             p.m_speed = 160;
         },
         kCommandCheckOn},
        {"profile 0 current", 4030, none, kCommandCheckOn},
        {"profile 1 not current", 4031, none, kCommandCheckOff},
        {"double paper with the separation override", 4026, separationOnce, kCommandDisabledLook},
        {"double paper once with the separation override", 4210, separationOnce, kCommandDisabledLook},
        {"double paper once, detection off", 4210, [](T&, CSystem&, CProfileData& p) { p.m_doublePaper = 0; },
         kCommandDisabledLook},
        {"double paper once, on", 4210,
         [](T&, CSystem& s, CProfileData&) { s.OnCommand(4210, nullptr, CommandNotify::Click); }, kCommandCheckOn},
        {"separation", 4027, none, kCommandCheckOn},
        {"shutter mode 2", 4211, [](T&, CSystem&, CProfileData& p) { p.m_shutter[0] = 2; }, kCommandDisabledLook},
        {"length detection off", 4215, none, kCommandDisabledLook},
        {"length detection 2", 4807, [](T&, CSystem&, CProfileData& p) { p.m_dpLengthDetection = 2; },
         kCommandCheckOff},
        {"separation once, separation off", 4220, [](T&, CSystem&, CProfileData& p) { p.m_separation = 0; },
         kCommandDisabledLook},
        {"paper clip without detection", 4230, none, kCommandDisabledLook},
        {"paper clip with detection", 4230, [](T&, CSystem& s, CProfileData&) { s.Values().clipDetection.Set(1); },
         kCommandCheckOn},
        {"paper clip without sensors", 4230,
         [](T&, CSystem& s, CProfileData& p) {
             s.Values().clipDetection.Set(1);
             p.m_paperClipSensors = {0, 0, 0, 0};
         },
         kCommandDisabledLook},
        {"paper clip once, clip off", 4231,
         [](T&, CSystem& s, CProfileData& p) {
             // Detection is on here, so the disabled look comes from the profile's own clip
             // setting and not from missing detection.
             s.Values().clipDetection.Set(1);
             p.m_paperClip = 0;
         },
         kCommandDisabledLook},
        {"separation display with override", 4801, separationOnce, 0xF0000301u},
        {"double-paper display with the separation override", 4802, separationOnce, 0xF0000301u},
        {"feeder display, mode -1", 4803, [](T&, CSystem&, CProfileData& p) { p.m_feederMode = -1; }, 0xB00003FFu},
        {"feeder display, mode 0", 4803, [](T&, CSystem&, CProfileData& p) { p.m_feederMode = 0; }, 0xB00000FFu},
        {"feeder display, mode 5", 4803, none, 0xA00000FFu},
        {"speed display 160, model A", 4804, [](T&, CSystem&, CProfileData& p) { p.m_speed = 160; }, 0xF0000601u},
        {"speed display 160, model B", 4804,
         [](T&, CSystem& s, CProfileData& p) {
             // The same speed gives another cell for each model: 0x06, cell 6, for model A in the
             // row before, and 0x0C, cell 12, here.
             s.ScannerModel().LoadModel(1);
             p.m_speed = 160;
         },
         0xF0000C01u},
        {"speed display 90", 4804, [](T&, CSystem&, CProfileData& p) { p.m_speed = 90; }, 0xF0002D01u},
        {"speed display, speed not in the map", 4804, [](T&, CSystem&, CProfileData& p) { p.m_speed = 75; },
         0xF0000000u},
        {"profile display, profile 9", 4806, [](T&, CSystem& s, CProfileData&) { s.SelectProfile(9); }, 0xF0001B00u},
        {"profile display, changed", 4806, [](T&, CSystem&, CProfileData& p) { p.m_speed = 130; }, 0xF0000001u},
        {"paper-clip display without detection, override on", 4808,
         [](T&, CSystem& s, CProfileData&) {
             // The order is the point of this row: the click comes while detection is on, and
             // detection is switched off only afterwards, so the display is read with the override
             // still standing.
             s.Values().clipDetection.Set(1);
             s.OnCommand(4231, nullptr, CommandNotify::Click);
             s.Values().clipDetection.Set(0);
         },
         0xE0000302u},
        {"paper-clip display with detection", 4808,
         [](T&, CSystem& s, CProfileData&) { s.Values().clipDetection.Set(1); }, 0xF0000001u},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before Start, so that users, stick content and profile changes of the previous
        // row are gone when the system comes up.
        FreshRoot();
        Start();
        // The profile data is fetched before the set-up runs. A set-up that selects another
        // profile must not expect its third argument to follow.
        row.setUp(*this, System(), System().CurrentProfile()->Current());
        // The text after << is built only on failure. It adds the actual word in hexadecimal, the
        // form used in the table.
        EXPECT_EQ(System().GetCommandState(row.id), row.expected) << std::hex << System().GetCommandState(row.id);
    }
}

// A button that notes the paint-hold counter whenever it is changed.
class CHoldWatchingButton final : public ICommandButton {
public:
    CHoldWatchingButton(CSystem& system, std::uint32_t id) : m_system(system), m_inner(id) {}
    std::uint32_t ContentId() const override { return m_inner.ContentId(); }
    void Enable(bool enable) override
    {
        // Sampled before the change is forwarded, so the counter is the one in force when the
        // change arrives. The two check setters do the same; show and text calls are forwarded
        // without a sample.
        Note();
        m_inner.Enable(enable);
    }
    void SetCheck(ButtonCheck check) override
    {
        Note();
        m_inner.SetCheck(check);
    }
    void SetCheckAndImageOffset(ButtonCheck check, int offset) override
    {
        Note();
        m_inner.SetCheckAndImageOffset(check, offset);
    }
    void Show(ButtonShow command) override { m_inner.Show(command); }
    void SetLabelText(WStringView text) override { m_inner.SetLabelText(text); }
    void SetValueText(WStringView text) override { m_inner.SetValueText(text); }
    void ClearImageWaiting() override {}
    void SetSymbolFromContentId(std::uint32_t) override {}
    void SetSymbolImage(WStringView, int) override {}

    CSystem& m_system;
    CRecordingButton m_inner;
    // Starts far above the expected counts, so the first sample replaces it. If it is still 1000
    // after a refresh, no watched setter was called.
    int m_lowestHold = 1000;

private:
    void Note() { m_lowestHold = std::min(m_lowestHold, m_system.PaintHoldCount()); }
};

TEST_F(CommandStateTest, RefreshAppliesStatesTextsAndKeepsThePaintHoldBalanced)
{
    Start();
    CRecordingButton login(2023);
    CRecordingButton menu(2006);
    CRecordingButton profile(4031);
    CRecordingButton functionKey(4061);
    CRecordingButton counter(4603);
    CRecordingButton endorser(4702);
    CRecordingButton unlisted(4100);
    // Both values are set by hand so that a refresh which wrongly touches this button can be seen.
    unlisted.m_enabled = false;
    unlisted.m_check = 2;
    CHoldWatchingButton watched(System(), 4027);
    ICommandButton* buttons[] = {&login, &menu, &profile, &functionKey, &counter, &endorser, &unlisted, &watched};
    // Serials start at 1, so buttons[0], the log-in button, is serial 1.
    for (std::uint32_t serial = 0; serial < std::size(buttons); ++serial) {
        System().RegisterButton(serial + 1, buttons[serial]);
    }
    System().CurrentProfile()->FindFunctionKey(4061)->SetName(u"Batch");
    // Index 2 belongs to 4603, the third of the counters from 4601. In the same way index 1 below
    // belongs to 4702, the second endorser text from 4701.
    System().ShownCounters()[2] = 1234;
    System().ShownEndorserTexts()[1] = u"INV-77";
    ASSERT_TRUE(System().Users().AddUser(u"User", u"pw", USER_TYPE_USER));
    ASSERT_EQ(System().Users().LogOn(u"User", u"pw"), LOGON_OK);

    System().RefreshCommandButtons(PaintHold::Hold);
    EXPECT_EQ(System().PaintHoldCount(), 0);
    // Exactly 1 shows two things: the button was changed at least once, and no sampled change came
    // while the counter was 0.
    EXPECT_EQ(watched.m_lowestHold, 1);
    EXPECT_EQ(login.m_show, 5);
    EXPECT_EQ(login.m_cellOffset, 3);
    EXPECT_EQ(login.m_check, 0);  // left as it was
    EXPECT_EQ(menu.m_show, 0);
    EXPECT_FALSE(menu.m_enabled);
    EXPECT_EQ(profile.m_check, 0);
    // 4031 is one above 4030, the button of profile 0, so its label is the display name of profile
    // 1.
    EXPECT_EQ(profile.m_label, System().Profiles().GetDisplayName(1, 2));
    EXPECT_EQ(functionKey.m_label, u"Batch");
    EXPECT_EQ(counter.m_value, u"1234");
    EXPECT_EQ(endorser.m_value, u"INV-77");
    EXPECT_FALSE(unlisted.m_enabled);  // no state: left alone
    EXPECT_EQ(unlisted.m_check, 2);
    EXPECT_EQ(watched.m_inner.m_check, 1);

    // Reset, so that the next value comes from the following refresh alone.
    watched.m_lowestHold = 1000;
    System().RefreshCommandButtonsById(PaintHold::Off, 4027);
    // With PaintHold::Off the change arrives at counter 0. The same value proves that the button
    // was reached, since it would otherwise still be 1000.
    EXPECT_EQ(watched.m_lowestHold, 0);
    System().RefreshCommandButtonHeld(login, PaintHold::Hold);
    EXPECT_EQ(System().PaintHoldCount(), 0);
    // The buttons are locals and end with this function, before the fixture is torn down, so they
    // are taken out of the system here.
    for (std::uint32_t serial = 0; serial < std::size(buttons); ++serial) {
        System().UnregisterButton(serial + 1);
    }
    EXPECT_EQ(System().FindButton(1), nullptr);
}

}  // namespace
