/*
 * Checks the operations on files and folders, the free space query and the conversion of file
 * times. Each file test starts from the same small tree in a temporary root, acts through platform
 * paths, and looks at the result on the host side, where names keep their exact case. That split
 * shows two rules at work: paths are matched without case, and an existing entry keeps its stored
 * spelling. Errors are compared by their exact code, since callers tell a missing file from a
 * refused one by it.
 */
#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"
#include "platform/fs/FreeSpace.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace platform;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class FileOperationTest : public TempRootTest {
protected:
    // This leaves three entries in the folder, the number that later tests count against to find
    // leftovers.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Log.txt", "old"));
        ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Other.txt", "other"));
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp\\Sub"));
    }
    // Counts what the host has in the folder, so a temporary file that a search would hide is
    // counted too.
    std::size_t EntriesIn(WStringView folder) const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_root.HostPathOf(folder))) {
            ++n;
        }
        return n;
    }
};

TEST_F(FileOperationTest, WholeFileReadWriteCreateAppend)
{
    ASSERT_EQ(WriteWholeFile(u"\\TEMP\\log.TXT", AsBytes("replaced")), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Log.txt"), "replaced");  // the existing name was written
    // Shorter than the 8 bytes before it, so a write that did not cut the file would leave
    // "abplaced".
    ASSERT_EQ(WriteWholeFile(u"\\Temp\\Log.txt", AsBytes("ab")), ERROR_SUCCESS);
    EXPECT_EQ(Text(ReadWholeFile(u"\\temp\\log.txt").value), "ab");

    // Creation refuses a name that differs from an existing one only in case.
    EXPECT_EQ(CreateNewFile(u"\\Temp\\LOG.TXT", AsBytes("x")), ERROR_FILE_EXISTS);
    ASSERT_EQ(CreateNewFile(u"\\Temp\\New.txt", AsBytes("new")), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\New.txt"), "new");

    // The first append creates the file, and the second finds it under another spelling.
    ASSERT_EQ(AppendToFile(u"\\Temp\\Appended.txt", AsBytes("one\r\n")), ERROR_SUCCESS);
    ASSERT_EQ(AppendToFile(u"\\temp\\appended.TXT", AsBytes("two\r\n")), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Appended.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(Text(ReadWholeFile(u"\\Temp\\Sub\\..\\New.txt").value), "new");
}

TEST_F(FileOperationTest, FailuresKeepMissingApartFromRefused)
{
    struct Case {
        const char* what;
        // Kept as a function so that the operation runs in the loop below and not while the table
        // is built.
        std::function<Win32Error()> op;
        Win32Error expected;
    };
    // The codes follow a pattern: a missing last name gives file not found, a missing folder
    // before it gives path not found, and a folder used as a file gives access denied. An existing
    // target is reported differently by operation: a copy or a new file says file exists, while a
    // move or a new folder says already exists.
    const Case cases[] = {
        {"read missing file", [] { return ReadWholeFile(u"\\Temp\\Nope.txt").error; }, ERROR_FILE_NOT_FOUND},
        {"read in missing folder", [] { return ReadWholeFile(u"\\Nope\\Log.txt").error; }, ERROR_PATH_NOT_FOUND},
        {"read a folder", [] { return ReadWholeFile(u"\\Temp\\Sub").error; }, ERROR_ACCESS_DENIED},
        {"write in missing folder", [] { return WriteWholeFile(u"\\Nope\\x", AsBytes("x")); }, ERROR_PATH_NOT_FOUND},
        {"write onto a folder", [] { return WriteWholeFile(u"\\Temp\\Sub", AsBytes("x")); }, ERROR_ACCESS_DENIED},
        {"replace onto the root", [] { return ReplaceFileDurably(u"\\", AsBytes("x")); }, ERROR_ACCESS_DENIED},
        {"append in missing folder", [] { return AppendToFile(u"\\Nope\\x", AsBytes("x")); }, ERROR_PATH_NOT_FOUND},
        {"delete missing file", [] { return DeleteFile(u"\\Temp\\Nope.txt"); }, ERROR_FILE_NOT_FOUND},
        {"delete a folder", [] { return DeleteFile(u"\\Temp\\Sub"); }, ERROR_ACCESS_DENIED},
        {"create existing folder", [] { return CreateFolder(u"\\temp\\SUB"); }, ERROR_ALREADY_EXISTS},
        {"create folder in missing", [] { return CreateFolder(u"\\Nope\\Sub"); }, ERROR_PATH_NOT_FOUND},
        {"parents over a file", [] { return CreateFolderWithParents(u"\\Temp\\Log.txt\\Sub"); }, ERROR_ALREADY_EXISTS},
        {"remove non-empty folder", [] { return RemoveFolder(u"\\Temp"); }, ERROR_DIR_NOT_EMPTY},
        {"remove a file as folder", [] { return RemoveFolder(u"\\Temp\\Log.txt"); }, ERROR_DIRECTORY},
        {"remove the root", [] { return RemoveFolder(u"\\"); }, ERROR_ACCESS_DENIED},
        {"info of missing", [] { return GetFileInfo(u"\\Temp\\Nope").error; }, ERROR_FILE_NOT_FOUND},
        {"move missing", [] { return MoveFile(u"\\Temp\\Nope", u"\\Temp\\X"); }, ERROR_FILE_NOT_FOUND},
        {"move onto existing", [] { return MoveFile(u"\\Temp\\Log.txt", u"\\Temp\\other.TXT"); }, ERROR_ALREADY_EXISTS},
        {"move into missing folder", [] { return MoveFile(u"\\Temp\\Log.txt", u"\\Nope\\X"); }, ERROR_PATH_NOT_FOUND},
        {"copy missing", [] { return CopyFile(u"\\Temp\\Nope", u"\\Temp\\X", CopyMode::Replace); },
         ERROR_FILE_NOT_FOUND},
        {"copy onto existing",
         [] { return CopyFile(u"\\Temp\\Log.txt", u"\\Temp\\Other.txt", CopyMode::FailIfExists); }, ERROR_FILE_EXISTS},
        {"copy onto a folder", [] { return CopyFile(u"\\Temp\\Log.txt", u"\\Temp\\Sub", CopyMode::Replace); },
         ERROR_ACCESS_DENIED},
        {"copy a folder", [] { return CopyFile(u"\\Temp\\Sub", u"\\Temp\\X", CopyMode::Replace); },
         ERROR_ACCESS_DENIED},
    };
    // The cases share one tree and run in order, so each relies on the refusals before it having
    // changed nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(), c.expected) << c.what;
    }
    // Nothing was changed by the refused operations.
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Log.txt"), "old");
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Other.txt"), "other");
    EXPECT_EQ(EntriesIn(u"\\Temp"), 3u);
}

TEST_F(FileOperationTest, MoveRefusesOrReplacesAndAllowsACaseChange)
{
    // The target exists under another case. Its contents are replaced and its spelling stays, as
    // the exact host name in the next line shows.
    ASSERT_EQ(MoveFileReplacing(u"\\Temp\\Other.txt", u"\\temp\\LOG.txt"), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Log.txt"), "other");
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Other.txt"));

    // Without case, source and target are the same file, so the plain move must not take its own
    // source for an existing target. Afterwards only the new spelling exists.
    ASSERT_EQ(MoveFile(u"\\Temp\\Log.txt", u"\\Temp\\LOG.TXT"), ERROR_SUCCESS);
    EXPECT_TRUE(m_root.Exists(u"\\Temp\\LOG.TXT"));
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Log.txt"));

    ASSERT_EQ(MoveFile(u"\\Temp\\Sub", u"\\Moved"), ERROR_SUCCESS);  // a folder moves too
    EXPECT_TRUE(FolderExists(u"\\moved"));
    ASSERT_EQ(MoveFile(u"\\Temp\\LOG.TXT", u"\\Moved\\Dated.txt"), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\Moved\\Dated.txt"), "other");
}

TEST_F(FileOperationTest, CopyKeepsTheLastWriteTime)
{
    // The fields run year, month, day of the week, day, hour, minute, second, millisecond. The 0
    // is therefore Sunday and the 14 is the day of the month. A time well in the past cannot be
    // mistaken for the time of the copy.
    const FileTime stamp = FileTimeFromFields({2021, 3, 0, 14, 9, 26, 53, 0});
    ASSERT_EQ(SetLastWriteTime(u"\\Temp\\Log.txt", stamp), ERROR_SUCCESS);
    ASSERT_EQ(CopyFile(u"\\Temp\\Log.txt", u"\\Temp\\Sub\\Copy.txt", CopyMode::FailIfExists), ERROR_SUCCESS);
    // Replaces the five bytes of "other" with three, so the size checked below also shows that no
    // old tail remains.
    ASSERT_EQ(CopyFile(u"\\Temp\\Log.txt", u"\\Temp\\OTHER.txt", CopyMode::Replace), ERROR_SUCCESS);
    for (const char16_t* path : {u"\\Temp\\Sub\\Copy.txt", u"\\Temp\\Other.txt"}) {
        const auto info = GetFileInfo(path);
        ASSERT_TRUE(info) << WideToUtf8(path);
        EXPECT_EQ(info.value.lastWriteTime, stamp);
        EXPECT_EQ(info.value.size, 3u);
        EXPECT_EQ(m_root.ReadFile(path), "old");
    }
    EXPECT_EQ(EntriesIn(u"\\Temp"), 3u);  // no temporary file left behind
}

TEST_F(FileOperationTest, FoldersAndFileInfo)
{
    // A backslash at the end of the path is accepted.
    ASSERT_EQ(CreateFolderWithParents(u"\\NandFlash\\Brindlewick\\Logging\\"), ERROR_SUCCESS);
    ASSERT_EQ(CreateFolderWithParents(u"\\nandflash\\BRINDLEWICK\\Logging"), ERROR_SUCCESS);  // exists: fine
    EXPECT_TRUE(std::filesystem::is_directory(m_root.HostPathOf(u"\\NandFlash\\Brindlewick\\Logging")));
    ASSERT_EQ(CreateFolder(u"\\Temp\\Sub\\Inner"), ERROR_SUCCESS);
    EXPECT_EQ(RemoveFolder(u"\\Temp\\Sub"), ERROR_DIR_NOT_EMPTY);
    ASSERT_EQ(RemoveFolder(u"\\temp\\sub\\INNER"), ERROR_SUCCESS);
    ASSERT_EQ(RemoveFolder(u"\\Temp\\Sub"), ERROR_SUCCESS);
    ASSERT_EQ(DeleteFile(u"\\Temp\\other.txt"), ERROR_SUCCESS);
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Other.txt"));

    // The name comes back as it is stored, not as it was asked for.
    const auto file = GetFileInfo(u"\\TEMP\\LOG.TXT");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.value.name, u"Log.txt");
    EXPECT_FALSE(file.value.isFolder);
    EXPECT_EQ(file.value.size, 3u);
    EXPECT_EQ(file.value.attributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_LE(file.value.creationTime, file.value.lastWriteTime);
    EXPECT_GT(file.value.lastWriteTime.ticks, 0u);
    const auto folder = GetFileInfo(u"\\Temp");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder.value.isFolder);
    EXPECT_EQ(folder.value.attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(GetFileInfo(u"\\").value.isFolder);

    // Taking away the write permission on the host is what makes the read-only attribute appear.
    ASSERT_EQ(::chmod(m_root.HostPathOf(u"\\Temp\\Log.txt").c_str(), 0444), 0);
    EXPECT_EQ(GetFileInfo(u"\\Temp\\Log.txt").value.attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(FileExists(u"\\temp\\log.txt"));
    EXPECT_FALSE(FileExists(u"\\Temp"));
    EXPECT_TRUE(FolderExists(u"\\Temp"));
}

TEST_F(FileOperationTest, FreeSpaceIsRealOrReplaced)
{
    // The last three names do not exist, yet the query answers, so a caller can ask before it
    // creates its folders.
    const auto real = GetFreeSpace(u"\\Temp\\Missing\\Deeper\\x");
    ASSERT_TRUE(real);
    EXPECT_GT(real.value, 0u);
    EXPECT_EQ(GetFreeSpace(u"\\..\\x").error, ERROR_PATH_NOT_FOUND);

    // A number set here is returned exactly, for a different folder as well.
    m_root.SetFreeSpace(1234);
    EXPECT_EQ(GetFreeSpace(u"\\NandFlash").value, 1234u);
    // An empty value makes the query fail; it does not bring back the real figure.
    m_root.SetFreeSpace(std::nullopt);
    EXPECT_EQ(GetFreeSpace(u"\\NandFlash").error, ERROR_GEN_FAILURE);
}

struct FieldsCase {
    std::uint64_t ticks;
    FileTimeFields fields;
};

TEST(FileTimeTest, FieldsOfFileTimes)
{
    // Ticks are 100 ns each, counted from the start of 1601, so the second row is the 11644473600
    // seconds up to 1970. In the third, the last 7890000 ticks are the 789 milliseconds.
    const FieldsCase cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},                            // a Monday
        {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},        // a Thursday
        {133536836967890000ull, {2024, 2, 4, 29, 12, 34, 56, 789}},  // leap day
        {125912447990000000ull, {2000, 1, 6, 1, 23, 59, 59, 0}},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(FileTimeToFields(FileTime{c.ticks}), c.fields);
        // The way back is exact because all these tick counts are whole milliseconds, the finest
        // part that the fields hold.
        EXPECT_EQ(FileTimeFromFields(c.fields).ticks, c.ticks);
    }
    // The nanoseconds are a multiple of 100, so they become 1234567 whole ticks and come back
    // unchanged.
    const std::timespec unix{1700000000, 123456700};
    EXPECT_EQ(UnixFromFileTime(FileTimeFromUnix(unix)).tv_sec, unix.tv_sec);
    EXPECT_EQ(UnixFromFileTime(FileTimeFromUnix(unix)).tv_nsec, unix.tv_nsec);
}

}  // namespace
