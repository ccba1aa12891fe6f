/*
 * Checks the small text helpers for splitting, trimming, comparing ends, formatting one number and
 * testing prefixes and suffixes, together with the rounding division. Tables of cases drive most
 * tests, and where a failure prints an index, it is the position in that table. The cases
 * concentrate on edges: empty input, ranges outside the text, upper and lower case, and
 * conversions that do not fit a number.
 */
#include "foundation/util/TextUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TextUtil, SplitTextTakesTokensInTurn)
{
    struct Case {
        const char16_t* text;
        const char16_t* separators;
        int options;
        std::vector<WString> tokens;
    };
    const Case cases[] = {
        {u"*.1,*.2", u",", 0, {u"*.1", u"*.2"}},
        {u" a = b = c ", u"=", SplitTrimToken | SplitTrimRest, {u"a", u"b", u"c"}},
        {u" a = b ", u"=", 0, {u" a ", u" b "}},
        {u" a = b ", u"=", SplitTrimToken, {u"a", u"b"}},
        {u"a;b,c", u",;", 0, {u"a", u"b", u"c"}},
        {u"=value", u"=", SplitTrimToken | SplitTrimRest, {u"", u"value"}},
        {u",*.2", u",", 0, {u"", u"*.2"}},
        {u"a,,b", u",", 0, {u"a", u"", u"b"}},
        {u"", u",", 0, {}},
    };
    for (const Case& c : cases) {
        WString text = c.text;
        // The stale value shows that the final, unsuccessful call clears the token.
        WString token = u"stale";
        std::vector<WString> tokens;
        // Each successful call removes one token and its separator from text, so the loop ends
        // once the text is used up.
        while (SplitText(text, token, c.separators, c.options) == 1)
            tokens.push_back(token);
        EXPECT_EQ(tokens, c.tokens) << &c - cases;
        EXPECT_TRUE(token.empty());
        EXPECT_TRUE(text.empty());
    }
}

TEST(TextUtil, SplitTextTrimsTheRestOnlyWithOption4)
{
    WString text = u"key =  value ";
    WString token;
    ASSERT_EQ(SplitText(text, token, u"=", SplitTrimToken), 1);
    EXPECT_EQ(token, u"key");
    // Without SplitTrimRest the blanks after the separator stay in the rest.
    EXPECT_EQ(text, u"  value ");
    text = u"key =  value ";
    ASSERT_EQ(SplitText(text, token, u"=", SplitTrimRest), 1);
    EXPECT_EQ(token, u"key ");
    EXPECT_EQ(text, u"value");
}

TEST(TextUtil, TrimText)
{
    struct Case {
        const char16_t* text;
        std::size_t first;
        // The end is exclusive and -1 stands for the text's end. In "ab cd ef" the range 2 to 6
        // holds " cd ", which trims to "cd". An end past the text is cut back, and one before the
        // start gives an empty result.
        std::ptrdiff_t end;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"   ", 0, -1, u""},
        {u"", 0, -1, u""},
        {u" \t\r\n\v\fword \t\r\n\v\f", 0, -1, u"word"},
        {u"  inner  blank  ", 0, -1, u"inner  blank"},
        {u"ab cd ef", 2, 6, u"cd"},
        {u"abc", 1, 99, u"bc"},
        {u"abc", 3, -1, u""},
        {u"abc", 2, 1, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimText(c.text, c.first, c.end), c.expected);
}

TEST(TextUtil, CompareTextEnd)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    // The last characters of a, as many as b has, are compared with b, and a shorter a gives -1.
    // Case counts, as V sorts before v. The U+FFFF cases need unsigned comparison, because as a
    // signed 16-bit value it would sort below A.
    const Case cases[] = {
        {u"Logo.vod", u".vod", 0},   {u"Logo.vod", u"", 0},     {u"vod", u".vod", -1},      {u"", u"x", -1},
        {u"Logo.bmp", u".vod", -1},  {u"Logo.xyz", u".vod", 1}, {u"Logo.VOD", u".vod", -1}, {u"a\xFFFF", u"\x0041", 1},
        {u"a\x0041", u"\xFFFF", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareTextEnd(c.a, c.b), c.expected) << &c - cases;
}

TEST(TextUtil, FormatNumberText)
{
    struct Case {
        std::int32_t number;
        const char16_t* format;
        const char16_t* expected;
    };
    // Only the first number conversion is filled in. A second %d, a %s and a lone % at the end
    // stay as written, while %% becomes a single %.
    const Case cases[] = {
        {42, u"%d", u"42"},
        {-7, u"%d", u"-7"},
        {12, u"@ErrorCode.%d.Title", u"@ErrorCode.12.Title"},
        {7, u"Language.%02X", u"Language.07"},
        {255, u"%x", u"ff"},
        {5, u"%03d%%", u"005%"},
        {-1, u"%u", u"4294967295"},
        {3, u"%d and %d", u"3 and %d"},
        {3, u"no conversion", u"no conversion"},
        {3, u"%s %d", u"%s 3"},
        {3, u"trailing %", u"trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberText(c.number, c.format), c.expected);

    // The widest conversions keep every character.
    EXPECT_EQ(FormatNumberText(7, u"[%60d]"), u"[" + WString(59, u' ') + u"7]");
    // INT32_MIN takes 11 characters, so 88 blanks fill the width of 99.
    EXPECT_EQ(FormatNumberText(INT32_MIN, u"%-99d|"), u"-2147483648" + WString(88, u' ') + u"|");
}

TEST(TextUtil, DivRoundUp)
{
    // As static_assert these are checked during compilation, which also keeps DivRoundUp usable in
    // constant expressions.
    static_assert(DivRoundUp(2001, 1000) == 3);
    static_assert(DivRoundUp(2000, 1000) == 2);
    static_assert(DivRoundUp(0, 1000) == 0);
    static_assert(DivRoundUp(1, 1000) == 1);
    static_assert(DivRoundUp(2500, 1000) == 3);
}

TEST(TextUtil, StartsAndEndsWithRegardToCase)
{
    EXPECT_TRUE(StartsWith(u"update.txt", u"update"));
    EXPECT_FALSE(StartsWith(u"update.txt", u"Update"));
    EXPECT_TRUE(StartsWith(u"x", u""));
    EXPECT_FALSE(StartsWith(u"up", u"update"));
    EXPECT_TRUE(EndsWith(u"update.txt", u".txt"));
    EXPECT_FALSE(EndsWith(u"update.txt", u".TXT"));
    EXPECT_FALSE(EndsWith(u"txt", u".txt"));
}

}  // namespace
