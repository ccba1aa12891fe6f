#include "core/SystemFixture.h"

#include "foundation/util/CFolderTable.h"
#include "platform/fs/FileSearch.h"
#include "platform/sys/PlatformHooks.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;

class DispatcherTest : public SystemTest {
protected:
    // The settings are pushed once and the lines thrown away, so a later push of changed values
    // holds only what the test itself altered.
    void StartReady()
    {
        Start();
        MakeReady();
        System().SendSettings(PushScope::ChangedOnly);
        (void)TakeLines();
    }
    void Command(std::uint32_t id) { System().OnCommand(id, nullptr, CommandNotify::Click); }
    // The service functions are for the service account.
    void StartAsService()
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
        // on without the service account.
        Start();
        ASSERT_EQ(System().Users().LogOnService(), LOGON_OK);
    }
    // Picks the log lines that have "31 " at position 20 and returns them from there on, without
    // the 20 characters in front. The length check comes first because compare throws when its
    // start lies beyond the end of a short line.
    std::vector<std::string> KeyEvents()
    {
        std::vector<std::string> events;
        for (const std::string& line : LogLines()) {
            if (line.size() > 20 && line.compare(20, 3, "31 ") == 0) {
                events.push_back(line.substr(20));
            }
        }
        return events;
    }
    // A stick in use as "\Festplatte\" with its "Updates\" folder.
    void InsertStick()
    {
        // The folder has to be there before the arrival is reported, since the commands that
        // follow read from it and write to it.
        ASSERT_TRUE(Root().MakeFolder(u"\\Festplatte\\Updates"));
        const std::uint32_t arrived = 1;
        System().OnStickArrived(&arrived);
    }
};

TEST_F(DispatcherTest, ScannerCommandsQueueTheirLines)
{
    StartReady();
    Profile().m_scanWithoutInk = 1;
    System().Values().tablePosition.Set(1);
    const struct {
        std::uint32_t id;
        Lines lines;
    } rows[] = {
        {4003, {"SBUTTON:1"}},
        {4004, {"SBUTTON:2"}},
        {4005, {"SBUTTON:8"}},
        {4013, {"SBUTTON:4"}},
        {4006, {"SERROR:1", "SBUTTON:1"}},
        {2303, {"SERROR:1"}},
        {4060, {"SBUTTON:256"}},
        {4061, {"SBUTTON:512"}},
        {4062, {"SBUTTON:1024"}},
        {4063, {"SBUTTON:2048"}},
        {4028, {"WLIFT:1"}},
        {4029, {"WLIFT:0"}},
        {4121, {"SORT"}},
        {4500, {"EMPTY"}},
        {4212, {"DFANSWER:0"}},
        {4213, {"DFANSWER:1"}},
        {4214, {"DFANSWER:2"}},
    };
    // The rows share one system, so a line that a row failed to take would turn up in the next
    // row's result.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        Command(row.id);
        EXPECT_EQ(TakeLines(), row.lines);
    }
    // Read once after the whole table, so it tells the end state and not which row set it.
    EXPECT_EQ(System().Values().words.scanAllowance.load(), 1);
}

TEST_F(DispatcherTest, DoublePaperAnswerClosesTheErrorPageAndRestoresTheStateWordFirst)
{
    StartReady();
    System().SetStateShown(1);
    // The event alone moves the state word to double paper; the command below has to bring it back
    // to idle.
    System().OnScannerEvent(220, 3, u"double sheet");
    EXPECT_EQ(System().StateWord(), kStateDoublePaper);
    // Drops what the event made the interface do, so that the list below holds the answer's calls
    // alone.
    m_ui.m_calls.clear();
    // The same command in the table above sends its line without an open error. Here it must also
    // close the page and reset the state word.
    Command(4213);
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"CloseErrorPage"});
    EXPECT_EQ(System().StateWord(), kStateIdle);
    EXPECT_EQ(TakeLines(), Lines{"DFANSWER:1"});
}

// The first press of a preset keeps the old value in a slot and the second press brings it back.
// From 100, command 4046 gives 60 and stores 100, the next press finds 60 and returns to 100, and
// the third starts over with 60.
TEST_F(DispatcherTest, PresetsWithOneLevelUndo)
{
    // The slow speeds and feeder mode -1 are model-B functions.
    const struct {
        const char* name;
        // With 1 a repeated press leaves the preset in place, so three presses from 100 give 60,
        // 60, 60 and never 100.
        std::int32_t noUndo;  // "IBLS"
        bool speed;
        std::int32_t start;
        std::uint32_t id;
        // The length of this list is also the number of presses, as the loop below runs once for
        // each entry.
        std::vector<std::int32_t> after;  // the field after each press
    } rows[] = {
        {"speed 60 from 100", 0, true, 100, 4046, {60, 100, 60, 100}},
        {"speed 60 with IBLS", 1, true, 100, 4046, {60, 60, 60}},
        {"speed 60 while it is 60 and the slot empty", 0, true, 60, 4046, {60, 60}},
        {"feeder mode 1 from 5", 0, false, 5, 4021, {1, 5, 1}},
        {"feeder mode -1 from 0", 0, false, 0, 4019, {-1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new system for each row, because an undo value left by an earlier row would break the
        // row that needs an empty slot.
        FreshRoot();
        StartReady();
        // The model is loaded before the first press, since model A refuses some of these commands
        // and a refused press would leave the field at its start value.
        System().ScannerModel().LoadModel(1);
        System().SystemData().Record().noPresetUndo = row.noUndo;
        std::int32_t& field = row.speed ? Profile().m_speed : Profile().m_feederMode;
        field = row.start;
        System().SendSettings(PushScope::ChangedOnly);
        (void)TakeLines();
        std::vector<std::int32_t> after;
        for (std::size_t i = 0; i < row.after.size(); ++i) {
            Command(row.id);
            // Reads the field through the current profile again after each press, so the result
            // does not hang on the reference taken before the commands ran.
            after.push_back(row.speed ? Profile().m_speed : Profile().m_feederMode);
        }
        EXPECT_EQ(after, row.after);
    }
    // Every press pushes: the speed preset's value reaches the scanner.
    FreshRoot();
    StartReady();
    System().ScannerModel().LoadModel(1);
    // Both reload times are 0 before the press, and the push expected below then consists of the
    // speed line alone.
    Profile().m_reloadTime = 0;
    Profile().m_reloadTimePlus = 0;
    Command(4046);
    EXPECT_EQ(TakeLines(), Lines{"WDPM:60"});
    // The slot holds the speed from before the press, which is the 100 the profile starts with.
    EXPECT_EQ(System().SpeedUndo(), 100);
}

TEST_F(DispatcherTest, AfterTheStopEventAnyCommandSendsStopEndOnceAndFirst)
{
    StartReady();
    const struct {
        const char* name;
        std::uint32_t id;
        Lines lines;
    } rows[] = {
        {"an allowed command", 4003, {"STOPEND", "SBUTTON:1"}},
        {"a command the model lacks", 4045, {"STOPEND"}},
        {"a page without an action", 4100, {"STOPEND"}},
        {"a command the state refuses", 4040, {"STOPEND"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Raised again for each row, because the first command after it uses up the pending
        // STOPEND.
        System().OnScannerEvent(214, 0, u"");
        EXPECT_EQ(System().StateWord(), kStateStopEnd);
        Command(row.id);
        EXPECT_EQ(TakeLines(), row.lines);
        EXPECT_FALSE(System().IsStopEndPending());
    }
    // No stop event came before this press, so the button line stands alone.
    Command(4003);
    EXPECT_EQ(TakeLines(), Lines{"SBUTTON:1"});
}

TEST_F(DispatcherTest, TogglesAndOneDocumentOverrides)
{
    StartReady();
    // Separation off while its one-document override is on: the override ends first.
    Command(4220);
    EXPECT_EQ(TakeLines(), Lines{"WSEPA1:1"});
    EXPECT_TRUE(System().SeparationOnce());
    // Two lines for one press: the one-document switch goes back to 0 before the lasting setting
    // does. The other order would leave the override on for a moment with the function already
    // off.
    Command(4027);
    EXPECT_EQ(TakeLines(), (Lines{"WSEPA1:0", "WSEPA:0"}));
    EXPECT_FALSE(System().SeparationOnce());
    EXPECT_EQ(Profile().m_separation, 0);
    // The separation override is refused now (its state is the disabled look).
    Command(4220);
    EXPECT_EQ(TakeLines(), Lines{});

    // Double-paper detection off while its override is on.
    Command(4210);
    EXPECT_EQ(TakeLines(), Lines{"WDFEED1:1"});
    // Follows the pattern of separation: the override is withdrawn first, then the full set of
    // values is sent.
    Command(4026);
    EXPECT_EQ(TakeLines(), (Lines{"WDFEED1:0", "WDFEED:0,0,0,0,0,1,0,0,0,100"}));
    EXPECT_FALSE(System().DoubleFeedOnce());

    // Paper clip needs the scanner's clip detection and a sensor.
    System().Values().clipDetection.Set(1);
    Command(4231);
    EXPECT_EQ(TakeLines(), Lines{"WSTAP1:1"});
    Command(4230);
    // The switch was last sent as 0 (the cache's start), so only the values go out.
    EXPECT_EQ(TakeLines(), (Lines{"WSTAP1:0", "WSTAPLE:1,1,1,1,2"}));
    EXPECT_FALSE(System().PaperClipOnce());

    // Shutter mode toggles 0 and 1 only; length detection swaps 1 and 2, anything else gives 0.
    Command(4211);
    EXPECT_EQ(Profile().m_shutter[ProfileBlock::Mode], 1);
    EXPECT_EQ(TakeLines(), (Lines{"WSHUTTER:127,0,0,0,0,0", "WSHLEN:0,0,0", "WSHDFUP:0"}));
    // Neither this mode nor the speed of 130 is sent while commands are refused. Both wait in the
    // profile and go out with the first 4215 that is accepted, as WDPM:130 and
    // WSHUTTER:0,0,0,0,0,0.
    Profile().m_shutter[ProfileBlock::Mode] = 2;
    Profile().m_speed = 130;
    Command(4211);
    EXPECT_EQ(Profile().m_shutter[ProfileBlock::Mode], 2);
    EXPECT_EQ(TakeLines(), Lines{});  // refused (disabled look): nothing pushed
    // Length detection below 1 shows the disabled look: 4215 is refused and changes nothing.
    Profile().m_dpLengthDetection = 0;
    Command(4215);
    EXPECT_EQ(Profile().m_dpLengthDetection, 0);
    EXPECT_EQ(TakeLines(), Lines{});
    // From 1 it swaps 1 and 2 and pushes what waits, the speed included.
    Profile().m_dpLengthDetection = 1;
    Command(4215);
    EXPECT_EQ(Profile().m_dpLengthDetection, 2);
    EXPECT_EQ(TakeLines(), (Lines{"WDPM:130", "WSHUTTER:0,0,0,0,0,0", "WSHLEN:0,0,0", "WSHDFUP:0"}));
    // Changed without a push, so that the next accepted command has to carry it along.
    Profile().m_speed = 160;
    Command(4215);
    EXPECT_EQ(Profile().m_dpLengthDetection, 1);
    // Going from 2 back to 1 sends the length line as well; the step from 1 to 2 above had none.
    EXPECT_EQ(TakeLines(), (Lines{"WDFLEN:50", "WDPM:160"}));
}

TEST_F(DispatcherTest, RefusedCommandsDoNothing)
{
    StartReady();
    Command(4045);  // speed 50: not on model A
    EXPECT_EQ(Profile().m_speed, 100);
    Command(4038);  // feeder mode 7 with motor version 1
    EXPECT_EQ(Profile().m_feederMode, 5);
    // One look at the queue covers both refusals: neither the speed nor the feeder command may
    // have left a line.
    EXPECT_EQ(TakeLines(), Lines{});
    // Nothing but the motor version changes between the two presses of 4038, so it alone decides
    // whether mode 7 is taken.
    System().SetMotorVersion(2);
    Command(4038);
    EXPECT_EQ(Profile().m_feederMode, 7);
    EXPECT_EQ(TakeLines(), Lines{"WMODUS:7"});
    // On model B 4045 is there, 4052 is not.
    System().ScannerModel().LoadModel(1);
    Command(4045);
    EXPECT_EQ(Profile().m_speed, 50);
    // The speed must stay at the 50 set just before. A command that exists on one model is refused
    // on the other, even though both belong to the same group of presets.
    Command(4052);
    EXPECT_EQ(Profile().m_speed, 50);
}

TEST_F(DispatcherTest, FunctionKeys)
{
    StartReady();
    // The mask of allowed commands is worked out from the shown state, so it is updated after each
    // change of that state and before a key is tried.
    System().SetStateShown(2);
    System().UpdateStateMask();
    // Start is not allowed while scanning; Pause is.
    System().ExecuteKeyCommand(4003, nullptr, CommandNotify::Other);
    System().ExecuteKeyCommand(4004, nullptr, CommandNotify::Other);
    // Both keys are covered by this one look: 4003 left nothing and 4004 left its line.
    EXPECT_EQ(TakeLines(), Lines{"SBUTTON:2"});
    // Nothing while a menu or a dialog is open.
    System().CountModalPage(kModalMenu, 1);
    (void)TakeLines();
    System().ExecuteKeyCommand(4004, nullptr, CommandNotify::Other);
    System().CountModalPage(kModalMenu, 0);
    System().CountModalPage(kModalDialog, 1);
    System().ExecuteKeyCommand(4004, nullptr, CommandNotify::Other);
    System().CountModalPage(kModalDialog, 0);
    (void)TakeLines();
    // A stored model-A preset runs as the model-B function it shows as.
    System().ScannerModel().LoadModel(1);
    System().SetStateShown(1);
    System().UpdateStateMask();
    System().ExecuteKeyCommand(4052, nullptr, CommandNotify::Other);
    EXPECT_EQ(Profile().m_speed, 160);
    EXPECT_EQ(TakeLines(), (Lines{"WDELAY:5000", "WDELAY2:5000", "WDPM:160"}));
    // One event 31 for each key that ran.
    const std::vector<std::string> events = KeyEvents();
    // Of five key presses only two ran: 4004 while scanning, and the stored 4052. The refused 4003
    // and the two presses under a menu and a dialog must leave no event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find(" 4004"), std::string::npos);
    // The event names 4054, the command that was carried out, and not the 4052 that was stored.
    EXPECT_NE(events[1].find(" 4054"), std::string::npos);
}

TEST_F(DispatcherTest, PagesMenusAndTheLogOnPage)
{
    Start();
    const CTestPage page(0x5151);
    // The page's own number reaches the interface: 0x5151 is 20817. The cast is there because
    // OnCommand takes a pointer to non-const, while the page is const and must not be changed
    // through it.
    System().OnCommand(4116, const_cast<CTestPage*>(&page), CommandNotify::Click);
    System().OnCommand(4120, nullptr, CommandNotify::Click);
    // Leaves no call in the list below, where the 4320 that follows it does. Once the service
    // account is logged on, the same command opens its page.
    System().OnCommand(4040, nullptr, CommandNotify::Click);  // the service menu needs the service account
    System().OnCommand(4320, nullptr, CommandNotify::Click);
    EXPECT_EQ(m_ui.m_calls, (std::vector<std::string>{"OpenCommandPage 4116 20817", "OpenCommandPage 4120 0",
                                                      "RunUserSelectPage 2 1797 19777"}));
    m_ui.m_calls.clear();
    ASSERT_EQ(System().Users().LogOnService(), LOGON_OK);
    System().OnCommand(4040, nullptr, CommandNotify::Click);
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"OpenCommandPage 4040 19777"});
    // Page identifiers ignore the command state: 4115 is disabled on model B, and opens.
    m_ui.m_calls.clear();
    System().ScannerModel().LoadModel(1);
    EXPECT_EQ(System().GetCommandState(4115), kCommandDisabled);
    // The service account from above is still logged on, which this page needs too. The disabled
    // state is checked first, so the opened page proves that the state was not asked.
    System().OnCommand(4115, nullptr, CommandNotify::Click);
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"OpenCommandPage 4115 0"});
}

TEST_F(DispatcherTest, ProfileSelectionNotifiesTheMainWindowAndTheProfileValue)
{
    Start();
    // Profiles count from 0 while this value counts from 1: number 0 reads as 1, number 3 as 4,
    // and the last step's 10 stands for number 9.
    EXPECT_EQ(System().Values().currentProfile.Read(), 1);
    Command(4033);
    EXPECT_EQ(System().Profiles().GetCurrentNumber(), 3);
    EXPECT_EQ(m_mainWindow.m_sent, (std::vector<CRecordingMainWindow::Sent>{{504, 3}}));
    EXPECT_EQ(System().Values().currentProfile.Read(), 4);
    EXPECT_EQ(System().Users().GetCurrentAccount().GetLastProfile(), 3);
    Command(4033);  // the same profile again: no notification
    // The list is not cleared in between, so a size of 1 means the second press added nothing.
    EXPECT_EQ(m_mainWindow.m_sent.size(), 1u);
    Command(4071);
    EXPECT_EQ(System().Values().currentProfile.Read(), 10);
}

TEST_F(DispatcherTest, StickFunctionsNeedTheStick)
{
    // With the service account logged on, the missing stick is what holds the four commands back.
    StartAsService();
    Command(4301);
    Command(4302);
    Command(4310);
    Command(4011);
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{});
    InsertStick();
    Command(4301);
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"ShowUsbStickBox 15"});
    // The export ends with its notification to the main window.
    EXPECT_TRUE(m_poster.WaitForCount(1));
    EXPECT_TRUE(m_poster.WaitForPost([](const testsupport::PostedMessage& post) {
        return post.message == WM_COMMAND && post.Id() == CmdId::SettingsExportDone && post.window == kMainWindow &&
               post.lParam == 3;
    }));
    EXPECT_TRUE(Root().Exists(u"\\Festplatte\\Updates\\Setting.zip"));
}

// The platform takes a plain function pointer, which cannot carry a counter of its own, so the
// calls are counted here.
std::atomic<int> g_calibrations{0};
std::int32_t Calibrate(int result)
{
    ++g_calibrations;
    return result;
}
// The hook takes no argument, so each result needs its own function.
std::int32_t CalibrateOk() { return Calibrate(1); }
std::int32_t CalibrateFails() { return Calibrate(0); }

TEST_F(DispatcherTest, UpdateAndTouchCalibration)
{
    StartAsService();
    // Lives on the test's stack and is lent to the system by pointer, so it has to be withdrawn
    // before the test ends.
    CRecordingHandOver handOver;
    System().SetUpdaterHandOver(&handOver);
    // Without a stick this must start nothing. The check further down sees it: one start in the
    // list belongs to the second press.
    Command(4011);
    ASSERT_TRUE(Root().MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run Break\r\n"));
    InsertStick();
    Command(4011);
    // A list with one entry of value 0, not an empty list.
    EXPECT_EQ(handOver.m_starts, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(m_ui.m_boxes.empty());
    // An Updater that cannot start is reported.
    handOver.m_result = false;
    Command(4011);
    // One box means that the successful start before it showed none.
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0], (CRecordingUi::Box{u"@MsgBox.Error.Title", u"@MsgBox.Error.StartUpdater", kMsgBoxError,
                                                  u"", kMainWindow}));
    System().SetUpdaterHandOver(nullptr);

    // Without the platform's function nothing happens; with it the touch key is flushed.
    Command(4012);
    for (platform::TouchCalibrateFn calibrate : {&CalibrateFails, &CalibrateOk}) {
        // Exists for one pass of the loop, so the pointer is taken back before the pass ends and
        // the object goes away.
        platform::PlatformHooks hooks;
        hooks.touchCalibrate = calibrate;
        platform::SetPlatformHooks(&hooks);
        Command(4012);
        platform::SetPlatformHooks(nullptr);
    }
    // One call for each of the two hooks. The press made before any hook was set adds nothing.
    EXPECT_EQ(g_calibrations.load(), 2);
}

TEST_F(DispatcherTest, SettingsImportFromTheStickReportsItsResult)
{
    StartAsService();
    InsertStick();
    Command(4302);  // no archive on the stick
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{});
    ASSERT_TRUE(Root().MakeFile(u"\\Festplatte\\Updates\\Setting.zip", "not an archive"));
    // True although the content is no archive: the file's being there is enough, and the bad
    // content shows only in the result of the import.
    EXPECT_TRUE(System().CheckSettingZipOnStick());
    Command(4302);
    EXPECT_EQ(m_ui.m_calls, std::vector<std::string>{"ShowUsbStickBox 15"});
    EXPECT_TRUE(m_poster.WaitForPost([](const testsupport::PostedMessage& post) {
        return post.message == WM_COMMAND && post.Id() == CmdId::SettingsImportDone && post.window == kMainWindow &&
               post.lParam == 2;  // stick mode, failed
    }));
}

TEST_F(DispatcherTest, EventLogExportNamesTheFileAfterTheScannersSerial)
{
    // The name begins with the last four characters of the serial: "012345" gives "2345_". With
    // fewer than four, or no answer, it is "xxxx_". Characters not allowed in a name become x one
    // by one, so "AB1\:." ends in "1\:." and gives "1xxx_".
    const struct {
        const char* name;
        bool answer;
        const char16_t* serial;
        const char16_t* prefix;
    } rows[] = {
        {"six characters", true, u"012345", u"2345_"},
        {"four characters", true, u"0815", u"0815_"},
        {"three characters", true, u"815", u"xxxx_"},
        {"characters that a file name must not hold", true, u"AB1\\:.", u"1xxx_"},
        {"no answer", false, u"", u"xxxx_"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed between rows, because two of them expect the same "xxxx_" and a file left from
        // the earlier one would satisfy the later.
        FreshRoot();
        StartAsService();
        InsertStick();
        const WString serial = row.serial;
        // Plays the scanner: when the query goes out, the reply is stored at once. The answer flag
        // and the serial are captured by value. In the row without an answer nothing is stored and
        // the export has to go on by itself.
        m_sender.SetAnswerer([this, answer = row.answer, serial](std::string_view line) {
            if (answer && line == "RSINFO") {
                CScannerInfo info;
                info.texts = {u"Model", serial, u"1.0"};
                m_system->Values().scannerInfo.Set(info);
            }
        });
        Command(4310);
        m_sender.SetAnswerer(nullptr);
        EXPECT_EQ(TakeLines(), Lines{"RSINFO"});
        bool found = false;
        // The file may appear after the command has returned, so the folder is searched up to 500
        // times with 10 ms between, about five seconds in all, and the loop ends at the first
        // match.
        for (int i = 0; i < 500 && !found; ++i) {
            const auto files = platform::FindFiles(u"\\Festplatte\\Updates\\Logging\\*.xlf");
            for (const auto& file : files.value) {
                // Searching backwards from position 0 can match only at the start of the name, so
                // this tests the prefix.
                found |= file.name.rfind(row.prefix, 0) == 0;
            }
            if (!found) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_TRUE(found);
    }
}

}  // namespace

TEST_F(DispatcherTest, PagesOpenOnlyForAccountsOfTheirType)
{
    const struct {
        std::uint32_t id;
        // The lowest account type that may open the page. Types are compared as numbers, so a
        // higher type also opens the pages of the lower ones, and USER_TYPE_NONE lets all four
        // tested types in.
        std::int32_t minimumType;
    } pages[] = {{4111, USER_TYPE_ADMINISTRATOR}, {4115, USER_TYPE_SERVICE}, {4102, USER_TYPE_SERVICE},
                 {4103, USER_TYPE_NONE},          {4110, USER_TYPE_NONE},    {4136, USER_TYPE_NONE},
                 {4137, USER_TYPE_NONE}};
    for (const std::int32_t type : {USER_TYPE_BASE, USER_TYPE_USER, USER_TYPE_ADMINISTRATOR, USER_TYPE_SERVICE}) {
        SCOPED_TRACE("account type " + std::to_string(type));
        FreshRoot();
        Start();
        // The service account is built in and has its own log-on; for the other types a user is
        // added with an empty password.
        if (type == USER_TYPE_SERVICE) {
            ASSERT_EQ(System().Users().LogOnService(), LOGON_OK);
        } else {
            ASSERT_TRUE(System().Users().AddUser(u"Operator", u"", type));
            ASSERT_EQ(System().Users().LogOn(u"Operator", u""), LOGON_OK);
        }
        m_ui.m_calls.clear();
        std::vector<std::string> expected;
        for (const auto& page : pages) {
            Command(page.id);
            // Built in table order, as the calls are recorded. For an administrator that gives
            // 4111, 4103, 4110, 4136 and 4137, while 4115 and 4102 stay closed.
            if (type >= page.minimumType) {
                expected.push_back("OpenCommandPage " + std::to_string(page.id) + " 0");
            }
        }
        EXPECT_EQ(m_ui.m_calls, expected);
    }
}
