/*
 * Checks searching a folder by a pattern, and the wildcard matching beneath it. A search takes one
 * path whose last part is the pattern; it matches names without case and returns entries sorted by
 * their folded names. Links, the platform's temporary files and its state folder at the root are
 * left out. A search that matches nothing succeeds with an empty list, which keeps it apart from a
 * missing folder or a bad pattern.
 */
#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

namespace {

class FileSearchTest : public TempRootTest {
protected:
    void SetUp() override
    {
        // The last name is the form of a temporary file and must not turn up in a listing. Each
        // file has five bytes, which the size check below relies on.
        for (const char16_t* name :
             {u"Log.txt", u"Log.20240101.txt", u"log.1", u"README", u"a.b.c", u".~bw12345678.tmp"}) {
            ASSERT_TRUE(m_root.MakeFile(WString(u"\\Logging\\") + name, "12345"));
        }
        ASSERT_TRUE(m_root.MakeFolder(u"\\Logging\\Data"));
        ASSERT_EQ(::symlink("Log.txt", m_root.HostPathOf(u"\\Logging\\Link.txt").c_str()), 0);
    }
};

std::vector<WString> Names(const std::vector<FileEntry>& entries)
{
    std::vector<WString> names;
    for (const FileEntry& e : entries) {
        names.push_back(e.name);
    }
    return names;
}

TEST_F(FileSearchTest, MatchesWithoutCaseAndSortsByFoldedName)
{
    struct Case {
        const char16_t* pattern;
        std::vector<WString> names;
    };
    // In folded order "log.1" precedes "log.2..." and "log.txt", as '1' < '2' < 't'. Sorting by
    // raw character codes would put README first.
    const std::vector<WString> all{u"a.b.c", u"Data", u"log.1", u"Log.20240101.txt", u"Log.txt", u"README"};
    const Case cases[] = {
        {u"*.*", all},
        {u"*", all},
        {u"*.TXT", {u"Log.20240101.txt", u"Log.txt"}},
        {u"LOG.*", {u"log.1", u"Log.20240101.txt", u"Log.txt"}},
        {u"readme.*", {u"README"}},
        {u"?og.txt", {u"Log.txt"}},
        {u"log.?", {u"log.1"}},
        {u"*.1", {u"log.1"}},
        {u"*.C", {u"a.b.c"}},
        {u"data", {u"Data"}},
        {u"nomatch*", {}},
        {u"Link.txt", {}},  // links are not listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.pattern));
        const auto found = FindFiles(WString(u"\\logging\\") + c.pattern);
        ASSERT_TRUE(found);
        EXPECT_EQ(Names(found.value), c.names);
    }
    const auto entries = FindFiles(u"\\Logging\\*.*").value;
    // This guards the fixed positions below: entry 1 is the folder Data, whose size is given as 0,
    // and entry 4 is Log.txt.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_FALSE(entries[4].isFolder);
    EXPECT_EQ(entries[4].size, 5u);
    EXPECT_EQ(FindFiles(u"\\*").value.size(), 1u);  // the root itself can be searched
}

TEST_F(FileSearchTest, NeverListsThePlatformStateFolderAtTheRoot)
{
    ASSERT_EQ(CreateFolderWithParents(u"\\.system"), ERROR_SUCCESS);
    ASSERT_EQ(CreateFolderWithParents(u"\\Temp\\.system"), ERROR_SUCCESS);
    const auto top = FindFiles(u"\\*.*");
    ASSERT_TRUE(top);
    for (const FileEntry& e : top.value) {
        EXPECT_NE(e.name, u".system");
    }
    // The same name is an ordinary folder anywhere but at the root, so here it is listed.
    EXPECT_EQ(Names(FindFiles(u"\\Temp\\*").value), std::vector<WString>{u".system"});
}

TEST_F(FileSearchTest, RefusesMissingFoldersAndBadPatterns)
{
    EXPECT_EQ(FindFiles(u"\\Nope\\*.*").error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFiles(u"\\Logging\\Log.txt\\*").error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFiles(u"\\..\\*").error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFiles(u"Logging\\*").error, ERROR_PATH_NOT_FOUND);
    // The folder exists, but nothing follows the last backslash, so this is a bad name and not a
    // missing path.
    EXPECT_EQ(FindFiles(u"\\Logging\\").error, ERROR_INVALID_NAME);
    EXPECT_EQ(FindFiles(u"\\Logging\\a|b").error, ERROR_INVALID_NAME);
}

TEST(WildcardTest, Patterns)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool match;
    };
    // A pattern ending in ".*" also matches a name without a dot, so "Log.*" takes "Log" but not
    // "Logs". For "*x" against "xx" the star must try again after its first match: stopping at the
    // first x would leave the second one over.
    const Case cases[] = {
        {u"*.*", u"README", true},
        {u"*.*", u"a.b", true},
        {u"*", u"", true},
        {u"a*b*c", u"aXbYc", true},
        {u"a*b*c", u"aXbY", false},
        {u"*x", u"xx", true},
        {u"?", u"", false},
        {u"??", u"ab", true},
        {u"??", u"abc", false},
        {u"*.prf.1", u"X.PRF.1", true},
        {u"*.prf.1", u"x.prf.10", false},
        {u"\u00C4B*", u"\u00E4bc", true},
        {u"Log.*", u"Log", true},
        {u"Log.*", u"Logs", false},
        {u"", u"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << WideToUtf8(c.pattern) << " / " << WideToUtf8(c.name);
    }
}

}  // namespace
