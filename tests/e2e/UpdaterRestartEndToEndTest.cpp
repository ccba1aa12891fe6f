// The restart after a settings import with the real Updater and its window on the headless
// display: a stand-in main program writes the restart script as the hand-over does and starts
// "\NandFlash\Brindlewick\Updater.exe -pid:<pid> -reboot:63"; the Updater installs the imported
// profiles and users, starts the main program again with "-reboot:63" and ends once that one
// reports its screens ("Updater_ReBootFinished").

#include "core/RestartScript.h"

#include "foundation/files/CTextFile.h"
#include "platform/sys/CProcess.h"
#include "support/ProgramInstall.h"
#include "support/StubProgram.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>

namespace {

using stubprogram::StubRecordLines;
using stubprogram::WaitForStubRecord;

TEST(UpdaterRestartEndToEnd, TheImportIsInstalledAndTheMainProgramRestartsWithTheHandshake)
{
    TempRoot root;
    ::setenv("BRINDLEWICK_DISPLAY", "headless", 1);
    ASSERT_TRUE(InstallUpdater());
    ASSERT_TRUE(stubprogram::InstallStubProgram(u"\\NandFlash\\Brindlewick\\Brindlewick.exe"));
    ASSERT_TRUE(stubprogram::WriteStubInstructions(u"Brindlewick", "wait-ms 200\nset-event Updater_ReBootFinished\n"));
    ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Brindlewick\\DataProfile_00.prf.1", "old profile"));
    ASSERT_TRUE(root.MakeFile(u"\\Temp\\Settings\\DataProfile_00.prf.1", "new profile"));
    ASSERT_TRUE(root.MakeFile(u"\\Temp\\Settings\\Users\\Anna\\DataProfile_08.prf.1", "anna"));
    CTextFile writer;
    writer.Insert(BuildRestartScript(kRestoreBlocks, ListRestartFolders()));
    ASSERT_TRUE(writer.Save(u"\\Temp\\ReBoot.txt", TextEncoding::Utf16Le, true));

    // The caller holds "Updater_ReBootStart", starts the Updater and ends once it is set.
    ASSERT_TRUE(stubprogram::InstallStubProgram(u"\\Temp\\Caller.exe"));
    ASSERT_TRUE(stubprogram::WriteStubInstructions(
        u"Caller", "create-event Updater_ReBootStart\n"
                   "start \\NandFlash\\Brindlewick\\Updater.exe -pid:%(pid) -reboot:63\n"
                   "wait-event Updater_ReBootStart 10000\n"));
    auto caller = platform::CProcess::Start(u"\\Temp\\Caller.exe", u"");
    ASSERT_TRUE(caller);
    ASSERT_EQ(caller.value.WaitForExit(20'000), platform::WaitStatus::Signalled);
    const auto started = StubRecordLines(u"Caller", "started");
    ASSERT_EQ(started.size(), 1u);
    std::uint32_t updaterPid = 0;
    const std::string& pidText = started[0].details.back();
    (void)std::from_chars(pidText.data(), pidText.data() + pidText.size(), updaterPid);
    ASSERT_NE(updaterPid, 0u);

    ASSERT_TRUE(WaitForStubRecord(u"Brindlewick", "event-set"));
    // The Updater ends after the event (or is gone already).
    if (auto updater = platform::CProcess::Open(updaterPid)) {
        EXPECT_EQ(updater.value.WaitForExit(20'000), platform::WaitStatus::Signalled);
    }
    const auto mainStarts = StubRecordLines(u"Brindlewick", "start");
    ASSERT_EQ(mainStarts.size(), 1u);
    EXPECT_EQ(mainStarts[0].details.back(), "-pid:" + std::to_string(updaterPid) + " -reboot:63");
    EXPECT_EQ(root.ReadFile(u"\\NandFlash\\Brindlewick\\DataProfile_00.prf.1"), "new profile");
    EXPECT_EQ(root.ReadFile(u"\\NandFlash\\Brindlewick\\Users\\Anna\\DataProfile_08.prf.1"), "anna");
    ::unsetenv("BRINDLEWICK_DISPLAY");
}

}  // namespace
