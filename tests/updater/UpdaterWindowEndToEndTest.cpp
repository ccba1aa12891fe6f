// The Updater with its window, as real programs on the headless display: the two-stage update
// from the stick, where the headless base instance hands the script over to a "-si" instance
// with the window, which installs a display package and starts the main program again.

#include "support/ArchiveWriter.h"
#include "support/ProgramInstall.h"
#include "support/StubProgram.h"
#include "support/TempRoot.h"

#include "platform/sys/CProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr WStringView kMainProgram = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";

class UpdaterWindowEndToEnd : public TempRootTest {
protected:
    void SetUp() override
    {
        ::setenv("BRINDLEWICK_DISPLAY", "headless", 1);
        ASSERT_TRUE(InstallUpdater());
        ASSERT_TRUE(stubprogram::InstallStubProgram(kMainProgram));
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp"));
    }
    void TearDown() override { ::unsetenv("BRINDLEWICK_DISPLAY"); }
};

TEST_F(UpdaterWindowEndToEnd, TheStickUpdateRunsItsSecondStageInTheWindowAndRestartsTheMainProgram)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", "BaseUpdaterOnly=1\r\n"
                                                                      "Source=\\Windows\\Updater.exe\r\n"
                                                                      "CommandLine=-si\r\n"
                                                                      "WaitForClose=-1\r\n"
                                                                      "Run Shell\r\n"
                                                                      "BaseUpdaterOnly=1\r\n"
                                                                      "Run Break\r\n"
                                                                      "Source=Display.upd\r\n"
                                                                      "Destination=\\NandFlash\\Brindlewick\\\r\n"
                                                                      "Run UpdateDisplay\r\n"));
    ASSERT_TRUE(testsupport::WriteArchive(m_root.HostPathOf(u"\\Festplatte\\Updates\\Display.upd"),
                                          {{"Readme.txt", "new readme"}, {"Images/Logo.vod", "logo"}}));
    auto base = platform::CProcess::Start(u"\\Windows\\Updater.exe", u"");
    ASSERT_TRUE(base);
    ASSERT_EQ(base.value.WaitForExit(30'000), platform::WaitStatus::Signalled);
    // The base instance ended at Break without starting the main program; the window's
    // instance installs the package (no question: it holds no main program) and starts it.
    ASSERT_TRUE(stubprogram::WaitForStubRecord(u"Brindlewick", "start"));
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\Readme.txt"), "new readme");
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\Images\\Logo.vod"), "logo");
    const auto started = stubprogram::StubRecordLines(u"Brindlewick", "start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].details.back(), "");  // no arguments
}

}  // namespace
