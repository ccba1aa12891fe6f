/*
 * Checks a watch on one folder of a temporary root, which tells whether direct sub-folders came or
 * went. Control follows one pattern: open the watch, change the disk, wait on its waitable, then
 * call TakeChanges, which both answers the question and uses up the signal. File and link changes
 * raise the signal too but make TakeChanges return false, so a signal alone does not mean that a
 * folder changed. The tests use that: a marker file gives the wait something to end on when the
 * expected answer is no.
 */
#include "platform/sys/CFolderWatch.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace platform;

namespace {

// Generous, so that a slow machine passes; the changes below are reported at once.
constexpr std::int32_t kSignalWaitMs = 10'000;

using Change = std::function<void(const TempRoot&)>;

Change MakeFolder(const char16_t* path)
{
    // The change is only prepared here and runs when it is called with a root. The lambda keeps
    // the bare pointer, so the path must outlive it; the callers pass string literals.
    return [path](const TempRoot& root) { std::filesystem::create_directory(root.HostPathOf(path)); };
}
Change Remove(const char16_t* path)
{
    // remove_all serves both the file cases and folders that still have contents.
    return [path](const TempRoot& root) { std::filesystem::remove_all(root.HostPathOf(path)); };
}
Change Rename(const char16_t* from, const char16_t* to)
{
    return [from, to](const TempRoot& root) { std::filesystem::rename(root.HostPathOf(from), root.HostPathOf(to)); };
}

TEST(FolderWatchTest, ReportsSubFoldersThatComeAndGoButNotFilesOrLinks)
{
    // The last field is the expected answer of TakeChanges, not whether the watch is signalled.
    struct Case {
        const char* what;
        const char16_t* watched;
        Change change;
        bool reported;
    };
    // The row watching "\sticks" uses another case than the folder on disk, so it also shows that
    // Open ignores case.
    const Case cases[] = {
        {"folder made in the root", u"\\", MakeFolder(u"\\Festplatte"), true},
        {"folder removed from the root", u"\\", Remove(u"\\Existing"), true},
        {"folder made in a sub-folder", u"\\sticks", MakeFolder(u"\\Sticks\\New"), true},
        {"folder removed with its contents", u"\\Sticks", Remove(u"\\Sticks\\Full"), true},
        {"folder moved in", u"\\Sticks", Rename(u"\\Existing", u"\\Sticks\\Moved"), true},
        {"folder moved out", u"\\Sticks", Rename(u"\\Sticks\\Full", u"\\Away"), true},
        {"the watched folder itself removed", u"\\Sticks", Remove(u"\\Sticks"), true},
        {"file made", u"\\", [](const TempRoot& root) { (void)root.MakeFile(u"\\Festplatte2", "x"); }, false},
        {"file removed", u"\\Sticks", Remove(u"\\Sticks\\file.txt"), false},
        {"link to a folder made", u"\\",
         [](const TempRoot& root) {
             std::filesystem::create_directory_symlink(root.HostPathOf(u"\\Existing"),
                                                       root.HostPathOf(u"\\Festplatte3"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new root, so the change made by one row cannot affect the next. The
        // folders are filled before the watch opens and so do not count as changes.
        TempRoot root;
        ASSERT_TRUE(root.MakeFolder(u"\\Existing"));
        ASSERT_TRUE(root.MakeFile(u"\\Sticks\\Full\\inside.txt", "x"));
        ASSERT_TRUE(root.MakeFile(u"\\Sticks\\file.txt", "x"));

        CFolderWatch watch;
        ASSERT_TRUE(watch.Open(c.watched));
        EXPECT_EQ(WaitForOne(watch.Waitable(), 0), WaitStatus::TimedOut) << "nothing waits before the change";
        EXPECT_FALSE(watch.TakeChanges());

        c.change(root);
        // Every change above touches the watched folder, so the watch is signalled either way.
        ASSERT_EQ(WaitForOne(watch.Waitable(), kSignalWaitMs), WaitStatus::Signalled);
        // Taking the changes must empty the queue even when the answer is false; otherwise the
        // next wait would return at once for an event already dealt with.
        EXPECT_EQ(watch.TakeChanges(), c.reported);
        EXPECT_EQ(WaitForOne(watch.Waitable(), 0), WaitStatus::TimedOut) << "every change was taken";
    }
}

TEST(FolderWatchTest, ChangesDeeperDownAreNotSeen)
{
    TempRoot root;
    ASSERT_TRUE(root.MakeFolder(u"\\Sticks\\Full"));
    CFolderWatch watch;
    ASSERT_TRUE(watch.Open(u"\\"));
    ASSERT_TRUE(root.MakeFolder(u"\\Sticks\\Full\\Deeper"));
    // A change in the watched folder itself comes after the deeper one, and is the only one seen.
    ASSERT_TRUE(root.MakeFile(u"\\marker.txt", "x"));
    // If the watch looked below its own folder, the new "Deeper" folder would already be queued
    // and TakeChanges would return true.
    ASSERT_EQ(WaitForOne(watch.Waitable(), kSignalWaitMs), WaitStatus::Signalled);
    EXPECT_FALSE(watch.TakeChanges());
}

TEST(FolderWatchTest, OpensOnlyFoldersOfTheRoot)
{
    TempRoot root;
    ASSERT_TRUE(root.MakeFolder(u"\\Inside"));
    ASSERT_TRUE(root.MakeFile(u"\\file.txt", "x"));
    std::filesystem::create_directory_symlink(root.HostPathOf(u"\\Inside"), root.HostPathOf(u"\\Link"));
    // The paths are, in order: missing, a file, a link to a folder, without a leading backslash,
    // empty, and climbing above the root. The failure message prints the length, which differs for
    // each of them (8, 9, 5, 6, 0 and 16).
    for (const char16_t* path : {u"\\Missing", u"\\file.txt", u"\\Link", u"Inside", u"", u"\\..\\Inside\\..\\.."}) {
        CFolderWatch watch;
        EXPECT_FALSE(watch.Open(path)) << std::char_traits<char16_t>::length(path);
        EXPECT_FALSE(watch.IsOpen());
        EXPECT_FALSE(watch.TakeChanges());
    }
    CFolderWatch watch;
    // Another case and a trailing backslash are both accepted.
    ASSERT_TRUE(watch.Open(u"\\INSIDE\\"));
    EXPECT_TRUE(watch.IsOpen());
    watch.Close();
    EXPECT_FALSE(watch.IsOpen());
    EXPECT_FALSE(watch.TakeChanges());
}

TEST(FolderWatchTest, WatchesTheFolderThatWasFoundEvenWhenALinkTakesItsPlace)
{
    TempRoot root;
    ASSERT_TRUE(root.MakeFolder(u"\\Sticks"));
    ASSERT_TRUE(root.MakeFolder(u"\\Elsewhere"));
    CFolderWatch watch;
    ASSERT_TRUE(watch.Open(u"\\Sticks"));
    // The helper builds the change and the second pair of parentheses runs it at once.
    Rename(u"\\Sticks", u"\\Moved")(root);
    std::filesystem::create_directory_symlink(root.HostPathOf(u"\\Elsewhere"), root.HostPathOf(u"\\Sticks"));
    ASSERT_EQ(WaitForOne(watch.Waitable(), kSignalWaitMs), WaitStatus::Signalled);
    EXPECT_TRUE(watch.TakeChanges()) << "the watched folder moved away";

    // A folder made behind the link is not in the watched folder; one made in the moved folder is.
    ASSERT_TRUE(root.MakeFolder(u"\\Elsewhere\\Behind"));
    // The marker in the moved folder raises the signal. That TakeChanges then says false shows
    // that the folder made through "Elsewhere" was not counted, so the watch follows the folder it
    // opened and not the path.
    ASSERT_TRUE(root.MakeFile(u"\\Moved\\marker.txt", "x"));
    ASSERT_EQ(WaitForOne(watch.Waitable(), kSignalWaitMs), WaitStatus::Signalled);
    EXPECT_FALSE(watch.TakeChanges());
    ASSERT_TRUE(root.MakeFolder(u"\\Moved\\Inside"));
    ASSERT_EQ(WaitForOne(watch.Waitable(), kSignalWaitMs), WaitStatus::Signalled);
    EXPECT_TRUE(watch.TakeChanges());
}

}  // namespace
