/*
 * Runs UpdateDisplayFromArchive on real files below a temporary root and checks its result, the
 * messages it sends to the host and the files it leaves. A test writes a package, optionally puts
 * older files in the target folder, starts the update and reads the folder back. User answers come
 * from a RecordingHost and file times from a map, so neither depends on the machine. The last test
 * repeats the update with file system steps dropped from an ever later point on.
 */
#include "updater/UpdateDisplayFromArchive.h"

#include "UpdaterFakes.h"
#include "support/ArchiveWriter.h"
#include "support/TempRoot.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using testsupport::ArchiveMember;
using testsupport::HostFileBytes;
using updatertest::RecordingHost;
namespace fs = std::filesystem;

constexpr WStringView kPackage = u"\\Temp\\Display.upd";
constexpr WStringView kFolder = u"\\NandFlash\\Brindlewick\\";
// Base for the age test: entries carry this time, and installed files are dated relative to it.
constexpr std::time_t kEntryTime = 1'700'000'000;

// Creation times given by the test (a creation time cannot be set on Linux).
class FakeFileTimes : public IFileTimes {
public:
    // Both queries read the same map, so a path has one time whichever is asked for.
    std::optional<platform::FileTime> LastWriteTime(WStringView path) override { return Find(path); }
    std::optional<platform::FileTime> CreationTime(WStringView path) override { return Find(path); }
    std::map<WString, platform::FileTime> created;

private:
    // A path without an entry has no time, which is how the newer-only test presents a file that
    // is not installed. The lookup is exact, so keys must be spelled as the updater builds them:
    // kFolder followed by the name.
    std::optional<platform::FileTime> Find(WStringView path) const
    {
        const auto it = created.find(WString(path));
        return it == created.end() ? std::nullopt : std::optional(it->second);
    }
};

platform::FileTime FileTimeOf(std::time_t seconds) { return platform::FileTimeFromUnix(std::timespec{seconds, 0}); }

// Supplies the target folder, host and file times shared by the tests. m_host keeps collecting
// across several Run calls within one test.
class DisplayUpdateTest : public TempRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.MakeFolder(kFolder)); }
    // The hook is set through a free function and outlives the fixture. It may also refer to
    // locals of the test body, so it must be gone even when a test ends early.
    void TearDown() override { platform::SetFsFaultHook({}); }

    // Replaces the package at kPackage. A failed ASSERT leaves only this helper; the calling test
    // records the failure and carries on.
    void WritePackage(const std::vector<ArchiveMember>& entries)
    {
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp"));
        ASSERT_TRUE(testsupport::WriteArchive(m_root.HostPathOf(kPackage), entries));
    }
    // Copies the bytes of a stub program from the host into the folder, because the installed
    // version is taken from the program file itself.
    void InstallProgram(const char* hostProgram)
    {
        ASSERT_TRUE(m_root.MakeFile(WString(kFolder) + u"Brindlewick.exe", HostFileBytes(hostProgram)));
    }
    int Run(WStringView source = kPackage, bool newerOnly = false)
    {
        return UpdateDisplayFromArchive(m_host, source, kFolder, newerOnly, m_times);
    }
    std::optional<std::string> Installed(const char16_t* name) const
    {
        return m_root.ReadFile(WString(kFolder) + name);
    }

    RecordingHost m_host;
    FakeFileTimes m_times;
};

TEST_F(DisplayUpdateTest, RefusesANameWithoutTheLowerCaseExtensionAndAMissingPackage)
{
    // No package exists in this test, so this file is missing too. Getting the name message
    // instead of "File not found" shows that the extension is checked first.
    EXPECT_EQ(Run(u"\\Temp\\Display.UPD"), 0);
    EXPECT_EQ(Run(u"\\Temp\\Missing.upd"), 0);
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"Invalid source file: \\Temp\\Display.UPD",
                                                        "File not found: \\Temp\\Missing.upd"}));
}

TEST_F(DisplayUpdateTest, AsksWithBothVersionsComparedPartByPart)
{
    struct Case {
        const char* installed;
        const char* packaged;
        // The text has two aligned columns: nine characters of label, then 17 for the installed
        // version, so the packaged one starts at 26, under File.
        const char* details;
        bool warning;
    };
    // 1.256.0 packed (major << 24 | minor << 16) equals 2.0.0: only a comparison of the parts
    // sees the older package.
    const Case cases[] = {
        {BW_STUB_PROGRAM_2_0_0, BW_STUB_PROGRAM_1_256_0,
         "         Firmware         File\nVersion: 2.0.0            1.256.0          ", true},
        {BW_STUB_PROGRAM_1_256_0, BW_STUB_PROGRAM_2_0_0,
         "         Firmware         File\nVersion: 1.256.0          2.0.0            ", false},
        {nullptr, BW_STUB_PROGRAM_2_0_0, "         Firmware         File\nVersion: 0.0.0            2.0.0            ",
         false},
    };
    // The cases share one folder and depend on their order. The last one deletes the program left
    // by the case before it and asserts that this succeeds, so it cannot come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        // A new host for each case keeps the warning count at one and the question at the front of
        // the events. That is why Run, which uses m_host, is not called here.
        RecordingHost host;
        if (c.installed != nullptr)
            InstallProgram(c.installed);
        else
            ASSERT_TRUE(platform::DeleteFile(WString(kFolder) + u"Brindlewick.exe") == platform::ERROR_SUCCESS);
        WritePackage({{"Brindlewick.exe", HostFileBytes(c.packaged)}, {"Readme.txt", "new"}});
        EXPECT_EQ(UpdateDisplayFromArchive(host, kPackage, kFolder, false, m_times), 1);
        ASSERT_EQ(host.warnings.size(), 1u);
        EXPECT_EQ(host.events.front(), std::string("question: Firmware Display: Update now? | ") + c.details);
        // The warning is set only for the step back from 2.0.0 to 1.256.0. A missing program
        // counts as 0.0.0, so any package version here is an upgrade.
        EXPECT_EQ(host.warnings.front(), c.warning);
        EXPECT_EQ(Installed(u"Brindlewick.exe"), HostFileBytes(c.packaged));
        // A program from a package can be started.
        const fs::perms perms = fs::status(m_root.HostPathOf(WString(kFolder) + u"Brindlewick.exe")).permissions();
        EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    }
}

TEST_F(DisplayUpdateTest, ExtractsEveryEntryWithItsProgressAndMakesProgramsExecutable)
{
    // The package has no display program, so no question precedes the progress events. The folder
    // entry counts as a step of its own, giving four in total.
    WritePackage({{"Readme.txt", "readme"}, {"Images/", ""}, {"Images/Logo.vod", "logo"}, {"Tool.EXE", "#!/bin/sh\n"}});
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(m_host.events,
              (std::vector<std::string>{"progress: Update: Readme.txt 1/4", "progress: Update: Images/ 2/4",
                                        "progress: Update: Images/Logo.vod 3/4", "progress: Update: Tool.EXE 4/4"}));
    // The entry name uses a forward slash, but the file is found under the backslash path.
    EXPECT_EQ(Installed(u"Images\\Logo.vod"), "logo");
    EXPECT_EQ(Installed(u"Readme.txt"), "readme");
    // The upper-case extension must still lead to the execute bit, while the text file below must
    // not get it.
    const fs::perms perms = fs::status(m_root.HostPathOf(WString(kFolder) + u"Tool.EXE")).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    const fs::perms text = fs::status(m_root.HostPathOf(WString(kFolder) + u"Readme.txt")).permissions();
    EXPECT_EQ(text & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(DisplayUpdateTest, TheAnswerNoWritesNothing)
{
    InstallProgram(BW_STUB_PROGRAM_2_0_0);
    ASSERT_TRUE(m_root.MakeFile(WString(kFolder) + u"Readme.txt", "old"));
    WritePackage({{"Brindlewick.exe", HostFileBytes(BW_STUB_PROGRAM_1_256_0)}, {"Readme.txt", "new"}});
    m_host.answer = kAnswerNo;
    // A refusal returns 0 just like a failure; the empty Lines() below tells the two apart. The
    // answer covers the whole package, so Readme.txt stays old as well.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Installed(u"Readme.txt"), "old");
    EXPECT_EQ(Installed(u"Brindlewick.exe"), HostFileBytes(BW_STUB_PROGRAM_2_0_0));
    EXPECT_TRUE(m_host.Lines().empty());
}

TEST_F(DisplayUpdateTest, NewerOnlyInstallsEntriesMoreThanTenSecondsNewer)
{
    ASSERT_TRUE(m_root.MakeFile(WString(kFolder) + u"Same.txt", "old"));
    ASSERT_TRUE(m_root.MakeFile(WString(kFolder) + u"TenSeconds.txt", "old"));
    ASSERT_TRUE(m_root.MakeFile(WString(kFolder) + u"Newer.txt", "old"));
    // The entries are 0, 10 and 12 seconds newer than these files. The difference must exceed ten,
    // so exactly 10 is skipped and 12 is installed. Missing.txt gets no time and is installed
    // regardless.
    m_times.created[WString(kFolder) + u"Same.txt"] = FileTimeOf(kEntryTime);
    m_times.created[WString(kFolder) + u"TenSeconds.txt"] = FileTimeOf(kEntryTime - 10);
    m_times.created[WString(kFolder) + u"Newer.txt"] = FileTimeOf(kEntryTime - 12);
    WritePackage({{"Same.txt", "new", 8, kEntryTime},
                  {"TenSeconds.txt", "new", 8, kEntryTime},
                  {"Newer.txt", "new", 8, kEntryTime},
                  {"Missing.txt", "new", 8, kEntryTime}});
    // Skipped entries are not failures: the result is still 1 and nothing is logged.
    EXPECT_EQ(Run(kPackage, true), 1);
    EXPECT_EQ(Installed(u"Same.txt"), "old");
    EXPECT_EQ(Installed(u"TenSeconds.txt"), "old");
    EXPECT_EQ(Installed(u"Newer.txt"), "new");
    EXPECT_EQ(Installed(u"Missing.txt"), "new");
    EXPECT_TRUE(m_host.Lines().empty());
}

TEST_F(DisplayUpdateTest, AnUnsafeOrDamagedEntryFailsAloneAndTheOthersAreWritten)
{
    const std::string damaged(3000, 'd');
    // Good entries stand between and after the bad ones, so stopping at the first error would lose
    // First.txt or Last.txt.
    WritePackage({{"..\\Escape.txt", "out"},
                  {"First.txt", "first"},
                  {"/Absolute.txt", "out"},
                  {"Damaged.txt", damaged, 0},
                  {"Last.txt", "last"}});
    // Takes the same string that filled the entry, so the two must be changed together.
    ASSERT_TRUE(testsupport::DamageStoredMember(m_root.HostPathOf(kPackage), damaged));
    // One failed entry is enough for 0, even though others were written.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Installed(u"First.txt"), "first");
    EXPECT_EQ(Installed(u"Last.txt"), "last");
    EXPECT_FALSE(m_root.Exists(u"\\NandFlash\\Escape.txt"));
    EXPECT_FALSE(m_root.Exists(u"\\Absolute.txt"));
    // Damaged data must not leave a partial file under the final name.
    EXPECT_FALSE(m_root.Exists(WString(kFolder) + u"Damaged.txt"));
    // Messages follow package order and show the joined target path. The leading slash of the
    // absolute name becomes a second backslash after the folder's own.
    EXPECT_EQ(m_host.Lines(),
              (std::vector<std::string>{
                  "[00000009] Unsafe item name: '..\\Escape.txt' to '\\NandFlash\\Brindlewick\\..\\Escape.txt'",
                  "[00000009] Unsafe item name: '/Absolute.txt' to '\\NandFlash\\Brindlewick\\\\Absolute.txt'",
                  "[00000006] Archive is damaged: 'Damaged.txt' to '\\NandFlash\\Brindlewick\\Damaged.txt'"}));
}

// A power cut at any step of the update leaves each file of the folder old or new, whole.
TEST_F(DisplayUpdateTest, APowerCutAtAnyStepLeavesEachFileOldOrNew)
{
    // Old and new contents differ in length and letters, so a truncated or mixed file matches
    // neither.
    const std::vector<std::pair<const char16_t*, std::string>> files = {
        {u"Readme.txt", "readme"}, {u"Images\\Logo.vod", std::string(70'000, 'L')}, {u"Settings.cfg", "cfg"}};
    // Written once, before a hook is set, so the package itself is never hit by a cut.
    WritePackage(
        {{"Readme.txt", "readme-new"}, {"Images\\Logo.vod", std::string(80'000, 'N')}, {"Settings.cfg", "cfg-new"}});
    // Each pass moves the cut one step later. With cutAt 3, steps 1 and 2 proceed and everything
    // from 3 on is dropped.
    for (int cutAt = 1;; ++cutAt) {
        SCOPED_TRACE(cutAt);
        // Puts the old contents back, since the previous pass may have replaced some files.
        for (const auto& [name, old] : files)
            ASSERT_TRUE(m_root.MakeFile(WString(kFolder) + name, old));
        int step = 0;
        platform::SetFsFaultHook([&](platform::FsStep, WStringView) {
            // The comparison is >= and not ==, because after a power cut no later step may reach
            // the disk either.
            return ++step >= cutAt ? platform::FsFault::Drop() : platform::FsFault::Proceed();
        });
        const int result = Run();
        // Removed before the files are read, so that checks and the next pass's setup are neither
        // dropped nor counted.
        platform::SetFsFaultHook({});
        // A missing file becomes "?", which is neither content, so losing a file fails the test
        // too.
        const std::string readme = Installed(u"Readme.txt").value_or("?");
        EXPECT_TRUE(readme == "readme" || readme == "readme-new") << readme;
        const std::string logo = Installed(u"Images\\Logo.vod").value_or("?");
        EXPECT_TRUE(logo == std::string(70'000, 'L') || logo == std::string(80'000, 'N'));
        const std::string cfg = Installed(u"Settings.cfg").value_or("?");
        EXPECT_TRUE(cfg == "cfg" || cfg == "cfg-new") << cfg;
        // Fewer steps than cutAt means the update finished before the cut. This pass must succeed
        // completely, and it ends the loop, so the number of steps need not be known in advance.
        if (step < cutAt) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Installed(u"Settings.cfg"), "cfg-new");
            break;
        }
    }
}

}  // namespace
