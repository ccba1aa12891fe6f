/*
 * Checks a list of files that is collected by name patterns below a base folder and then copied or
 * deleted as a whole. Entries are kept relative to the base, which lets a copy rebuild the same
 * subfolders under its target. Each AddPatterns call starts the list anew, so CopyAll and
 * DeleteAll act on the latest collection only.
 */
#include "foundation/util/CFileList.h"

#include "support/TempRoot.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<WString>;

class FileList : public TempRootTest {
protected:
    void Make(std::initializer_list<const char16_t*> files)
    {
        for (const char16_t* f : files)
            ASSERT_TRUE(m_root.MakeFile(WString(u"\\Base\\") + f, "x"));
    }
};

TEST_F(FileList, PatternsInTurnAndSubFoldersWithOption2)
{
    Make({u"a.1", u"Sub\\b.2"});
    CFileList list;
    EXPECT_EQ(list.AddPatterns(u"\\Base\\", u"*.1,*.2", CFileList::Recurse), 2u);
    EXPECT_EQ(list.Entries(), (Entries{u"a.1", u"Sub\\b.2"}));
    EXPECT_EQ(list.AddPatterns(u"\\Base\\", u"*.1,*.2", 0), 1u);
    EXPECT_EQ(list.Entries(), (Entries{u"a.1"}));
}

TEST_F(FileList, DepthFirstOrderOnNestedFolders)
{
    Make({u"x.txt", u"b\\y.txt", u"b\\c\\z.TXT", u"b\\c\\d\\deep.txt", u"B2\\w.txt", u"a\\v.txt", u"a\\skip.dat"});
    CFileList list;
    // The first pattern goes through the whole tree before the second begins, so the .dat file
    // comes last although its folder is visited early. Within a folder, files come before
    // subfolders, and letter case affects neither matching nor order.
    list.AddPatterns(u"\\Base\\", u"*.txt,*.dat", CFileList::Recurse);
    EXPECT_EQ(list.Entries(), (Entries{u"x.txt", u"a\\v.txt", u"b\\y.txt", u"b\\c\\z.TXT", u"b\\c\\d\\deep.txt",
                                       u"B2\\w.txt", u"a\\skip.dat"}));
}

TEST_F(FileList, StarDotStarMatchesFoldersAndNamesWithoutADot)
{
    Make({u"README", u"b.1", u"Sub\\c"});
    CFileList list;
    list.AddPatterns(u"\\Base\\", u"*.*", 0);
    EXPECT_EQ(list.Entries(), (Entries{u"b.1", u"README", u"Sub"}));
    // A missing base folder gives an empty list and also drops the entries of the call before.
    list.AddPatterns(u"\\Missing\\", u"*.*", CFileList::Recurse);
    EXPECT_TRUE(list.Entries().empty());
    // Empty parts between the commas are skipped.
    list.AddPatterns(u"\\Base\\", u",,*.1,", 0);
    EXPECT_EQ(list.Entries(), (Entries{u"b.1"}));
}

TEST_F(FileList, CopyAllCreatesFoldersAndReplaces)
{
    Make({u"p.prf", u"Users\\Default\\u.prf"});
    ASSERT_TRUE(m_root.MakeFile(u"\\Target\\p.prf", "old"));
    CFileList list;
    list.AddPatterns(u"\\Base\\", u"*.prf", CFileList::Recurse);
    EXPECT_EQ(list.CopyAll(u"\\Target\\"), 2u);
    EXPECT_EQ(m_root.ReadFile(u"\\Target\\p.prf"), "x");
    EXPECT_EQ(m_root.ReadFile(u"\\Target\\Users\\Default\\u.prf"), "x");

    // A listed folder is no file to copy.
    list.AddPatterns(u"\\Base\\", u"*.*", 0);
    // The list holds p.prf and the folder Users, and only the file is counted as copied.
    EXPECT_EQ(list.CopyAll(u"\\Target2\\"), 1u);

    // The list is collected again because the last one lacked the nested file. DeleteAll removes
    // the files but leaves their folders standing.
    list.AddPatterns(u"\\Base\\", u"*.prf", CFileList::Recurse);
    EXPECT_EQ(list.DeleteAll(), 2u);
    EXPECT_FALSE(m_root.Exists(u"\\Base\\p.prf"));
    EXPECT_FALSE(m_root.Exists(u"\\Base\\Users\\Default\\u.prf"));
    EXPECT_TRUE(m_root.Exists(u"\\Base\\Users\\Default"));
}

}  // namespace
