/*
 * Checks that replacing a file leaves either the old contents or the new, never a mixture, when a
 * step fails or storage stops taking changes. A fault hook is asked before the steps of an
 * operation and lets each proceed, fail with an error, or be dropped while it is reported as done.
 * The tests then remove the hook and look at the file and at the names in its folder, where a
 * leftover temporary file would show.
 */
#include "platform/fs/FaultInjection.h"
#include "platform/fs/Files.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace platform;

namespace {

// Removes the fault hook whatever a test does.
class DurableReplaceTest : public TempRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Settings.txt", "old contents")); }
    void TearDown() override { SetFsFaultHook({}); }

    // Reads the host folder directly, because a search through the platform could leave temporary
    // files out. The order is the host's, so callers compare the names only when they expect a
    // single one.
    std::vector<std::string> HostNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_root.HostPathOf(u"\\NandFlash"))) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
};

TEST_F(DurableReplaceTest, ReplacesAndCreates)
{
    ASSERT_EQ(::chmod(m_root.HostPathOf(u"\\NandFlash\\Settings.txt").c_str(), 0600), 0);
    // The different case in the path must reach the existing file and not create a second one,
    // which the count of two at the end confirms.
    ASSERT_EQ(ReplaceFileDurably(u"\\nandflash\\SETTINGS.TXT", AsBytes("new")), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Settings.txt"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(m_root.HostPathOf(u"\\NandFlash\\Settings.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the old file's permissions are kept

    ASSERT_EQ(ReplaceFileDurably(u"\\NandFlash\\Fresh.txt", AsBytes("")), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Fresh.txt"), "");
    EXPECT_EQ(HostNames().size(), 2u);
}

TEST_F(DurableReplaceTest, StreamsContentsFromAProducer)
{
    const auto produce = [](const std::function<Win32Error(ByteView)>& write) {
        for (const char* chunk : {"new ", "contents ", "in chunks"}) {
            // The producer passes a failed write on at once, so the replacement learns of it from
            // the producer's own result.
            if (const Win32Error e = write(AsBytes(chunk)); e != ERROR_SUCCESS) {
                return e;
            }
        }
        return ERROR_SUCCESS;
    };
    ASSERT_EQ(ReplaceFileDurablyFrom(u"\\NandFlash\\Settings.txt", produce), ERROR_SUCCESS);
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Settings.txt"), "new contents in chunks");

    // A producer that fails halfway leaves the old file whole and no temporary file.
    const auto failing = [](const std::function<Win32Error(ByteView)>& write) {
        (void)write(AsBytes("partial"));
        return ERROR_INVALID_DATA;
    };
    EXPECT_EQ(ReplaceFileDurablyFrom(u"\\NandFlash\\Settings.txt", failing), ERROR_INVALID_DATA);
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Settings.txt"), "new contents in chunks");
    EXPECT_EQ(HostNames(), std::vector<std::string>{"Settings.txt"});
}

TEST_F(DurableReplaceTest, AFailedStepLeavesTheOldFileWhole)
{
    struct Case {
        FsStep step;
        bool newContents;  // whether the new contents are in place after the failure
    };
    const Case cases[] = {
        {FsStep::Write, false},
        {FsStep::Flush, false},
        {FsStep::Rename, false},
        {FsStep::FlushFolder, true},  // reported, although the rename was done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Each round starts again from the old contents, since a round may leave the new ones in
        // place.
        ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Settings.txt", "old contents"));
        // The hook holds a reference to the current case, so it is removed below before the loop
        // moves on.
        SetFsFaultHook([&c](FsStep step, WStringView) {
            return step == c.step ? FsFault::Fail(ERROR_DISK_FULL) : FsFault::Proceed();
        });
        EXPECT_EQ(ReplaceFileDurably(u"\\NandFlash\\Settings.txt", AsBytes("new")), ERROR_DISK_FULL);
        SetFsFaultHook({});
        EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Settings.txt"), c.newContents ? "new" : "old contents");
        EXPECT_EQ(HostNames(), std::vector<std::string>{"Settings.txt"});  // no temporary file stays
    }
}

TEST_F(DurableReplaceTest, APowerCutAfterAnyStepLeavesOldOrNew)
{
    // Storage freezes after `cut` steps: every later step is skipped but reported as done.
    for (int cut = 0;; ++cut) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Settings.txt", "old contents"));
        int steps = 0;
        // The count goes up with each step asked about. With a cut of 2, steps 0 and 1 go through
        // and the rest are dropped. The operation still returns success, since it cannot know that
        // nothing more reaches the storage.
        SetFsFaultHook([&](FsStep, WStringView) { return steps++ < cut ? FsFault::Proceed() : FsFault::Drop(); });
        EXPECT_EQ(ReplaceFileDurably(u"\\NandFlash\\Settings.txt", AsBytes("new contents")), ERROR_SUCCESS);
        SetFsFaultHook({});
        const auto contents = m_root.ReadFile(u"\\NandFlash\\Settings.txt");
        EXPECT_TRUE(contents == "old contents" || contents == "new contents") << contents.value_or("(none)");
        // The loop finds the number of steps by itself. If a replacement takes four, a cut of 4
        // already lets them all through and a cut of 5 ends the test, where the new contents are
        // required.
        if (cut > steps) {
            EXPECT_EQ(contents, "new contents");
            break;
        }
    }
}

TEST_F(DurableReplaceTest, FailedAppendAndCreateLeaveNothingHalfDone)
{
    // All writes fail, under three operations with different duties: an append must leave the old
    // contents whole, while a create and a copy must take away the file they had begun.
    SetFsFaultHook(
        [](FsStep step, WStringView) { return step == FsStep::Write ? FsFault::Fail() : FsFault::Proceed(); });
    EXPECT_EQ(AppendToFile(u"\\NandFlash\\Settings.txt", AsBytes("more")), ERROR_WRITE_FAULT);
    EXPECT_EQ(CreateNewFile(u"\\NandFlash\\New.txt", AsBytes("new")), ERROR_WRITE_FAULT);
    EXPECT_EQ(CopyFile(u"\\NandFlash\\Settings.txt", u"\\NandFlash\\Copy.txt", CopyMode::Replace), ERROR_WRITE_FAULT);
    SetFsFaultHook({});
    EXPECT_EQ(m_root.ReadFile(u"\\NandFlash\\Settings.txt"), "old contents");
    EXPECT_EQ(HostNames(), std::vector<std::string>{"Settings.txt"});
}

}  // namespace
