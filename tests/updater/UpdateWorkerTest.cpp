/*
 * Runs the update worker on its own thread in a temporary root and checks its lines, its flags and
 * the programs it starts. A typical test writes a script, adjusts m_setup, starts the worker and
 * then waits for its end or stops it. Without a window the lines reach HeadlessLines through a
 * callback; with one they pass through the worker's ring, and RecordingPoster counts the posts
 * that announce them. FlakyLauncher, PostingRunner and RecordingFactory take the place of process
 * start, script commands and window creation where a test has to control them.
 */
#include "updater/CUpdaterApp.h"
#include "updater/CUpdateWorker.h"

#include "UpdaterFakes.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/sync/CNamedEvent.h"
#include "platform/ui/CUiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using updatertest::Utf8;
namespace fs = std::filesystem;

// The lines a run without a window writes, kept for the test.
class HeadlessLines {
public:
    std::function<void(WStringView)> Sink()
    {
        // The callback keeps a pointer to this object, which must outlive the worker that calls
        // it. The lock is needed because the worker's thread adds lines while the test reads them.
        return [this](WStringView line) {
            std::lock_guard lock(m_lock);
            m_lines.push_back(Utf8(line));
        };
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_lock);
        // Returns a copy made under the lock, so callers can walk the lines while the worker goes
        // on writing.
        return m_lines;
    }
    bool Has(const std::string& line) const
    {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Fails the first `failures` starts, then starts for real.
class FlakyLauncher : public IProcessLauncher {
public:
    explicit FlakyLauncher(int failures) : m_failures(failures) {}
    platform::FsResult<platform::CProcess> Start(WStringView program, WStringView commandLine) override
    {
        // Counts before it decides: with one failure asked for, start 1 is refused and start 2
        // goes to the real launcher.
        ++starts;
        if (starts <= m_failures)
            return platform::FsResult<platform::CProcess>::Failure(platform::ERROR_ACCESS_DENIED);
        return DefaultProcessLauncher().Start(program, commandLine);
    }
    platform::FsResult<platform::CProcess> Open(std::uint32_t processId) override
    {
        return DefaultProcessLauncher().Open(processId);
    }
    // Changed without a lock on the thread that calls Start, so read it only after the run has
    // ended.
    int starts = 0;

private:
    int m_failures;
};

// Sends the output of runs without a window to m_lines and puts small shell scripts into the root
// as the programs that a run waits for or starts.
class UpdateWorkerTest : public TempRootTest {
protected:
    void SetUp() override { m_setup.headlessOutput = m_lines.Sink(); }

    // A program of the root that appends "<pid> <arguments>" to "<root>/ran.txt" and then runs
    // the rest of its body.
    void MakeProgram(WStringView panelPath, const std::string& rest = "")
    {
        // In the shell, $$ is the process id and $@ the arguments. The record lands in the root
        // only if the started program inherits BRINDLEWICK_ROOT.
        ASSERT_TRUE(m_root.MakeFile(panelPath, "#!/bin/sh\necho \"$$ $@\" >> \"$BRINDLEWICK_ROOT/ran.txt\"\n" + rest));
        // The file can only be started as a program once it has the execute permission.
        fs::permissions(m_root.HostPathOf(panelPath), fs::perms::owner_all);
    }
    // A missing record file reads as an empty string, so "" means that no program made by
    // MakeProgram has written its line.
    std::string Ran() const { return m_root.ReadFile(u"\\ran.txt").value_or(""); }
    // A caller that sleeps for `seconds` and leaves no record.
    void MakeCaller(const char* seconds)
    {
        // With exec the sleep takes over the shell's process, so the id and handle the test holds
        // belong to the sleeper itself and Terminate leaves no sleep behind.
        ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\caller.exe", std::string("#!/bin/sh\nexec sleep ") + seconds + "\n"));
        fs::permissions(m_root.HostPathOf(u"\\Temp\\caller.exe"), fs::perms::owner_all);
    }

    // Runs the worker to its end.
    void RunToEnd(CUpdateWorker& worker, const CUpdaterCommandLineInfo& settings)
    {
        ASSERT_TRUE(worker.Start(settings));
        // Start returns while the run is still going on, so the lines and flags are checked only
        // after the thread has ended.
        while (worker.State() != ThreadState::Ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    CUpdateWorkerSetup m_setup;
    HeadlessLines m_lines;
};

TEST_F(UpdateWorkerTest, WaitsForTheCallerThenRunsTheStickScript)
{
    MakeCaller("0.2");
    auto caller = platform::CProcess::Start(u"\\Temp\\caller.exe", u"");
    ASSERT_TRUE(caller);
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run TouchCalibrate\r\n"));
    // Created by the test so that the run finds an event to set; IsSet reads it afterwards through
    // this handle.
    auto holder = platform::CNamedEvent::Create(kRebootStartEvent);
    ASSERT_TRUE(holder);

    CUpdateWorker worker(m_setup);
    CUpdaterCommandLineInfo settings;
    settings.callerProcessId = caller.value.Id();
    RunToEnd(worker, settings);
    // The caller sleeps 0.2 seconds, so it can only have exited here if the run really waited for
    // it.
    EXPECT_TRUE(caller.value.HasExited());
    EXPECT_TRUE(holder.value.IsSet());
    EXPECT_EQ(m_lines.Lines(), (std::vector<std::string>{"Wait for calling process ...", "Finished"}));
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_FALSE(worker.IsBreakSet());
}

TEST_F(UpdateWorkerTest, ACallerThatDoesNotEndEndsTheRunAsABreak)
{
    MakeCaller("30");
    MakeProgram(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
    auto caller = platform::CProcess::Start(u"\\Temp\\caller.exe", u"");
    ASSERT_TRUE(caller);
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run TouchCalibrate\r\n"));
    // 20 ms against a caller that sleeps 30 seconds: the wait is sure to run out.
    m_setup.callerWaitMs = 20;
    CUpdateWorker worker(m_setup);
    // With the launcher flag set and a main program installed, a start would be possible, so the
    // empty record below means something.
    worker.SetLauncher(true);
    CUpdaterCommandLineInfo settings;
    settings.callerProcessId = caller.value.Id();
    settings.restartValue = 1;
    RunToEnd(worker, settings);
    EXPECT_EQ(m_lines.Lines(),
              (std::vector<std::string>{"Wait for calling process ...", "Missing Event: Updater_ReBootStart",
                                        "Calling process did not end."}));
    // A wait that runs out sets the break flag and still counts as finished, unlike a stop, which
    // leaves IsFinished false.
    EXPECT_TRUE(worker.IsBreakSet());
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_EQ(Ran(), "");  // no main program beside the caller that still runs
    (void)caller.value.Terminate();
}

TEST_F(UpdateWorkerTest, AStopEndsTheWaitForTheCaller)
{
    MakeCaller("30");
    auto caller = platform::CProcess::Start(u"\\Temp\\caller.exe", u"");
    ASSERT_TRUE(caller);
    CUpdateWorker worker(m_setup);
    CUpdaterCommandLineInfo settings;
    settings.callerProcessId = caller.value.Id();
    ASSERT_TRUE(worker.Start(settings));
    // The first line shows that the worker has reached the wait for the caller; a Stop before that
    // would not test the wait.
    while (m_lines.Lines().empty())
        std::this_thread::yield();
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(m_lines.Lines(), std::vector<std::string>{"Wait for calling process ..."});
    EXPECT_FALSE(worker.IsFinished());
    (void)caller.value.Terminate();
}

TEST_F(UpdateWorkerTest, RestartModeReadsOnlyTheRestartScript)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run TouchCalibrate\r\n"));
    CUpdateWorker worker(m_setup);
    CUpdaterCommandLineInfo settings;
    // The stick holds a script, yet with a restart value the run looks only for ReBoot.txt. Not
    // finding it ends the run as finished, with no second look.
    settings.restartValue = 3;
    RunToEnd(worker, settings);
    EXPECT_EQ(m_lines.Lines(), (std::vector<std::string>{"Missing: ReBoot.txt", "No update source found ..."}));
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(UpdateWorkerTest, LauncherStartsTheMainProgramWithoutArgumentsAndRetries)
{
    MakeProgram(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
    // Static so that the lambda below can use it without a capture, and set back to 0 in case the
    // test runs again in the same process.
    static int touchChecks = 0;
    touchChecks = 0;
    m_setup.isTouchHeld = [] { return ++touchChecks <= 2; };  // held on the first two looks
    FlakyLauncher launcher(1);                                // and the first start fails
    m_setup.processes = &launcher;
    m_setup.retryIntervalMs = 1;
    CUpdateWorker worker(m_setup);
    worker.SetLauncher(true);
    RunToEnd(worker, {});
    // Looks 1 and 2 find the touch held, look 3 leads to the refused start and look 4 to the real
    // one. That makes 4 looks but 2 starts, and the missing source is reported once per round, 4
    // times.
    EXPECT_EQ(touchChecks, 4);
    EXPECT_EQ(launcher.starts, 2);
    EXPECT_TRUE(worker.IsFinished());
    const std::vector<std::string> lines = m_lines.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No update source found ..."), 4);
    // The number in brackets is the error of the refused start, ERROR_ACCESS_DENIED, which is 5.
    EXPECT_TRUE(m_lines.Has("[00000005] Can't create process: \\NandFlash\\Brindlewick\\Brindlewick.exe"));
    // The started program writes its record on its own time, after the worker has ended, so the
    // test gives it up to 200 times 10 ms, 2 seconds.
    for (int i = 0; i < 200 && Ran().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string ran = Ran();
    // The record is the process id, a blank, the arguments and a line end. Cut at the first blank,
    // a start without arguments leaves " \n".
    EXPECT_EQ(ran.substr(ran.find(' ')), " \n");  // no arguments
}

TEST_F(UpdateWorkerTest, AScriptClearsTheLauncherFlag)
{
    MakeProgram(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte2\\Updates\\update.txt", "Run Settings\r\n"));
    CUpdateWorker worker(m_setup);
    worker.SetLauncher(true);
    RunToEnd(worker, {});
    EXPECT_EQ(m_lines.Lines(), std::vector<std::string>{"Finished"});
    // The program is installed and the launcher flag was set, so it is the script that kept it
    // from starting.
    EXPECT_EQ(Ran(), "");
}

TEST_F(UpdateWorkerTest, HeadlessQuestionIsAnsweredNoAtOnce)
{
    // The answer No skips Run Break and follows OnFailure.Goto to the label, so the break flag
    // stays clear and the run still ends with "Finished".
    ASSERT_TRUE(
        m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt",
                        "Question=Go?\r\nOnFailure.Goto=no\r\nRun Break\r\nLabel=no\r\nRun TouchCalibrate\r\n"));
    CUpdateWorker worker(m_setup);
    RunToEnd(worker, {});
    EXPECT_EQ(m_lines.Lines(), (std::vector<std::string>{"Go? - answered No: no one can answer here.", "Finished"}));
    EXPECT_FALSE(worker.IsBreakSet());
}

TEST_F(UpdateWorkerTest, TheBreakFlagIsSetByTheScript)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run Break\r\n"));
    CUpdateWorker worker(m_setup);
    RunToEnd(worker, {});
    EXPECT_TRUE(worker.IsBreakSet());
    EXPECT_TRUE(worker.IsFinished());
}

TEST_F(UpdateWorkerTest, ReadsTheScannerAddressFromDevelopmentConfig)
{
    // The last part is far above 255, so this is no IPv4 address. The worker reports the key in
    // its first line and its scanner host is 127.0.0.2.
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=127.0.0.9000000000000001\r\n"));
    CUpdaterCommandLineInfo restart;
    // Restart mode without a ReBoot.txt ends the run soon, and the configuration is read all the
    // same.
    restart.restartValue = 1;
    CUpdateWorker refused(m_setup);
    RunToEnd(refused, restart);
    EXPECT_EQ(refused.ScannerHost(), "127.0.0.2");
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(m_lines.Lines().front().rfind("Development.cfg: UdpHostIp", 0), 0u);

    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=127.0.0.9\r\n"));
    CUpdateWorker taken(m_setup);
    RunToEnd(taken, restart);
    EXPECT_EQ(taken.ScannerHost(), "127.0.0.9");
}

// With a window: a runner that posts many lines through the worker.
class PostingRunner : public IScriptRunner {
public:
    PostingRunner(CUpdateWorker& worker, int lines) : m_worker(worker), m_lines(lines) {}
    ScriptResult RunCommand(ScriptCommand, const CScriptBlock&, WStringView) override
    {
        // PostLine can wait for room in the ring and a stop ends that wait. This check then leaves
        // the loop, so the remaining lines are not posted.
        for (int n = 0; n < m_lines && !m_worker.IsStopRequested(); ++n)
            m_worker.PostLine(u"line");
        return ScriptResult::None;
    }

private:
    CUpdateWorker& m_worker;
    int m_lines;
};

TEST_F(UpdateWorkerTest, WindowRingConcurrentFullRingWaitsAndAStopEndsTheWait)
{
    testsupport::RecordingPoster poster;
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run Shell\r\n"));
    // Makes "Run Shell" produce 100 lines instead of starting a program, far more than the 31 the
    // ring holds.
    m_setup.makeRunner = [](CUpdateWorker& worker) { return std::make_unique<PostingRunner>(worker, 100); };
    m_setup.ringRetryMs = 1;
    CUpdateWorker worker(m_setup);
    CUpdaterCommandLineInfo settings;
    // A window sends the messages through the ring and the poster. The number is arbitrary and
    // only has to come back in each post.
    settings.window = 77;
    settings.commandId = kUpdateMessageCommand;
    settings.baseOnly = 1;
    ASSERT_TRUE(worker.Start(settings));
    ASSERT_TRUE(poster.WaitForCount(31));
    // Gives a worker that ignored the full ring the chance to post a 32nd time before the count is
    // checked.
    for (int i = 0; i < 20; ++i)
        std::this_thread::yield();
    EXPECT_EQ(poster.Count(), 31u);  // the 32nd waits for room
    EXPECT_TRUE(worker.Ring().IsFull());
    CUpdateMessage message;
    // Taking one message frees one place, so one more post follows, the 32nd. The worker then
    // waits again, and Stop has to end that wait with the ring full.
    ASSERT_TRUE(worker.Ring().Get(message));
    EXPECT_EQ(message.listLine, u"line");
    EXPECT_EQ(message.running, 1);
    ASSERT_TRUE(poster.WaitForCount(32));
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(poster.Count(), 32u);
    for (const testsupport::PostedMessage& post : poster.Commands()) {
        EXPECT_EQ(post.window, 77u);
        EXPECT_EQ(post.Id(), kUpdateMessageCommand);
    }
    EXPECT_FALSE(worker.IsFinished());
}

TEST_F(UpdateWorkerTest, WindowQuestionConcurrentWaitsForTheAnswer)
{
    testsupport::RecordingPoster poster;
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt",
                                "Question=Really?\r\nSource=s\r\nOnSuccess.Goto=yes\r\nRun Break\r\nRun Break\r\n"
                                "Label=yes\r\nQuestion=Again?\r\nRun Break\r\n"));
    CUpdateWorker worker(m_setup);
    CUpdaterCommandLineInfo settings;
    settings.window = 5;
    settings.commandId = kUpdateMessageCommand;
    settings.baseOnly = 1;
    ASSERT_TRUE(worker.Start(settings));
    CUpdateMessage message;
    ASSERT_TRUE(poster.WaitForCount(1));
    ASSERT_TRUE(worker.Ring().Get(message));
    EXPECT_EQ(message.question, 1);
    EXPECT_EQ(message.status, u"Really?");
    // The labels stay even when a value is empty, as with Arg and Des here.
    EXPECT_EQ(message.details, u"Prg: Break\r\nArg: \r\nSrc: s\r\nDes: ");
    worker.Answer(kAnswerYes);  // Break runs and ends the script, whatever the goto
    // The second message is "Finished" and not "Again?", which shows that OnSuccess.Goto was not
    // followed after Break.
    ASSERT_TRUE(poster.WaitForCount(2));
    ASSERT_TRUE(worker.Ring().Get(message));
    EXPECT_EQ(message.status, u"Finished");
    EXPECT_EQ(message.finished, 1);
    EXPECT_TRUE(worker.Stop());
    EXPECT_TRUE(worker.IsBreakSet());
}

TEST_F(UpdateWorkerTest, WindowQuestionConcurrentAStopAnswersNo)
{
    testsupport::RecordingPoster poster;
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Question=Wait?\r\nRun Break\r\n"));
    CUpdateWorker worker(m_setup);
    CUpdaterCommandLineInfo settings;
    settings.window = 5;
    settings.commandId = kUpdateMessageCommand;
    settings.baseOnly = 1;
    ASSERT_TRUE(worker.Start(settings));
    // The question must be open before Stop is called. Nobody calls Answer, so only the stop can
    // end the wait, and as a No it keeps Run Break from running.
    ASSERT_TRUE(poster.WaitForCount(1));
    EXPECT_TRUE(worker.Stop());
    EXPECT_FALSE(worker.IsBreakSet());
    EXPECT_FALSE(worker.IsFinished());
}

TEST_F(UpdateWorkerTest, TheLauncherDrawsItsBarOnTheScreen)
{
    platform::CHeadlessDisplay display;
    platform::CUiSystem ui(display);
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run Break\r\n"));
    m_setup.barStepMs = 0;
    CUpdateWorker worker(m_setup);
    worker.SetLauncher(true);
    worker.SetHeadless(true);
    RunToEnd(worker, {});
    const platform::Pixel blue = platform::ColorToPixel(0x800000);
    // These points lie on the edges of the bar: columns 0 and 639, its top row 440 and the last
    // row 479. The pixel checked afterwards is just above it and must have another colour.
    for (const auto& [x, y] : {std::pair{0, 440}, {639, 440}, {320, 479}, {639, 479}})
        EXPECT_EQ(display.ScreenPixel(x, y), blue) << x << "," << y;
    EXPECT_NE(display.ScreenPixel(0, 439), blue);
}

// Makes no window but reports success, and keeps the settings of the latest call for the test.
class RecordingFactory : public IUpdaterWindowFactory {
public:
    bool CreateUpdaterWindow(const CUpdaterCommandLineInfo& settings) override
    {
        made = settings;
        ++calls;
        return true;
    }
    CUpdaterCommandLineInfo made;
    int calls = 0;
};

TEST_F(UpdateWorkerTest, AppChoosesWindowOrHeadlessAndTheFlagFileClearsTheLauncher)
{
    RecordingFactory factory;
    CUpdaterAppSetup setup;
    setup.windowFactory = &factory;
    setup.worker = m_setup;
    setup.pollMs = 1;
    CUpdaterApp app(setup);
    const std::vector<WString> window{u"-si", u"-new"};
    // True goes with a window that was made; the runs without one below return false.
    EXPECT_TRUE(app.InitInstance(window, u"\\Windows\\Updater.exe"));
    EXPECT_EQ(factory.calls, 1);
    EXPECT_EQ(factory.made.newerOnly, 1);
    // The folder is taken from the program's path and keeps its final backslash.
    EXPECT_EQ(factory.made.programFolder, u"\\Windows\\");

    // The script also lets both runs below come to an end: with the flag file and no script, the
    // launcher would go on looking for one.
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "Run Break\r\n"));
    EXPECT_FALSE(app.InitInstance({}, u"\\Windows\\Updater.exe"));
    EXPECT_TRUE(app.RanAsLauncher());
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Updater.txt"));
    EXPECT_FALSE(app.InitInstance({}, u"\\Windows\\Updater.exe"));
    EXPECT_FALSE(app.RanAsLauncher());
    // Still 1 from the first call, so neither run without arguments asked for a window.
    EXPECT_EQ(factory.calls, 1);

    CUpdaterApp without;
    EXPECT_FALSE(without.InitInstance(std::vector<WString>{u"-reboot:1"}, u"\\Windows\\Updater.exe"));
}

}  // namespace
