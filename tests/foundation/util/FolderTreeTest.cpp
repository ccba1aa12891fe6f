/*
 * Checks creating and deleting folder trees and reading file sizes, using backslash paths on a
 * temporary root. The fixture's m_root plants files and folders under those same paths and reports
 * what exists afterwards, while HostPathOf gives the path that std::filesystem and mkfifo need.
 * The return value and the state left on disk are checked separately, because a failed deletion
 * may still have removed part of the tree.
 */
#include "foundation/util/FolderTree.h"

#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using FolderTree = TempRootTest;

TEST_F(FolderTree, CreateMakesTheFolderThatHoldsTheLastPart)
{
    // What follows the last backslash counts as a file name, so Settings is made but Setting.zip
    // is not.
    EXPECT_TRUE(CreateFolderTree(u"\\Temp\\Settings\\Setting.zip"));
    EXPECT_TRUE(m_root.Exists(u"\\Temp\\Settings"));
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Settings\\Setting.zip"));

    // The trailing backslash leaves an empty last part, so C itself becomes a folder.
    EXPECT_TRUE(CreateFolderTree(u"\\A\\B\\C\\"));
    EXPECT_TRUE(m_root.Exists(u"\\A\\B\\C"));

    // With no folder before the last part there is nothing to make, and that counts as success.
    EXPECT_TRUE(CreateFolderTree(u"\\OnlyFile.txt"));
    EXPECT_FALSE(m_root.Exists(u"\\OnlyFile.txt"));
    EXPECT_TRUE(CreateFolderTree(u"relative"));

    ASSERT_TRUE(m_root.MakeFile(u"\\File", "x"));
    EXPECT_FALSE(CreateFolderTree(u"\\File\\Sub\\x.txt"));
}

TEST_F(FolderTree, DeleteRemovesTheWholeTreeAndNothingElse)
{
    for (const char16_t* f : {u"\\Data\\a.txt", u"\\Data\\Sub\\b.txt", u"\\Data\\Sub\\Deeper\\c.txt",
                              u"\\Data2\\keep.txt", u"\\Outside\\keep.txt"})
        ASSERT_TRUE(m_root.MakeFile(f, "x"));
    ASSERT_TRUE(m_root.MakeFolder(u"\\Data\\Empty"));
    // A link inside the folder that leads out of it: the link is never followed.
    std::filesystem::create_directory_symlink(m_root.HostPathOf(u"\\Outside"), m_root.HostPathOf(u"\\Data\\Link"));

    // The result is false because the link keeps Data from going away, yet the ordinary files and
    // subfolders are removed.
    EXPECT_FALSE(DeleteFolderTree(u"\\Data"));
    EXPECT_TRUE(m_root.Exists(u"\\Outside\\keep.txt"));
    EXPECT_FALSE(m_root.Exists(u"\\Data\\Sub"));
    EXPECT_FALSE(m_root.Exists(u"\\Data\\a.txt"));
    // Data2 begins with the same letters as Data, so matching by bare prefix would wrongly take it
    // too.
    EXPECT_TRUE(m_root.Exists(u"\\Data2\\keep.txt"));

    std::filesystem::remove(m_root.HostPathOf(u"\\Data\\Link"));
    EXPECT_TRUE(DeleteFolderTree(u"\\Data\\"));
    EXPECT_FALSE(m_root.Exists(u"\\Data"));
    EXPECT_TRUE(DeleteFolderTree(u"\\Data\\")) << "a missing folder is gone already";
}

TEST_F(FolderTree, DeleteRefusesEmptyRelativeAndRootPaths)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\keep.txt", "x"));
    // Besides empty and relative paths, the list has spellings that lead back to the root, such as
    // \NandFlash\.., which would otherwise wipe everything below it.
    for (const char16_t* path :
         {u"", u"\\", u"/", u"NandFlash\\", u"NandFlash", u"\\.\\", u"\\NandFlash\\..\\", u"\\NandFlash\\..", u"\\\\"})
        EXPECT_FALSE(DeleteFolderTree(path)) << std::char_traits<char16_t>::length(path);
    EXPECT_TRUE(m_root.Exists(u"\\NandFlash\\keep.txt"));
    EXPECT_FALSE(DeleteFolderTree(u"\\NandFlash\\keep.txt")) << "a file is no folder";
    EXPECT_TRUE(m_root.Exists(u"\\NandFlash\\keep.txt"));
}

TEST_F(FolderTree, QueryFileSize)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\five.bin", "12345"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\empty.bin", ""));
    EXPECT_EQ(QueryFileSize(u"\\Temp\\five.bin"), 5);
    // The file was made as empty.bin, so the lookup ignores case. An empty file gives 0, distinct
    // from the -1 for failure.
    EXPECT_EQ(QueryFileSize(u"\\Temp\\EMPTY.BIN"), 0);
    EXPECT_EQ(QueryFileSize(u"\\Temp\\missing.bin"), -1);
    EXPECT_EQ(QueryFileSize(u"\\Temp"), -1);
    // Something that cannot be opened for reading as a file has no size.
    ASSERT_EQ(::mkfifo(m_root.HostPathOf(u"\\Temp\\pipe").c_str(), 0600), 0);
    // A plain blocking open of a pipe without a writer would hang here instead of returning -1.
    EXPECT_EQ(QueryFileSize(u"\\Temp\\pipe"), -1);
}

}  // namespace
