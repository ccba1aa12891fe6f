// The hand-over to the Updater with the stub program in its place, called from inside a running
// message loop as the main window calls it.

#include "core/CUpdaterHandOver.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/fs/FaultInjection.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"
#include "support/StubProgram.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace stubprogram;

namespace {

constexpr UINT kRunHandOver = WM_USER + 18;
// Must differ from 0, the exit code the tests expect when the hand-over ends the loop itself;
// otherwise the two quits could not be told apart.
constexpr int kLoopStillRunning = 99;
// The copy started for flags other than 0. Flags 0 start the one under Windows instead.
const WString kRestoreUpdater = u"\\NandFlash\\Brindlewick\\Updater.exe";
const WString kPlainUpdater = u"\\Windows\\Updater.exe";

// Runs `action` from a message of the loop; then asks the loop to end with 99, so the loop's
// result tells whether the action had posted its own quit first.
class CLoopAction final : public platform::IMessageHooks {
public:
    explicit CLoopAction(std::function<void()> action) : m_action(std::move(action)) {}
    bool PreTranslateMessage(MSG& msg) override
    {
        // The message is posted with window 0, so one that is addressed to a window is passed over
        // even if it carries the same number.
        if (msg.hwnd != 0 || msg.message != kRunHandOver) {
            return false;
        }
        m_action();
        (void)platform::PostQuitMessage(kLoopStillRunning);
        return true;
    }

private:
    std::function<void()> m_action;
};

class UpdaterHandOverTest : public TempRootTest {
protected:
    UpdaterHandOverTest()
    {
        EXPECT_TRUE(m_root.MakeFolder(u"\\Temp"));
        EXPECT_TRUE(m_root.MakeFolder(u"\\Windows"));
        EXPECT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick"));
        EXPECT_TRUE(m_root.MakeFile(u"\\Temp\\Settings\\DataUser.dat.1", "imported"));
    }
    // This body runs before the members and the base fixture are destroyed, so the test's root is
    // still there while stubs are looked up and ended. A stub that has already exited cannot be
    // opened and is skipped.
    ~UpdaterHandOverTest() override
    {
        // A stub that still waits for this process is ended with the test.
        for (const RecordLine& line : StubRecordLines(u"Updater", "start")) {
            auto stub = platform::CProcess::Open(line.pid);
            if (stub) {
                (void)stub.value.Terminate();
            }
        }
    }

    // The hand-over's result and the loop's exit code.
    std::pair<bool, int> RunInLoop(CUpdaterHandOver& handOver, std::uint32_t flags)
    {
        bool result = false;
        CLoopAction action([&] {
            result = handOver.StartUpdater(flags);
            // Taken in the same message, right after StartUpdater returns. Lines the stub writes
            // later are not in this copy, which is what lets a test prove the order of events.
            m_recordAtReturn = ReadStubRecord(u"Updater");
        });
        platform::SetMessageHooks(&action);
        EXPECT_TRUE(platform::PostMessage(0, kRunHandOver, 0, 0));
        const int code = platform::RunMessageLoop();
        // The hook points to a local object, so it has to be cleared before this function returns.
        platform::SetMessageHooks(nullptr);
        return {result, code};
    }

    // Searches the copy taken when StartUpdater returned, not the record as it stands now.
    bool RecordedAtReturn(std::string_view what) const
    {
        for (const RecordLine& line : m_recordAtReturn) {
            if (line.what == what) {
                return true;
            }
        }
        return false;
    }

    // The sink captures the fixture, so a hand-over that uses it must not outlive the test. Notes
    // are kept as UTF-8 so they can be compared with plain literals.
    CUpdaterHandOver::NoteSink Notes()
    {
        return [this](WStringView text) { m_notes.push_back(platform::WideToUtf8(text)); };
    }

    platform::CHeadlessDisplay m_display;
    // Built on m_display and therefore declared after it; members are constructed in declaration
    // order and destroyed in reverse.
    platform::CUiSystem m_ui{m_display};
    std::vector<RecordLine> m_recordAtReturn;
    std::vector<std::string> m_notes;
    const std::string m_ownId = std::to_string(platform::CurrentProcessId());
};

TEST_F(UpdaterHandOverTest, RestoreReturnsOnlyOnceTheUpdaterReportedItsStartThenEndsTheLoop)
{
    ASSERT_TRUE(InstallStubProgram(kRestoreUpdater));
    // The 300 ms delay comes before the event is set, so a StartUpdater that did not wait would
    // return with no "event-set" in the copied record. The stub then waits for this process, which
    // keeps it running after its report.
    ASSERT_TRUE(WriteStubInstructions(u"Updater", "wait-ms 300\nset-event Updater_ReBootStart\nwait-pid 60000\n"));
    CUpdaterHandOver handOver(Notes());
    const auto [started, loopCode] = RunInLoop(handOver, 63);
    EXPECT_TRUE(started);
    EXPECT_EQ(loopCode, 0);  // the hand-over's own quit came first
    EXPECT_TRUE(RecordedAtReturn("event-set"));
    const auto starts = StubRecordLines(u"Updater", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].details,
              (std::vector<std::string>{"\\NandFlash\\Brindlewick\\Updater.exe", "-pid:" + m_ownId + " -reboot:63"}));
    // The script stays for the Updater.
    EXPECT_TRUE(m_root.Exists(u"\\Temp\\ReBoot.txt"));
    EXPECT_EQ(m_notes, std::vector<std::string>{});
}

TEST_F(UpdaterHandOverTest, AnUpdaterThatNeverAnswersIsEndedAfterTheBoundAndItsScriptRemoved)
{
    ASSERT_TRUE(InstallStubProgram(kRestoreUpdater));
    ASSERT_TRUE(WriteStubInstructions(u"Updater", "wait-pid 60000\n"));
    // The bound is cut to 300 ms because this stub never sets the event and the test has to sit
    // through the whole wait.
    CUpdaterHandOver handOver(Notes(), 300);
    // The low part 0x21 is 33 and reaches the command line as "-reboot:33"; the high bit
    // 0x10000000 selects no other program and is not passed on.
    const auto [started, loopCode] = RunInLoop(handOver, 0x10000021);
    EXPECT_FALSE(started);
    EXPECT_EQ(loopCode, kLoopStillRunning);
    const auto starts = StubRecordLines(u"Updater", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].details[1], "-pid:" + m_ownId + " -reboot:33");
    // Opening by the recorded id fails once the process is gone, which shows that the hand-over
    // ended the stub and did not merely stop waiting for it.
    EXPECT_FALSE(platform::CProcess::Open(starts[0].pid)) << "the stub still runs";
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\ReBoot.txt"));
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_NE(m_notes[0].find("did not report its start"), std::string::npos) << m_notes[0];
}

TEST_F(UpdaterHandOverTest, AnUpdaterThatEndsWithoutAnsweringEndsTheWaitAtOnce)
{
    ASSERT_TRUE(InstallStubProgram(kRestoreUpdater));
    ASSERT_TRUE(WriteStubInstructions(u"Updater", "exit 1\n"));
    // Far longer than any test may take: only the Updater's end can end this wait.
    CUpdaterHandOver handOver(Notes(), 3600000);
    // A wait on the event alone would last the full hour here, so returning at all shows that the
    // process's end is watched too.
    EXPECT_FALSE(RunInLoop(handOver, 63).first);
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\ReBoot.txt"));
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_NE(m_notes[0].find("ended without reporting its start"), std::string::npos) << m_notes[0];
}

TEST_F(UpdaterHandOverTest, PlainUpdateStartsTheWindowsCopyWithTheProcessId)
{
    ASSERT_TRUE(InstallStubProgram(kPlainUpdater));
    // The stub exits without setting the event, yet the start counts as a success: with flags 0 no
    // report is needed.
    ASSERT_TRUE(WriteStubInstructions(u"Updater", "exit 0\n"));
    CUpdaterHandOver handOver(Notes());
    const auto [started, loopCode] = RunInLoop(handOver, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(loopCode, 0);
    // The hand-over does not wait for this stub, so its record may still be incomplete when the
    // loop ends. Once "exit" is there, the "start" line can be read.
    ASSERT_TRUE(WaitForStubRecord(u"Updater", "exit"));
    const auto starts = StubRecordLines(u"Updater", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].details, (std::vector<std::string>{"\\Windows\\Updater.exe", "-pid:" + m_ownId}));
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\ReBoot.txt"));
}

TEST_F(UpdaterHandOverTest, AScriptThatCannotBeWrittenStartsNoUpdater)
{
    ASSERT_TRUE(InstallStubProgram(kRestoreUpdater));
    // Fails each file step on a path that ends in ReBoot.txt and lets the others proceed, so the
    // script is the one thing that cannot be written.
    platform::SetFsFaultHook([](platform::FsStep, WStringView path) {
        return path.ends_with(u"ReBoot.txt") ? platform::FsFault::Fail(platform::ERROR_DISK_FULL)
                                             : platform::FsFault::Proceed();
    });
    CUpdaterHandOver handOver(Notes());
    const bool started = RunInLoop(handOver, 63).first;
    // The hook is global, so it is removed before the checks read files and before another test
    // runs.
    platform::SetFsFaultHook({});
    EXPECT_FALSE(started);
    EXPECT_TRUE(StubRecordLines(u"Updater", "start").empty());
    // 112 is the value of ERROR_DISK_FULL, so the injected error reaches the note unchanged.
    EXPECT_EQ(m_notes, std::vector<std::string>{"Updater: the restart script could not be written (error 112)"});
}

TEST_F(UpdaterHandOverTest, AMissingUpdaterReturnsFalseWithANote)
{
    // No stub is installed, so both programs are missing: 0 looks for the Windows copy, 63 for the
    // one in the program folder.
    for (std::uint32_t flags : {0u, 63u}) {
        SCOPED_TRACE(flags);
        // The notes belong to the fixture and would otherwise carry over from the first pass,
        // making the count 2.
        m_notes.clear();
        CUpdaterHandOver handOver(Notes());
        const auto [started, loopCode] = RunInLoop(handOver, flags);
        EXPECT_FALSE(started);
        EXPECT_EQ(loopCode, kLoopStillRunning);
        ASSERT_EQ(m_notes.size(), 1u);
        const std::string program = flags == 0 ? "\\Windows\\Updater.exe" : "\\NandFlash\\Brindlewick\\Updater.exe";
        EXPECT_EQ(m_notes[0], "Updater: " + program + " could not be started (error 2)");
        // For 63 the script is written before the start is tried, so this also checks that a
        // failed start removes it again.
        EXPECT_FALSE(m_root.Exists(u"\\Temp\\ReBoot.txt"));
    }
}

}  // namespace
