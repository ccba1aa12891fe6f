// The stub program that tests install under panel names: its instructions and its record.

#include "platform/sync/CNamedEvent.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "support/StubProgram.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using namespace stubprogram;

namespace {

// Upper bound for waits that are expected to succeed. They return as soon as the object is
// signalled, so only a failing run takes the full minute.
constexpr std::int32_t kGenerousMs = 60000;

class StubProgramTest : public TempRootTest {};

TEST_F(StubProgramTest, FollowsItsInstructionsAndRecordsEachStep)
{
    ASSERT_TRUE(InstallStubProgram(u"\\Windows\\Updater.exe"));
    ASSERT_TRUE(InstallStubProgram(u"\\NandFlash\\Brindlewick\\Brindlewick.exe"));
    // Instructions are filed under the program's name without folder or extension. The comment
    // line and both kinds of line end must be accepted, and nothing after `exit 3` may run.
    ASSERT_TRUE(WriteStubInstructions(u"Updater", "# steps\r\n"
                                                  "set-event Updater_ReBootStart\r\n"
                                                  "open-event Missing\n"
                                                  "wait-event Updater_Other 0\n"
                                                  "start \\NandFlash\\Brindlewick\\Brindlewick.exe -reboot:1\n"
                                                  "start \\NandFlash\\Nothing.exe\n"
                                                  "exit 3\n"
                                                  "exit 4\n"));
    ASSERT_TRUE(WriteStubInstructions(u"Brindlewick", "exit 0\n"));
    // Created before the program starts, so the stub opens this event instead of making its own
    // and the signal cannot be missed.
    auto event = CNamedEvent::Create(u"Updater_ReBootStart");
    ASSERT_TRUE(event);
    auto started = CProcess::Start(u"\\Windows\\Updater.exe", u"-pid:1 \"two words\"");
    ASSERT_TRUE(started);
    ASSERT_EQ(event.value.Wait(kGenerousMs), WaitStatus::Signalled);
    ASSERT_EQ(started.value.WaitForExit(kGenerousMs), WaitStatus::Signalled);
    EXPECT_EQ(started.value.ExitCode(), 3);

    const auto record = ReadStubRecord(u"Updater");
    std::vector<std::string> lines;
    // Flattens each entry to the form what|detail|detail, so that one comparison covers all of it.
    for (const auto& line : record) {
        EXPECT_EQ(line.pid, started.value.Id());
        std::string text = line.what;
        for (const auto& detail : line.details)
            text += "|" + detail;
        lines.push_back(text);
    }
    // Nine lines leave no room for an entry from the second exit. The size must hold before the
    // lines are indexed below.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "start|\\Windows\\Updater.exe|-pid:1 two words");
    EXPECT_EQ(lines[1], "event-opened|Updater_ReBootStart");
    EXPECT_EQ(lines[2], "event-set|Updater_ReBootStart");
    EXPECT_EQ(lines[3], "event-missing|Missing");
    // The test never creates this event, so the stub's wait does, and with 0 ms it times out.
    EXPECT_EQ(lines[4], "event-created|Updater_Other");
    EXPECT_EQ(lines[5], "event-wait|Updater_Other|timeout");
    // The last detail is cut off, so only the step and the path are compared.
    EXPECT_EQ(lines[6].substr(0, lines[6].rfind('|')), "started|\\NandFlash\\Brindlewick\\Brindlewick.exe");
    EXPECT_EQ(lines[7], "start-failed|\\NandFlash\\Nothing.exe|2");
    EXPECT_EQ(lines[8], "exit|3");
    // The updater has no step that waits for the program it started, so that program's last entry
    // may still be outstanding here.
    EXPECT_TRUE(WaitForStubRecord(u"Brindlewick", "exit"));
    EXPECT_EQ(StubRecordLines(u"Brindlewick", "start")[0].details[1], "-reboot:1");
}

TEST_F(StubProgramTest, WithoutInstructionsSetsTheStartEventAndWaitsForItsCaller)
{
    ASSERT_TRUE(InstallStubProgram(u"\\NandFlash\\Brindlewick\\Updater.exe"));
    ASSERT_TRUE(InstallStubProgram(u"\\NandFlash\\Brindlewick\\Caller.exe"));
    ASSERT_TRUE(WriteStubInstructions(u"Caller", "wait-event Caller_Go 60000\n"));
    // Each event exists before the process that uses it starts. The caller stays alive until
    // Caller_Go is set, which lets the test decide when the updater's wait for it can end.
    auto go = CNamedEvent::Create(u"Caller_Go");
    ASSERT_TRUE(go);
    auto caller = CProcess::Start(u"\\NandFlash\\Brindlewick\\Caller.exe", u"");
    ASSERT_TRUE(caller);
    auto event = CNamedEvent::Create(u"Updater_ReBootStart");
    ASSERT_TRUE(event);
    auto updater = CProcess::Start(u"\\NandFlash\\Brindlewick\\Updater.exe",
                                   u"-pid:" + Widen(std::to_string(caller.value.Id())) + u" -reboot:63");
    ASSERT_TRUE(updater);
    ASSERT_EQ(event.value.Wait(kGenerousMs), WaitStatus::Signalled);
    EXPECT_EQ(updater.value.WaitForExit(0), WaitStatus::TimedOut);  // still waiting for its caller
    ASSERT_TRUE(go.value.Set());
    ASSERT_EQ(updater.value.WaitForExit(kGenerousMs), WaitStatus::Signalled);
    const auto ended = StubRecordLines(u"Updater", "pid-ended");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].details[0], std::to_string(caller.value.Id()));
    EXPECT_TRUE(caller.value.HasExited());
}

}  // namespace
