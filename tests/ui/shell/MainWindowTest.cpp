/*
 * Checks the main window as the hub between scanner and panel. Most tests start the program
 * through the shell fixture, then feed in a scanner answer, a changed shared value or a posted
 * command, let the message loop run dry and look at what followed: the screen shown, lines sent to
 * the scanner, log entries, boxes and settings. Taking the sent lines also empties their list, so
 * tests drain it before the step they want to watch. The first test covers the small identifier
 * ring alone, without a window.
 */
#include "ShellFixture.h"

#include "core/CSystem.h"
#include "core/IUpdaterHandOver.h"
#include "core/ContentIds.h"
#include "foundation/runtime/CSettingsWorker.h"
#include "core/profiles/CProfile.h"
#include "core/texts/Texts.h"
#include "core/users/CUserAccount.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CPageCfgDlgMsgBoxTurnOff.h"
#include "core/texts/Texts.h"
#include "platform/text/Encoding.h"
#include "ui/pages/CPageError.h"
#include "ui/shell/CIdRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace shelltest {
namespace {

using Lines = std::vector<std::string>;

TEST(IdRing, HoldsEachIdOnceAndAtMostSevenInTheirOrder)
{
    CIdRing ring;
    // An empty ring answers 0, so 0 cannot serve as an identifier in it.
    EXPECT_EQ(ring.Pop(), 0u);
    for (std::uint32_t id = 1; id <= 7; ++id) {
        EXPECT_EQ(ring.PushUnique(4600 + id), 1);
    }
    EXPECT_TRUE(ring.IsFull());
    // Seven are waiting, so even a new identifier is refused.
    EXPECT_EQ(ring.PushUnique(4700), 0);
    EXPECT_EQ(ring.Pop(), 4601u);
    // The Pop() before made room for one, so this refusal comes from the duplicate and not from a
    // full ring.
    EXPECT_EQ(ring.PushUnique(4602), 0) << "still waiting";
    EXPECT_EQ(ring.PushUnique(4601), 1) << "taken out, so it may wait again";
    // The identifiers come out in the order they went in; 4601 was put back last and therefore
    // leaves last.
    for (std::uint32_t expected : {4602u, 4603u, 4604u, 4605u, 4606u, 4607u, 4601u}) {
        EXPECT_EQ(ring.Pop(), expected);
    }
    EXPECT_TRUE(ring.IsEmpty());
}

TEST_F(ShellTest, TheFirstTimerMakesTheHiddenScreensAndAsksForTheScannerState)
{
    // The splash picture is set before the first timer has run, while there are no screens yet.
    EXPECT_EQ(Main().Background(), u"\\NandFlash\\Brindlewick\\Images\\SplashScreen.vod");
    RunFirstTimer();
    ASSERT_EQ(Main().Screens().size(), 3u);
    EXPECT_EQ(Main().Screens()[0]->Kind(), kScreenScan);
    EXPECT_EQ(Main().Screens()[1]->Kind(), kScreenPause);
    EXPECT_EQ(Main().Screens()[2]->Kind(), kScreenIdle);
    // The screens exist but none is visible until the scanner has answered.
    EXPECT_EQ(ShownKind(), -1);
    EXPECT_EQ(h.TakeLines(), Lines{"RSCNSTA"});
}

// The start-up exchange for each answer of "RSCNSTA".
TEST(ShellStartUp, TheStartUpExchangeFollowsTheScannersAnswer)
{
    struct Case {
        std::int32_t answer;
        Lines lines;             // sent on the answer
        bool repeats;            // "RSCNSTA" again after 1000 ms
        std::int32_t errorCode;  // the error page's code, 0 none
        std::int32_t subCode;
        int shown;  // the screen kind shown, -1 none
    };
    // Only answer 1 leads to the idle screen. Answers 0, 3 and -1 ask again after a second, the
    // last two with an error page, while 2 requests the diagnostic listing and stops asking.
    const Case cases[] = {
        {1, {"RSTYP", "RMOTVER", "RSTAINF"}, false, 0, 0, kScreenIdle},
        {0, {}, true, 0, 0, -1},
        {3, {}, true, 598, 1, -1},
        {-1, {}, true, 599, 1, -1},
        {2, {"RDIAG:0"}, false, 599, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A whole new program per case, because the answer changes screens, timers and
        // subscriptions that the next case would inherit.
        pagetest::PageHarness fresh(pagetest::HarnessMode::Program);
        // Long enough for the first timer; the state request it sends is then thrown away so that
        // only lines sent on the answer are compared.
        fresh.Advance(2);
        (void)fresh.TakeLines();
        fresh.SetAnswer(fresh.System().Values().startupState, c.answer);
        EXPECT_EQ(fresh.TakeLines(), c.lines);
        const HWND error = fresh.Ui().ErrorPage();
        if (c.errorCode == 0) {
            EXPECT_EQ(error, 0u);
        } else {
            auto* page = dynamic_cast<CPageError*>(CPageBase::FromWindow(error));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Code(), c.errorCode);
            EXPECT_EQ(page->SubCode(), c.subCode);
        }
        CMainWnd& main = *fresh.App()->MainWindow();
        const CWndTimer* ink = main.Timers().Find(MainTimer::InkPoll);
        EXPECT_EQ(ink != nullptr, c.answer == 1);
        if (c.answer == 1) {
            EXPECT_TRUE(fresh.IsVisible(main.Screen(kScreenIdle)->GetSafeHwnd()));
            // The splash picture has to go once the idle screen is up.
            EXPECT_TRUE(main.Background().empty());
        }
        if (c.answer == 2) {
            // The subscription must exist as soon as the listing is asked for, or its lines would
            // find no reader.
            EXPECT_TRUE(fresh.System().Values().diagnosticLines.HasSubscriber());
        }
        fresh.Advance(1000);
        // For answer 1 nothing is due either, since the ink poll first fires after 30 seconds.
        EXPECT_EQ(fresh.TakeLines(), c.repeats ? Lines{"RSCNSTA"} : Lines{});
    }
}

TEST_F(ShellTest, TheLinkBecomesReadyOnceWhenTheExchangeEndsAnsweredOrNot)
{
    RunFirstTimer();
    h.SetAnswer(Values().startupState, 1);
    EXPECT_EQ(Values().linkState.Read(), 0) << "not before the exchange has ended";
    // The value -1 stands for an exchange that ended without an answer, and the link becomes ready
    // all the same.
    h.SetAnswer(Values().startupExchangeEnd, -1);
    EXPECT_EQ(Values().linkState.Read(), 1);
    // Moves the state on to 2, so that a second end of the exchange setting it back to 1 would be
    // seen.
    Values().linkState.Set(2);  // the first full push
    h.SetAnswer(Values().startupExchangeEnd, 1);
    EXPECT_EQ(Values().linkState.Read(), 2) << "later answers leave the link state alone";
}

TEST_F(ShellTest, TheTimersOfTheFirstReadyStartOnce)
{
    RunFirstTimer();
    h.SetAnswer(Values().startupState, 1);
    // Takes the scanner out of the ready state, so that the next 1 is a second arrival there and
    // could start the timers twice.
    h.SetAnswer(Values().startupState, 0);
    h.Advance(1000);
    h.SetAnswer(Values().startupState, 1);
    (void)h.TakeLines();
    // The ink poll runs every 30 s.
    h.Advance(30000);
    // The poll started 1000 ms before this advance and fires once in it. A second poll would add
    // another pair of lines.
    EXPECT_EQ(h.TakeLines(), (Lines{"RINK:0", "RINK:1"}));
}

// ShowStatePage as one table: background, state bit, event, timer 115, screen.
TEST_F(ShellTest, TheScannerStateChoosesTheScreen)
{
    StartUp();
    struct Case {
        std::int32_t state;
        bool splash;
        std::uint32_t stateBit;
        const char* event;  // the last line of the log, nullptr for none new
        bool refreshTimer;
        int shown;
    };
    // The order of the rows matters, since each starts from what the one before left. State 0 does
    // not touch the refresh timer, which still runs from state 2, and state 7 keeps the idle
    // screen of the row above.
    const Case cases[] = {
        {2, false, kStateScanning, "22", true, kScreenScan},
        {3, false, kStatePaused, "23", false, kScreenPause},
        {2, false, kStateScanning, "22", true, kScreenScan},
        {0, true, 0, "20", true, -1},  // timer 115 is left as it was
        {1, false, kStateIdle, "21", false, kScreenIdle},
        {7, false, 0, nullptr, false, kScreenIdle},  // the screens stay
        {1, false, kStateIdle, "21", false, kScreenIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::size_t logged = h.LogLines().size();
        // States 0 to 3 are known and give 1; 7 is not and gives 0.
        EXPECT_EQ(Main().ShowStatePage(c.state), c.state <= 3 ? 1 : 0);
        h.RunUntilIdle();
        EXPECT_EQ(Main().Background().empty(), !c.splash);
        EXPECT_EQ(System().StateWord(), c.stateBit);
        // Even the unknown 7 is remembered as the state shown. That is why the 1 after it counts
        // as a change and logs "21" again.
        EXPECT_EQ(System().StateShown(), c.state);
        EXPECT_EQ(Main().Timers().Find(MainTimer::RefreshIds) != nullptr, c.refreshTimer);
        EXPECT_EQ(ShownKind(), c.shown);
        const std::vector<std::string> log = h.LogLines();
        if (c.event == nullptr) {
            EXPECT_EQ(log.size(), logged);
        } else {
            ASSERT_GT(log.size(), logged);
            // The two-digit event number stands at offset 20 of a log line, with its text from
            // offset 23 on.
            EXPECT_EQ(log.back().substr(20, 2), c.event);
        }
    }
}

TEST_F(ShellTest, TheStateAlreadyShownOnlyClosesTheErrorPage)
{
    StartUp();
    System().OnScannerEvent(101, 0, u"Jam");
    h.RunUntilIdle();
    ASSERT_NE(h.Ui().ErrorPage(), 0u);
    // Counted after the jam, so that a line logged for the error itself does not disturb the
    // comparison.
    const std::size_t logged = h.LogLines().size();
    // The start-up already shows state 1, so the call succeeds without logging the state a second
    // time.
    EXPECT_EQ(Main().ShowStatePage(1), 1);
    h.RunUntilIdle();
    EXPECT_EQ(h.Ui().ErrorPage(), 0u);
    EXPECT_EQ(h.LogLines().size(), logged);
}

TEST_F(ShellTest, ChangedCountersAndTextsWaitInTheRingAndRefreshOnePerTick)
{
    StartUp();
    // The scan state is the one in which the refresh timer runs; the test takes the identifiers
    // out with Pop() in place of its ticks.
    Main().ShowStatePage(2);
    h.RunUntilIdle();
    CCounterValues counters;
    counters.values[2] = 17;
    Values().counters.Set(counters);
    h.RunUntilIdle();
    // Counter index 2 belongs to identifier 4603, as the counters are numbered from 4601.
    EXPECT_EQ(Main().IdRing().Pop(), 4603u);
    EXPECT_TRUE(Main().IdRing().IsEmpty());

    // Nothing changed: nothing waits.
    Values().counters.Set(counters);
    h.RunUntilIdle();
    EXPECT_TRUE(Main().IdRing().IsEmpty());

    // A change while the id waits queues it once; the newest value is what shows.
    counters.values[2] = 18;
    Values().counters.Set(counters);
    h.RunUntilIdle();
    counters.values[2] = 19;
    Values().counters.Set(counters);
    Values().endorserText2.Set(u"Batch 7");
    h.RunUntilIdle();
    // 18 and 19 came in while 4603 was waiting, so one entry stands for both and the shown value
    // is already the newer one.
    EXPECT_EQ(System().ShownCounters()[2], 19);
    EXPECT_EQ(System().ShownEndorserTexts()[1], u"Batch 7");
    // Counter and text leave in the order in which they changed.
    EXPECT_EQ(Main().IdRing().Pop(), 4603u);
    EXPECT_EQ(Main().IdRing().Pop(), 4702u);
    EXPECT_EQ(Main().IdRing().Pop(), 0u);
}

TEST_F(ShellTest, LifeCountersGoIntoTheBackupFileOnDisk)
{
    StartUp();
    CLifeCounters life;
    life.values = {1234, 5678};
    h.SetAnswer(Values().lifeCounters, life);
    // A fresh object reads the file from disk; the system's own copy in memory would not prove
    // that the values were saved.
    CConfigFile onDisk;
    ASSERT_TRUE(onDisk.Load(Folder::Program, u"DataBackup.txt"));
    EXPECT_EQ(onDisk.GetIntValue(u"PowerOnTime"), 1234);
    EXPECT_EQ(onDisk.GetIntValue(u"PowerOnScan"), 5678);
}

TEST_F(ShellTest, DiagnosticLinesAreLoggedUntilTheListingEnds)
{
    RunFirstTimer();
    h.SetAnswer(Values().startupState, 2);
    // Four lines are queued before the loop runs. The empty one and the end mark are not logged,
    // but the line queued behind the end mark is, because the waiting queue is emptied before the
    // listing stops.
    CSharedQueue<WString>& lines = Values().diagnosticLines;
    lines.Append(u"motor 1 ok");
    lines.Append(u"");
    lines.Append(u"\u00B6Finished");
    lines.Append(u"queued behind the end");
    h.RunUntilIdle();
    EXPECT_FALSE(lines.HasSubscriber());
    // Nobody is subscribed any more, so this line must not reach the log.
    lines.Append(u"after the end");
    h.RunUntilIdle();
    std::vector<std::string> logged;
    for (const std::string& line : h.LogLines()) {
        if (line.substr(20, 2) == "48") {
            logged.push_back(line.substr(23));
        }
    }
    EXPECT_EQ(logged, (std::vector<std::string>{"motor 1 ok", "queued behind the end"}));
}

TEST_F(ShellTest, SendAllPushesEverySettingThenTheLifeCountersAndInk)
{
    StartUp();
    // These stored values are the source of "SLIFECNT:12,34" at the end of the push.
    System().DataBackup().SetInt(u"PowerOnTime", 12);
    System().DataBackup().SetInt(u"PowerOnScan", 34);
    Post(CmdId::SendAll);
    const Lines lines = h.TakeLines();
    ASSERT_GE(lines.size(), 5u);
    // Only the tail is compared in full, as the number of settings before it depends on the
    // profile. The end is fixed: stored life counters, end mark, request for new counters and one
    // ink request per head.
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"SLIFECNT:12,34", "ALLDONE", "LIFECNT", "RINK:0", "RINK:1"}));
    EXPECT_GT(lines.size(), 5u) << "every setting first";
    EXPECT_TRUE(System().IsLifeCountPollScheduled());
}

TEST_F(ShellTest, TheScannersProfileRequestSelectsProfilesOneToTen)
{
    StartUp();
    // The scanner counts profiles from 1 and the list from 0: request 3 selects number 2, and
    // request 1 then selects number 0.
    for (std::int32_t number : {3, 1}) {
        h.SetAnswer(Values().profileRequest, number);
        EXPECT_EQ(System().Profiles().GetCurrentNumber(), number - 1);
    }
    // Both neighbours of the valid range 1 to 10 leave profile 0 selected.
    for (std::int32_t outside : {0, 11}) {
        h.SetAnswer(Values().profileRequest, outside);
        EXPECT_EQ(System().Profiles().GetCurrentNumber(), 0);
    }
}

TEST_F(ShellTest, AnOverdueAnswerShowsTheWaitPageAndItsEndHidesIt)
{
    StartUp();
    // The value 1 opens the wait page and 0 takes it back, so the pair has to stay balanced.
    Post(CmdId::BusyIndicator, 1);
    EXPECT_EQ(h.Ui().WaitNesting(), 1);
    EXPECT_NE(h.Ui().WaitPage(), 0u);
    Post(CmdId::BusyIndicator, 0);
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
}

TEST_F(ShellTest, ThePowerDownTimerDoesNothingWithoutThePermission)
{
    StartUp();
    Values().powerDownPermission.Set(0);
    // The generation grows with each start of the countdown, which makes a restart visible even if
    // the delay stays the same.
    const std::uint32_t before = System().PowerDownTimer().Generation();
    Post(CmdId::PowerDownTimer);
    EXPECT_TRUE(h.ModalRuns().empty());
    EXPECT_EQ(System().PowerDownTimer().Generation(), before) << "the countdown is not started again";
}

TEST_F(ShellTest, ATurnOffBoxEndedWithCancelArmsThePowerDownTimerAgainAndASecondRequestIsIgnored)
{
    StartUp();
    System().SystemData().Record().powerDownOn = 1;
    // A stored delay other than the running one, so that the re-arm shows.
    System().SystemData().Record().powerDownDelay += 1;
    // The record holds minutes and the timer milliseconds, hence the factor 60000. Were both equal
    // already, the check after the box could not tell a re-arm from no action.
    ASSERT_NE(System().PowerDownTimer().Delay(), System().SystemData().Record().powerDownDelay * 60000);
    Values().powerDownPermission.Set(1);
    // The box answers Cancel; while it counts, a second request and the timer come in.
    h.AnswerModalWithResult(kMessageBoxId, kModalCancel);
    (void)platform::PostMessage(Main().Handle(), WM_COMMAND, CmdId::PowerDownTimer, 0);
    (void)platform::PostMessage(Main().Handle(), WM_COMMAND, CmdId::PowerDownRequest, 0);
    // Both messages are in the queue before the loop runs, so the second one arrives while the box
    // opened by the first is running its own loop, and must not open another.
    h.RunUntilIdle();
    ASSERT_EQ(h.ModalRuns().size(), 1u) << "one box, however many requests";
    EXPECT_EQ(h.ModalRuns()[0].result, kModalCancel);
    EXPECT_EQ(System().PowerDownTimer().Delay(), System().SystemData().Record().powerDownDelay * 60000)
        << "the countdown runs again";
    const std::vector<std::string> log = h.LogLines();
    EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.substr(20, 2) == "02"; }),
              log.end());
}

TEST_F(ShellTest, StickNotificationsOpenTheirBoxes)
{
    StartUp();
    // The value 0 shows the wait page, while 1 and 2 below open the stick box.
    Post(CmdId::StickArrived, 0);
    EXPECT_EQ(h.Ui().WaitNesting(), 1);
    for (LPARAM value : {LPARAM(1), LPARAM(2)}) {
        Post(CmdId::StickArrived, value);
        EXPECT_NE(h.Ui().UsbStickBox(), 0u) << value;
    }
    // A null reference names no stick, and the box is closed.
    Post(CmdId::StickMounted, 0);
    EXPECT_EQ(h.Ui().UsbStickBox(), 0u);
}

TEST_F(ShellTest, AMountedStickIsReadThroughTheWholeReferenceOfItsDescription)
{
    StartUp();
    // The storage monitor posts a reference to the slot's description word; on a 64-bit host it
    // does not fit a window handle, so the row must get the whole long parameter. A word on the
    // stack lies above 4 GiB there whatever the build (a static one need not without PIE), so the
    // reference always has bits that a 32-bit handle would lose.
    std::atomic<std::uint32_t> description{1u << 2};
    const auto reference = reinterpret_cast<LPARAM>(&description);
    // On a 32-bit host both types have the same size and nothing could be cut off, so the check is
    // left out there.
    if constexpr (sizeof(LPARAM) > sizeof(HWND)) {
        ASSERT_GT(std::uintptr_t(reference), std::uintptr_t(UINT32_MAX)) << "the reference fits 32 bits";
    }
    Post(CmdId::StickMounted, reference);
    // Only bit 2 of the description is set, which gives index 2 and the mask 4.
    EXPECT_EQ(System().Stick().index, 2);
    EXPECT_EQ(System().Stick().presentMask, 1u << 2);
}

// Stands in for the updater: it notes the flags of each call and reports that the start failed.
class FailingHandOver final : public IUpdaterHandOver {
public:
    bool StartUpdater(std::uint32_t flags) override
    {
        m_flags.push_back(flags);
        return false;
    }
    std::vector<std::uint32_t> m_flags;
};

TEST_F(ShellTest, AStickImportHandsOverOnRemovalAndAFailedHandOverSaysSo)
{
    StartUp();
    FailingHandOver handOver;
    System().SetUpdaterHandOver(&handOver);
    // The lowest bit reports success and the rest the mode. The import is done, but the hand-over
    // waits until the stick has been pulled out.
    Post(CmdId::SettingsImportDone, CSettingsWorker::kModeStick | 1);
    EXPECT_EQ(Main().PendingHandOver(), kStickImportHandOver);
    EXPECT_NE(h.Ui().UsbStickBox(), 0u);

    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    Post(CmdId::StickRemoved, 1);
    // One start attempt with the flags 63, made on the removal and not before.
    EXPECT_EQ(handOver.m_flags, (std::vector<std::uint32_t>{63}));
    EXPECT_EQ(Main().PendingHandOver(), 0);
    EXPECT_EQ(h.Ui().UsbStickBox(), 0u) << "the button-less box does not stay";
    // The failed start shows one message box, and the pending mark is cleared although nothing was
    // started.
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    System().SetUpdaterHandOver(nullptr);

    // Without a pending hand-over the removal is the stick's.
    Post(CmdId::StickRemoved, 1);
    EXPECT_EQ(handOver.m_flags.size(), 1u);
}

TEST_F(ShellTest, AFailedStickImportShowsTheErrorBox)
{
    StartUp();
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    // Without the lowest bit the import has failed: no hand-over is noted and the user gets the
    // error box.
    Post(CmdId::SettingsImportDone, CSettingsWorker::kModeStick);
    EXPECT_EQ(Main().PendingHandOver(), 0);
    ASSERT_EQ(h.ModalRuns().size(), 1u);
}

TEST_F(ShellTest, AButtonNotificationWithAnIdOfTheTableMatchesNoRow)
{
    StartUp();
    const std::size_t before = Main().IdRing().IsEmpty() ? 0 : 1;
    CCounterValues counters;
    counters.values[0] = 5;
    // With the notification left out, the counter could reach the screen only if the command below
    // matched the row for counters.
    Values().counters.Set(counters, false);  // stored without notification
    (void)platform::PostMessage(Main().Handle(), WM_COMMAND, MakeWParam(CmdId::Counters, 22), 0);
    h.RunUntilIdle();
    EXPECT_EQ(Main().IdRing().IsEmpty() ? 0u : 1u, before);
    // The 22 in the upper half of the parameter marks a control's notification. Had only the lower
    // half been compared, the 5 would be shown here.
    EXPECT_EQ(System().ShownCounters()[0], 0);
}

TEST_F(ShellTest, AProfileCommitReloadsTheScreensAtOnceThenPushesTheChange)
{
    StartUp();
    CScreenLayout& idle = System().CurrentProfile()->Current().m_screens[kScreenIdle];
    idle.m_mainButtons[0] = Cid::Stop;
    (void)Main().SendCommand(CmdId::ProfileCommitted, 0);
    // Checked without running the loop in between: SendCommand() returns only after the screens
    // have been rebuilt.
    EXPECT_EQ(Main().Screen(kScreenIdle)->MainButton(0)->GetContentId(), Cid::Stop);
    // Nothing was pushed since the start, so every setting differs from what the scanner has.
    const Lines lines = h.TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "WMODUS:5");
    EXPECT_EQ(lines.back(), "WSNAME:{0}");
}

TEST_F(ShellTest, TheOverrideEndsClearTheirOnceSwitches)
{
    StartUp();
    System().ToggleDoubleFeedOnce(1, ButtonRefresh::Always);
    // The paper clip's once switch needs the detection and a sensor.
    Values().clipDetection.Set(1, false);
    System().CurrentProfile()->Current().m_paperClip = 1;
    System().CurrentProfile()->Current().m_paperClipSensors[0] = 1;
    // Acts like a click on the button; the switch turns on because detection and one sensor were
    // enabled just before.
    System().OnCommand(Cid::PaperClipOnce, nullptr, CommandNotify::Click);
    ASSERT_TRUE(System().DoubleFeedOnce());
    ASSERT_TRUE(System().PaperClipOnce());
    // Each end clears its own switch alone, so the paper clip's has to survive this one.
    Post(CmdId::DoubleFeedOverrideEnd);
    EXPECT_FALSE(System().DoubleFeedOnce());
    EXPECT_TRUE(System().PaperClipOnce());
    Post(CmdId::PaperClipOverrideEnd);
    EXPECT_FALSE(System().PaperClipOnce());
}

TEST_F(ShellTest, TheSpeedReportSetsTheLimitAndEveryQueuedInkCounterIsTaken)
{
    StartUp();
    CSpeedReport report;
    // The second value is the limit, 120.
    report.values = {1, 120};
    h.SetAnswer(Values().speedReport, report);
    EXPECT_EQ(System().SpeedLimit(), 120);

    // Both heads' counters wait in the queue behind one notification.
    Values().inkCounters.Append(CInkCounters{{0, System().DropCountMax(0) / 2}});
    Values().inkCounters.Append(CInkCounters{{1, 0}});
    h.RunUntilIdle();
    EXPECT_EQ(System().InkLevel(0), 50);
    EXPECT_EQ(System().InkLevel(1), 100);
}

TEST_F(ShellTest, WorkerResultsCloseTheStickBoxOrShowTheErrorBoxAndProgressShowsInTheBox)
{
    StartUp();
    const WString writeError = LookupText(u"@MsgBox.Error.WriteData");
    // The two kinds of result count in opposite ways. A log export reports 0 for success, while a
    // settings export reports success by a set lowest bit.
    const struct {
        UINT id;
        LPARAM value;
        bool errorBox;
    } rows[] = {
        {CmdId::LogExportDone, 0, false},
        {CmdId::LogExportDone, 1, true},
        {CmdId::SettingsExportDone, CSettingsWorker::kModeStick | 1, false},
        {CmdId::SettingsExportDone, CSettingsWorker::kModeStick, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + std::to_string(row.value));
        h.Ui().ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), 0x0d);
        h.RunUntilIdle();
        const std::size_t runs = h.ModalRuns().size();
        // An answer is prepared only where a box is due; an unexpected box would find none, and
        // the harness would report a failure.
        if (row.errorBox) {
            h.AnswerModalWithResult(kMessageBoxId, kModalOk);
        }
        Post(row.id, row.value);
        EXPECT_EQ(h.Ui().UsbStickBox(), 0u) << "the box closes either way";
        ASSERT_EQ(h.ModalRuns().size(), runs + (row.errorBox ? 1 : 0));
        if (row.errorBox) {
            EXPECT_EQ(h.ModalRuns().back().text, writeError);
        }
    }

    // The log export's progress: files copied of the files to copy.
    h.Ui().ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), 0x0d);
    h.RunUntilIdle();
    // The upper half carries the files copied and the lower half the total, so this value reads as
    // "(3/10)".
    Post(CmdId::LogExportProgress, (3 << 16) | 10);
    const HWND text = h.FindControlIn(h.Ui().UsbStickBox(), 1000);
    ASSERT_NE(text, 0u);
    EXPECT_TRUE(h.TextOf(text).ends_with(u" (3/10)")) << platform::WideToUtf8(h.TextOf(text));
}

TEST_F(ShellTest, TheScannersPowerDownRequestRunsTheModeZeroBoxWhoseCancelArmsNothing)
{
    StartUp();
    System().SystemData().Record().powerDownOn = 1;
    // A stored delay other than the running one, so that a re-arm would show.
    System().SystemData().Record().powerDownDelay += 1;
    // The running delay is kept for the check after the box, which has to find it unchanged.
    const std::int32_t delay = System().PowerDownTimer().Delay();
    ASSERT_NE(delay, System().SystemData().Record().powerDownDelay * 60000);
    // Starts at -1, so that an answer that did not run is not taken for mode 0.
    int mode = -1;
    h.AnswerModalWith(kMessageBoxId, [&mode](CPageBase& page) {
        // The cast to a reference throws if another kind of box was opened, so it also checks the
        // type.
        mode = dynamic_cast<CPageCfgDlgMsgBoxTurnOff&>(page).Mode();
        page.EndModal(kModalCancel);
    });
    Post(CmdId::PowerDownRequest);
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(System().PowerDownTimer().Delay(), delay) << "only the panel's own countdown starts again";
}

TEST_F(ShellTest, ATouchRestartsThePowerDownCountdownAndAKeyDoesNot)
{
    StartUp();
    // Read after the start-up, which may have started the countdown itself.
    const std::uint32_t before = System().PowerDownTimer().Generation();
    h.Key(0x41);
    EXPECT_EQ(System().PowerDownTimer().Generation(), before);
    // The point lies on the log-in button, whose user choice is cancelled.
    h.AnswerModalWithResult(int(kUserSelectPageId), kModalCancel);
    h.TapAt(320, 470);
    // Exactly one more: a whole tap restarts the countdown once.
    EXPECT_EQ(System().PowerDownTimer().Generation(), before + 1);
}

TEST_F(ShellTest, TheTableAndTriggerRequestsAreActivityAndTheWorstErrorLevelReachesEveryScreen)
{
    StartUp();
    const std::uint32_t before = System().PowerDownTimer().Generation();
    Post(CmdId::TablePosition);
    EXPECT_EQ(System().PowerDownTimer().Generation(), before + 1);
    Post(CmdId::TriggerToggle);
    EXPECT_EQ(System().PowerDownTimer().Generation(), before + 2);

    // An empty ink head enters the error list, which tells the main window that its worst level
    // changed; every screen gets the new level.
    System().UpdateInkLevels(0, System().DropCountMax(0));
    h.RunUntilIdle();
    const int level = System().ErrorList().GetWorstLevel();
    // A level of 0 would make the comparison below pass for a screen that was not told anything.
    ASSERT_NE(level, 0);
    for (int kind : {kScreenPause, kScreenScan, kScreenIdle}) {
        ASSERT_NE(Main().Screen(kind), nullptr) << kind;
        EXPECT_EQ(Main().Screen(kind)->ErrorLevel(), level) << kind;
    }
}

TEST_F(ShellTest, AChosenLanguageIsAppliedFromTheLoopAndRebuildsTheScreens)
{
    StartUp();
    System().SystemData().Record().language = 7;
    // Starts from language 7, so that the choice of 9 is a real change.
    System().SelectThemeAndLanguage({}, 7);
    h.RunUntilIdle();
    const HWND idleBefore = Main().Screen(kScreenIdle)->GetSafeHwnd();
    Post(CmdId::LanguageChosen, 9);
    // The choice goes into the stored record as well as into the loaded texts, so it outlasts the
    // reload.
    EXPECT_EQ(System().SystemData().Record().language, 9);
    EXPECT_EQ(System().Texts().LanguageName(), u"09");
    EXPECT_EQ(GetText(u"@Text.Yes"), u"Yes");
    ASSERT_NE(Main().Screen(kScreenIdle), nullptr);
    EXPECT_NE(Main().Screen(kScreenIdle)->GetSafeHwnd(), idleBefore) << "the screens are made again";
    // A negative number is no language: nothing is reloaded.
    const HWND idleAfter = Main().Screen(kScreenIdle)->GetSafeHwnd();
    Post(CmdId::LanguageChosen, -1);
    EXPECT_EQ(Main().Screen(kScreenIdle)->GetSafeHwnd(), idleAfter);
    EXPECT_EQ(System().SystemData().Record().language, 9);
}

TEST_F(ShellTest, TheScannersServiceRequestLogsTheServiceTechnicianOn)
{
    StartUp();
    // The command alone logs the account on; the test passes neither a name nor a password.
    Post(CmdId::ServiceLogOn);
    EXPECT_EQ(System().Users().GetCurrentAccount().GetType(), USER_TYPE_SERVICE);
    EXPECT_EQ(System().Users().GetCurrentAccount().GetDisplayName(), u"Entwickler");
}

// The logged-on account's name is the screens' subtitle as typed, also when it reads like a text key.
TEST_F(ShellTest, TheScreensShowTheAccountsNameAsTyped)
{
    StartUp();
    // This is also the key of the text "Yes". If the name were looked up, the caption would end
    // with that word instead of the key.
    const WString name = u"@Text.Yes";
    ASSERT_TRUE(System().Users().AddUser(name, u"pw", USER_TYPE_USER));
    ASSERT_EQ(System().LogOn(name, u"pw", u""), 1);
    h.RunUntilIdle();
    // Hidden screens are checked too, as the log-on has to update more than the visible one.
    for (const int kind : {kScreenIdle, kScreenScan, kScreenPause}) {
        ASSERT_NE(Main().Screen(kind), nullptr);
        EXPECT_TRUE(Main().Screen(kind)->GetCaptionText().ends_with(u" : " + name)) << kind;
    }
}

TEST_F(ShellTest, FunctionKeysAreConsumedEvenWithoutACommandAndOtherKeysPass)
{
    StartUp();
    CProfile* profile = System().CurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The three entries belong to the keys 0x70 to 0x72, so only the middle one has a command.
    profile->Current().m_pedal = {0, Cid::Start, 0};
    for (UINT vk : {UINT(0x70), UINT(0x72)}) {
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        msg.time = 4711;
        // True means that the key was consumed. The first and third keys have no command and must
        // still not reach a control.
        EXPECT_TRUE(h.App()->PreTranslateMessage(msg)) << vk;
        // The time is noted for a consumed key as well.
        EXPECT_EQ(System().LastMessageTime(), 4711u);
    }
    MSG other{};
    other.message = WM_KEYDOWN;
    other.wParam = 0x41;
    EXPECT_FALSE(h.App()->PreTranslateMessage(other));
    (void)h.TakeLines();
    // The middle key runs its command, which sends the same line as pressing the start button.
    h.Key(0x71);
    EXPECT_EQ(h.TakeLines(), Lines{"SBUTTON:1"});
}

}  // namespace
}  // namespace shelltest
