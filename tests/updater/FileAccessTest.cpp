/*
 * Runs the copy, move and delete commands on files under a temporary root and checks the result,
 * the lines shown to the host and what is left on disk. The fixture lays out one source tree with
 * matches at several depths, and Run hands it with a fixed destination to RunFileAccess. The test
 * of newer files takes its times from a table instead of the disk. A file system hook, which is
 * not bound to a fixture, records steps or makes them fail and so has to be cleared after use.
 */
#include "updater/RunFileAccess.h"

#include "UpdaterFakes.h"
#include "support/TempRoot.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using updatertest::RecordingHost;

constexpr WStringView kSrc = u"\\Festplatte\\Updates\\src\\";
constexpr WStringView kDst = u"\\NandFlash\\Brindlewick\\";

// Times kept by the test: the last write time of each source and the creation time of each
// destination, in file-time units; a path without an entry has no readable time.
class TableTimes : public IFileTimes {
public:
    // Both calls read the same table; a source and its destination stay apart because their paths
    // differ.
    std::optional<platform::FileTime> LastWriteTime(WStringView path) override { return Find(path); }
    std::optional<platform::FileTime> CreationTime(WStringView path) override { return Find(path); }
    std::map<WString, std::uint64_t> ticks;

private:
    std::optional<platform::FileTime> Find(WStringView path) const
    {
        // The lookup goes by exact spelling, letter case included, so a key must be the folder and
        // name just as the code under test joins them. A key that misses yields no time, and the
        // file then counts as newer.
        const auto it = ticks.find(WString(path));
        if (it == ticks.end())
            return std::nullopt;
        return platform::FileTime{it->second};
    }
};

class FileAccessTest : public TempRootTest {
protected:
    void SetUp() override
    {
        // Each file holds its own letter, so the content read at a destination shows which source
        // arrived there.
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\a.txt", "A"));
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\b.dat", "B"));
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\sub\\c.txt", "C"));
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\sub\\deep\\d.txt", "D"));
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\other\\e.dat", "E"));
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\two\\levels\\f.txt", "F"));
    }
    // A hook left set would reach into the next test, and the one that records deletions holds a
    // pointer to this fixture.
    void TearDown() override { platform::SetFsFaultHook({}); }

    // The expected result is 1 when nothing failed and 0 as soon as one file or folder did, even
    // if the others went through.
    int Run(WStringView commandLine, IFileTimes& times = DefaultFileTimes())
    {
        return RunFileAccess(m_host, kSrc, kDst, commandLine, times);
    }
    bool Has(WStringView path) const { return m_root.Exists(path); }

    RecordingHost m_host;
};

TEST_F(FileAccessTest, CollectsMatchesWithEachParentBeforeItsSubFolders)
{
    // Without recursion only the files directly in the source are found, and the source folder
    // itself is not listed.
    const CFileSelection flat = CollectFiles(kSrc, u"*.txt", false);
    EXPECT_EQ(flat.files, std::vector<WString>{u"a.txt"});
    EXPECT_TRUE(flat.folders.empty());

    const CFileSelection all = CollectFiles(kSrc, u"*.txt", true);
    // Names are relative to the source, and folders keep their closing backslash. The folder order
    // matters to the callers: a parent stands before its sub-folders, so walking the list
    // backwards, as the delete test expects, reaches "sub\deep" before "sub".
    EXPECT_EQ(all.files, (std::vector<WString>{u"a.txt", u"sub\\c.txt", u"sub\\deep\\d.txt", u"two\\levels\\f.txt"}));
    // "other" has no match and "two" none of its own: neither is listed.
    EXPECT_EQ(all.folders, (std::vector<WString>{u"two\\levels\\", u"sub\\", u"sub\\deep\\"}));
}

TEST_F(FileAccessTest, CopiesIntoNewFoldersWithProgress)
{
    EXPECT_EQ(Run(u"-c:copy -r *.txt"), 1);
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\sub\\deep\\d.txt"), "D");
    // A match two levels down only: its folder is created with the parent that was not listed.
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\two\\levels\\f.txt"), "F");
    EXPECT_FALSE(Has(u"\\NandFlash\\Brindlewick\\b.dat"));
    EXPECT_FALSE(Has(u"\\NandFlash\\Brindlewick\\other"));
    ASSERT_GE(m_host.events.size(), 3u);
    EXPECT_EQ(m_host.events[0], "status: FileAccess ...");
    // The total of 4 is the number of matches in the whole tree, known before the first file is
    // copied.
    EXPECT_EQ(m_host.events[1], "progress: Copy: \\Festplatte\\Updates\\src\\a.txt 1/4");
    // Lines() leaves out the status and progress events checked above, so an empty result means
    // that no error was shown.
    EXPECT_TRUE(m_host.Lines().empty());
}

TEST_F(FileAccessTest, AnExistingFileFailsAloneWithoutCr)
{
    struct Row {
        const char16_t* options;
        int result;
        const char* a;  // a.txt at the destination afterwards
        std::vector<std::string> lines;
    };
    // The number in brackets is hexadecimal: 0x50 is 80, the Win32 code for a file that exists
    // already.
    const std::string refused =
        "[00000050] Can't copy '\\Festplatte\\Updates\\src\\a.txt' to '\\NandFlash\\Brindlewick\\a.txt'";
    const Row rows[] = {
        {u"-c:copy *.*", 0, "old", {refused}},
        {u"-c:copy -cn *.*", 0, "old", {refused}},  // "cn" without "cr" is a plain copy
        {u"-c:copy -cr *.*", 1, "A", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.options));
        // Every row starts from the same state: a.txt is put back to "old", as the last row
        // overwrites it, and b.dat is removed, as the copy left by the row before would be refused
        // too.
        ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\a.txt", "old"));
        (void)platform::DeleteFile(u"\\NandFlash\\Brindlewick\\b.dat");
        m_host.events.clear();
        EXPECT_EQ(Run(row.options), row.result);
        EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\a.txt"), row.a);
        EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\b.dat"), "B");  // the others are copied
        EXPECT_EQ(m_host.Lines(), row.lines);
    }
}

TEST_F(FileAccessTest, NewerOnlyComparesWithAMarginOfTenSeconds)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\a.txt", "old"));
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\b.dat", "old"));
    TableTimes times;
    const std::uint64_t created = 133'000'000'000'000'000ull;
    // The destination's creation time is set against the source's last write time, and only the
    // distance between the two matters here, not the base value.
    times.ticks[u"\\NandFlash\\Brindlewick\\a.txt"] = created;
    times.ticks[u"\\NandFlash\\Brindlewick\\b.dat"] = created;
    times.ticks[u"\\Festplatte\\Updates\\src\\a.txt"] = created + kNewerMargin;      // exactly 10 s: not newer
    times.ticks[u"\\Festplatte\\Updates\\src\\b.dat"] = created + kNewerMargin + 1;  // one unit more: newer
    // The result is 1 although a.txt is passed over: a file that is not newer is skipped without
    // counting as a failure.
    EXPECT_EQ(Run(u"-c:copy -cr -cn *.*", times), 1);
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\a.txt"), "old");
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\b.dat"), "B");

    // A time that cannot be read counts as newer.
    times.ticks.erase(u"\\Festplatte\\Updates\\src\\a.txt");
    // Asked directly, without copying: first the source has no time, then the destination has
    // none.
    EXPECT_TRUE(IsSourceNewer(u"\\Festplatte\\Updates\\src\\a.txt", u"\\NandFlash\\Brindlewick\\a.txt", times));
    times.ticks[u"\\Festplatte\\Updates\\src\\a.txt"] = created;
    times.ticks.erase(u"\\NandFlash\\Brindlewick\\a.txt");
    EXPECT_TRUE(IsSourceNewer(u"\\Festplatte\\Updates\\src\\a.txt", u"\\NandFlash\\Brindlewick\\a.txt", times));
    // An older source is not newer.
    times.ticks[u"\\NandFlash\\Brindlewick\\a.txt"] = created + 5 * kNewerMargin;
    // The source lies five margins behind. The ticks are unsigned, so a plain source minus
    // destination would wrap round to a huge number and look newer.
    EXPECT_FALSE(IsSourceNewer(u"\\Festplatte\\Updates\\src\\a.txt", u"\\NandFlash\\Brindlewick\\a.txt", times));
}

TEST_F(FileAccessTest, DeleteRecursiveRemovesFoldersDeepestFirst)
{
    // The hook only notes each deletion among the host's events and lets it go on, which makes the
    // order visible that the final state on disk cannot show.
    platform::SetFsFaultHook([this](platform::FsStep step, WStringView path) {
        if (step == platform::FsStep::Delete)
            m_host.events.push_back("delete " + updatertest::Utf8(path));
        return platform::FsFault::Proceed();
    });
    EXPECT_EQ(RunFileAccess(m_host, kSrc, kDst, u"-c:delete -r -d *.txt"), 1);
    platform::SetFsFaultHook({});
    std::vector<std::string> removals;
    for (const std::string& e : m_host.events)
        if (e.rfind("delete ", 0) == 0 && e.back() == '\\')
            removals.push_back(e);
    // Folder paths reach the hook with a closing backslash and file paths without, which is how
    // the loop above tells them apart. The order is that of the collected folders read backwards.
    EXPECT_EQ(removals, (std::vector<std::string>{"delete \\Festplatte\\Updates\\src\\sub\\deep\\",
                                                  "delete \\Festplatte\\Updates\\src\\sub\\",
                                                  "delete \\Festplatte\\Updates\\src\\two\\levels\\"}));
    EXPECT_FALSE(Has(u"\\Festplatte\\Updates\\src\\sub"));
    EXPECT_TRUE(Has(u"\\Festplatte\\Updates\\src\\two"));  // held no match of its own
    EXPECT_TRUE(Has(u"\\Festplatte\\Updates\\src\\other\\e.dat"));
    EXPECT_TRUE(Has(u"\\Festplatte\\Updates\\src\\b.dat"));
}

TEST_F(FileAccessTest, DeleteReportsAFolderThatIsNotEmpty)
{
    EXPECT_EQ(Run(u"-c:delete -r -d *.dat"), 1);  // "other" emptied and removed
    EXPECT_FALSE(Has(u"\\Festplatte\\Updates\\src\\other"));
    // This file does not match the pattern of the next call, so "sub" cannot become empty.
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\src\\sub\\keep.bin", "K"));
    m_host.events.clear();
    EXPECT_EQ(Run(u"-c:delete -r -d c.txt"), 0);
    // 0x91 is 145, the Win32 code for a folder that is not empty. The failed removal alone turns
    // the result to 0.
    EXPECT_EQ(m_host.Lines(), std::vector<std::string>{"[00000091] Can't remove: \\Festplatte\\Updates\\src\\sub\\"});
}

TEST_F(FileAccessTest, MoveCopiesThenDeletesWhatWasCopied)
{
    // Without "-cr" this file makes one of the four copies fail, while the other three go through.
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\sub\\c.txt", "taken"));
    EXPECT_EQ(Run(u"-c:move -r -d *.txt"), 0);  // sub\c.txt exists at the destination
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\a.txt"), "A");
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\sub\\deep\\d.txt"), "D");
    EXPECT_FALSE(Has(u"\\Festplatte\\Updates\\src\\a.txt"));
    EXPECT_FALSE(Has(u"\\Festplatte\\Updates\\src\\sub\\deep"));  // emptied and removed
    EXPECT_TRUE(Has(u"\\Festplatte\\Updates\\src\\sub\\c.txt"));  // its copy failed: kept, with its folder
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\sub\\c.txt"), "taken");
    EXPECT_FALSE(Has(u"\\Festplatte\\Updates\\src\\two\\levels"));
    // The one line is that of the failed copy: keeping the folder "sub" because of it is not
    // reported a second time.
    EXPECT_EQ(m_host.Lines().size(), 1u);
}

TEST_F(FileAccessTest, MoveIntoItsOwnSourceIsRefusedAndKeepsEveryFile)
{
    struct Row {
        const char16_t* destination;
        const char16_t* options;
    };
    // The first three rows name the source itself: in the same spelling, in other letter case and
    // by way of "..". The last names a sub-folder, which "-r" would search as part of the source.
    const Row rows[] = {
        {u"\\Festplatte\\Updates\\src\\", u"-c:move -cr *.txt"},
        {u"\\festplatte\\UPDATES\\Src\\", u"-c:move -cr *.txt"},
        {u"\\Festplatte\\Updates\\src\\sub\\..\\", u"-c:move -cr *.txt"},
        {u"\\Festplatte\\Updates\\src\\sub\\", u"-c:move -r -cr *.txt"},
    };
    for (const Row& row : rows) {
        m_host.events.clear();
        EXPECT_EQ(RunFileAccess(m_host, kSrc, row.destination, row.options, DefaultFileTimes()), 0);
        // The message repeats the destination as it was given, not in a resolved form.
        EXPECT_EQ(m_host.Lines(), std::vector<std::string>{"FileAccess Error: Destination lies in the source: " +
                                                           platform::WideToUtf8(row.destination)});
        // With "-cr" a file could be copied onto itself and then deleted as already moved, which
        // would lose its only copy; hence the check comes before the first file.
        EXPECT_EQ(m_root.ReadFile(u"\\Festplatte\\Updates\\src\\a.txt"), "A");
        EXPECT_EQ(m_root.ReadFile(u"\\Festplatte\\Updates\\src\\sub\\c.txt"), "C");
    }
    // Without "-r" a sub-folder is an ordinary destination.
    EXPECT_EQ(RunFileAccess(m_host, kSrc, u"\\Festplatte\\Updates\\src\\sub\\", u"-c:move *.dat", DefaultFileTimes()),
              1);
    EXPECT_EQ(m_root.ReadFile(u"\\Festplatte\\Updates\\src\\sub\\b.dat"), "B");
    EXPECT_FALSE(Has(u"\\Festplatte\\Updates\\src\\b.dat"));
}

TEST_F(FileAccessTest, ErrorsAndNoOperation)
{
    struct Row {
        const char16_t* options;
        int result;
        std::vector<std::string> lines;
    };
    // The first two rows are errors in the command line. The last two name no command, which
    // counts as success with nothing done.
    const Row rows[] = {
        {u"-c:copi *.*", 0, {"FileAccess Error: Unknown command: copi"}},
        {u"-c:copy -z *.*", 0, {"FileAccess Error: Unknown parameter: z"}},
        {u"*.*", 1, {}},
        {u"-help -? -s", 1, {}},
    };
    for (const Row& row : rows) {
        m_host.events.clear();
        EXPECT_EQ(Run(row.options), row.result);
        EXPECT_EQ(m_host.Lines(), row.lines);
    }
    EXPECT_FALSE(Has(u"\\NandFlash\\Brindlewick"));
    m_host.events.clear();
    // A short text without a command gives 1, as the row "*.*" shows, so the 0 here comes from the
    // length alone.
    EXPECT_EQ(Run(WString(600, u'x')), 0);
    EXPECT_EQ(m_host.Lines(), std::vector<std::string>{"FileAccess Error: Command line too long."});
}

TEST_F(FileAccessTest, AFaultHookFailureShowsItsCode)
{
    platform::SetFsFaultHook([](platform::FsStep step, WStringView path) {
        if (step == platform::FsStep::Write && path.ends_with(u"b.dat"))
            return platform::FsFault::Fail(platform::ERROR_DISK_FULL);
        // On creation the hook sees the folder without its closing backslash, although the message
        // below shows one.
        if (step == platform::FsStep::CreateFolder && path.ends_with(u"sub"))
            return platform::FsFault::Fail(platform::ERROR_WRITE_PROTECT);
        return platform::FsFault::Proceed();
    });
    EXPECT_EQ(Run(u"-c:copy -r *.*"), 0);
    platform::SetFsFaultHook({});
    const std::vector<std::string> lines = m_host.Lines();
    ASSERT_GE(lines.size(), 2u);
    // 0x13 is 19, ERROR_WRITE_PROTECT, and 0x70 below is 112, ERROR_DISK_FULL. The folder's line
    // comes first because folders are created before files are copied.
    EXPECT_EQ(lines[0], "[00000013] Can't create: \\NandFlash\\Brindlewick\\sub\\");
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "[00000070] Can't copy '\\Festplatte\\Updates\\src\\b.dat' to '\\NandFlash\\Brindlewick\\b.dat'"),
        lines.end());
    // Neither failure stops the run: a file that is not affected still arrives.
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Brindlewick\\a.txt"), "A");
}

}  // namespace
