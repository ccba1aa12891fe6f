/*
 * Checks text builders in which a child appends its own part behind its parent's text. Assigning
 * or formatting a child replaces only that part, so one prefix can serve a series of names. Text
 * gives the whole string and OwnText just the child's part.
 */
#include "foundation/util/CTextBuf.h"

#include <gtest/gtest.h>

namespace {

TEST(TextBuf, ChildrenContinueAtTheParentsEnd)
{
    CPathBuf prefix(64, u"User.%d", 3);
    EXPECT_EQ(prefix.Text(), u"User.3");
    {
        CPathBuf field = CPathBuf::Child(prefix);
        for (const char16_t* name : {u".Name", u".Pswd", u".Type", u".Acct"}) {
            ASSERT_TRUE(field.Assign(name));
            EXPECT_EQ(field.Text(), WString(u"User.3") + name);
        }
        // The fixed text .Sub goes in front of the grandchild's own part, so Format rewrites only
        // the 07 behind it.
        CPathBuf grandChild = CPathBuf::ChildText(field, u".Sub");
        ASSERT_TRUE(grandChild.Format(u"%02d", 7));
        EXPECT_EQ(grandChild.Text(), u"User.3.Acct.Sub07");
        EXPECT_EQ(grandChild.OwnText(), u"07");
    }
    // The parent is rewritten once the earlier children are gone, and a new child then starts
    // behind the longer User.12.
    ASSERT_TRUE(prefix.Format(u"User.%d", 12));
    CPathBuf field = CPathBuf::Child(prefix);
    ASSERT_TRUE(field.Assign(u".Name"));
    EXPECT_EQ(field.Text(), u"User.12.Name");
    EXPECT_EQ(prefix.Text(), u"User.12");
}

TEST(TextBuf, EightBitBuilder)
{
    CCharBuf root(32, "Language.%02X", 7);
    CCharBuf key = CCharBuf::Child(root);
    ASSERT_TRUE(key.Assign(".Theme.Cfg"));
    EXPECT_EQ(key.Text(), "Language.07.Theme.Cfg");
}

TEST(TextBuf, TooLongTextsAreCutAndReported)
{
    CPathBuf path(8);
    EXPECT_TRUE(path.Assign(u"\\Temp\\"));
    CPathBuf file = CPathBuf::Child(path);
    EXPECT_FALSE(file.Assign(u"abcdef"));
    EXPECT_EQ(file.Text(), u"\\Temp\\a");  // 7 characters and the terminator
    // The buffer is already full, so neither the fixed text nor the assigned q finds room.
    CPathBuf after = CPathBuf::ChildText(file, u"xyz");
    EXPECT_FALSE(after.Assign(u"q"));
    EXPECT_EQ(after.Text(), u"\\Temp\\a");

    // A format that does not fit its values leaves the part empty.
    CPathBuf bad(16);
    EXPECT_FALSE(bad.Format(u"%s", 5));
    EXPECT_EQ(bad.Text(), u"");
}

}  // namespace
