// The Updater program itself, installed in a temporary root with the stub program standing in
// for the main program.

#include "updater/RunIpAddress.h"

#include "support/ProgramInstall.h"
#include "support/StubProgram.h"
#include "support/TempRoot.h"

#include "foundation/files/CConfigFile.h"
#include "platform/sys/CProcess.h"
#include "platform/sys/CRegistryKey.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using stubprogram::InstallStubProgram;
using stubprogram::StubRecordLines;
using stubprogram::WaitForStubRecord;
using stubprogram::WriteStubInstructions;

constexpr WStringView kMainProgram = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";

// Installs the real Updater and a stub as the main program before each test. The stub writes down
// its starts, arguments and events, and the tests read these records.
class UpdaterEndToEnd : public TempRootTest {
protected:
    void SetUp() override
    {
        ::setenv("BRINDLEWICK_DISPLAY", "headless", 1);
        // The display variable is set before this, since programs started later inherit it and
        // have to run without a real screen.
        ASSERT_TRUE(InstallUpdater());
        ASSERT_TRUE(InstallStubProgram(kMainProgram));
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp"));
    }
    void TearDown() override { ::unsetenv("BRINDLEWICK_DISPLAY"); }

    // Runs "\Windows\Updater.exe" with the arguments to its end; its exit code.
    std::optional<int> RunUpdater(WStringView arguments, int timeoutMs = 30000)
    {
        auto updater = platform::CProcess::Start(u"\\Windows\\Updater.exe", arguments);
        if (!updater)
            return std::nullopt;
        // A run past its time is ended first so that it does not outlive the test. Both this and a
        // failed start give nullopt, which equals no exit code, so a comparison with 0 fails.
        if (updater.value.WaitForExit(timeoutMs) != platform::WaitStatus::Signalled) {
            (void)updater.value.Terminate();
            return std::nullopt;
        }
        return updater.value.ExitCode();
    }
    std::string Setting(WStringView key)
    {
        CConfigFile settings(u"\\NandFlash\\Brindlewick\\Settings.txt", ProgramFlavor::Updater);
        return platform::WideToUtf8(settings.GetTextDefault(key, u"<none>"));
    }
};

TEST_F(UpdaterEndToEnd, ThePlainUpdateWaitsForItsCallerAndRunsTheStickScript)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\Data\\Profile1.dat", "profile"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\Data\\Sub\\Layout.dat", "layout"));
    // An older file with the same name, so the copy has to replace it and not just add files.
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\Data\\Profile1.dat", "old profile"));
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\Settings.txt", "Language=1\r\n"));
    // Source=Data is taken relative to the script's folder, and the copy includes its subfolder.
    // The password value contains "//" twice and is followed by a real comment: only the "//"
    // after the blank may cut the line, or the stored value would end too early.
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt",
                                "// copy the data, note it, change the address, start the program\r\n"
                                "Source=Data\r\n"
                                "Destination=\\NandFlash\\Brindlewick\\Data\r\n"
                                "CommandLine=-c:copy -r -cr *.*\r\n"
                                "Run FileAccess\r\n"
                                "Run Settings -c:write_always -l:Updated -v:yes\r\n"
                                "Run=Settings -c:write_always -l:User.Administrator.Password "
                                "-v:$argon2id$v=19$m=65536,t=2,p=1$c2//Fs$aG//Fz // new password\r\n"
                                "Run IpAddress -i:192.0.2.44 -g:192.0.2.1\r\n"
                                "Source=\\NandFlash\\Brindlewick\\Brindlewick.exe\r\n"
                                "WaitForClose=-1\r\n"
                                "Run Shell -started-by-update\r\n"));
    // The stand-in caller starts the Updater the way the main program does and ends 300 ms later;
    // it holds the event "CallerAlive" while it lives, which the main program started by the
    // script finds missing once the caller has ended.
    ASSERT_TRUE(InstallStubProgram(u"\\Temp\\Caller.exe"));
    // The stub puts its own process id in place of %(pid), so the Updater waits for this very
    // caller. The 300 ms keep the event alive long enough that an Updater which did not wait would
    // start the main program while it can still be opened.
    ASSERT_TRUE(WriteStubInstructions(
        u"Caller", "create-event CallerAlive\nstart \\Windows\\Updater.exe -pid:%(pid)\nwait-ms 300\n"));
    ASSERT_TRUE(WriteStubInstructions(u"Brindlewick", "open-event CallerAlive\n"));
    auto caller = platform::CProcess::Start(u"\\Temp\\Caller.exe", u"");
    ASSERT_TRUE(caller);
    // The caller's "started" record carries the Updater's process id as its second detail, so it
    // must exist before the next line reads it.
    ASSERT_TRUE(WaitForStubRecord(u"Caller", "started"));
    const std::uint32_t updaterId =
        static_cast<std::uint32_t>(std::stoul(StubRecordLines(u"Caller", "started")[0].details.at(1)));
    auto updater = platform::CProcess::Open(updaterId);
    // The Updater may already have ended, and then there is nothing left to open or wait for. The
    // main program's record below shows whether the script ran.
    if (updater) {
        ASSERT_EQ(updater.value.WaitForExit(30000), platform::WaitStatus::Signalled);
    }
    // Waits for the stub's last record, so that its start and event records are complete when they
    // are counted.
    ASSERT_TRUE(WaitForStubRecord(u"Brindlewick", "exit"));

    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\Data\\Profile1.dat"), "profile");
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\Data\\Sub\\Layout.dat"), "layout");
    EXPECT_EQ(Setting(u"Updated"), "yes");
    // This key was there before and no command names it, so the settings commands must have left
    // it alone.
    EXPECT_EQ(Setting(u"Language"), "1");
    EXPECT_EQ(Setting(u"User.Administrator.Password"), "$argon2id$v=19$m=65536,t=2,p=1$c2//Fs$aG//Fz");
    auto adapter = platform::CRegistryKey::Open(kAdapterKey);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter.value.QueryString(u"IpAddress"), u"192.0.2.44");
    EXPECT_EQ(adapter.value.QueryString(u"DefaultGateway"), u"192.0.2.1");
    const std::string rebinds = m_root.ReadFile(u"\\.system\\NetworkRebind.log").value_or("");
    // One line per rebind: the address and the gateway are both set, yet the adapter is bound
    // again only once.
    EXPECT_EQ(std::count(rebinds.begin(), rebinds.end(), '\n'), 1);
    EXPECT_NE(rebinds.find(" rebind DM9CE1"), std::string::npos);

    const auto starts = StubRecordLines(u"Brindlewick", "start");
    ASSERT_EQ(starts.size(), 1u);
    // The last detail of a "start" record holds the arguments.
    EXPECT_EQ(starts[0].details.back(), "-started-by-update");
    // The caller had ended when the script started the main program.
    EXPECT_EQ(StubRecordLines(u"Brindlewick", "event-missing").size(), 1u);
    EXPECT_TRUE(StubRecordLines(u"Brindlewick", "event-opened").empty());
}

TEST_F(UpdaterEndToEnd, AtPowerOnTheLauncherStartsTheMainProgram)
{
    EXPECT_EQ(RunUpdater(u""), 0);
    // The Updater does not wait for the main program it starts, so its exit code can arrive before
    // the stub has written its records.
    ASSERT_TRUE(WaitForStubRecord(u"Brindlewick", "exit"));
    const auto starts = StubRecordLines(u"Brindlewick", "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].details.back(), "");  // without arguments
}

TEST_F(UpdaterEndToEnd, WithTheFlagFileTheLauncherOnlyWaitsForAScript)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Updater.txt"));
    auto updater = platform::CProcess::Start(u"\\Windows\\Updater.exe", u"");
    ASSERT_TRUE(updater);
    // 1500 ms is longer than one interval of a second, so an Updater that gave up after its first
    // or second look would have ended by now.
    EXPECT_EQ(updater.value.WaitForExit(1500), platform::WaitStatus::TimedOut);  // looks again every second
    // The script appears while the Updater is running, like a stick put in later, and a following
    // look has to find it.
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte2\\Updates\\update.txt", "Run Settings -c:write_new -l:Seen -v:1\r\n"));
    ASSERT_EQ(updater.value.WaitForExit(30000), platform::WaitStatus::Signalled);
    EXPECT_EQ(Setting(u"Seen"), "1");
    // Neither the wait nor the end of the script led to a start of the main program.
    EXPECT_TRUE(StubRecordLines(u"Brindlewick", "start").empty());
}

}  // namespace
