#include "foundation/link/CCommandText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CCommandText, BuildsNumbersAndCountedTexts)
{
    CCommandText wink("WINK:");
    wink.AddNumber(1);
    wink.AddNumber(0);
    EXPECT_EQ(wink.Text(), "WINK:1,0");

    CCommandText tempId;
    tempId.Begin("TEMPID:");
    tempId.AddNumber(0);
    tempId.AddNumber(-123456);
    EXPECT_EQ(tempId.Text(), "TEMPID:0,-123456");

    // Begin starts over, the next field is the first again.
    tempId.Begin("RSINFO");
    EXPECT_EQ(tempId.Text(), "RSINFO");
    tempId.Reset();
    EXPECT_EQ(tempId.Text(), "");

    CCommandText name("WSNAME:");
    name.AddWideTextLimited(u"Scanner Hall 3 North", 16);  // 20 characters
    EXPECT_EQ(name.Text(), "WSNAME:{16}Scanner Hall 3 N");
    EXPECT_STREQ(name.CStr(), "WSNAME:{16}Scanner Hall 3 N");

    // The count is taken after conversion to the ANSI code page; a text after a number gets
    // its comma.
    CCommandText mixed("X:");
    mixed.AddNumber(7);
    mixed.AddWideTextLimited(u"\u20AC\u00E9\u4E2D", 16);
    EXPECT_EQ(mixed.Text(), "X:7,{3}\x80\xE9?");
}

TEST(CCommandText, NeverBuildsMoreThanAFrameCarries)
{
    CCommandText text("WSNAME:");
    const std::string longName(300, 'n');
    text.AddTextLimited(longName, 300);
    EXPECT_TRUE(text.Overflowed());
    EXPECT_EQ(text.Text(), "");  // refused by the link, never sent cut short

    CCommandText exact("");
    exact.AddTextLimited(std::string(CCommandText::MaxLength - 5, 'a'), 1000);  // "{249}" + 249
    EXPECT_FALSE(exact.Overflowed());
    EXPECT_EQ(exact.Text().size(), CCommandText::MaxLength);
    exact.AddNumber(1);
    EXPECT_TRUE(exact.Overflowed());
}

}  // namespace
