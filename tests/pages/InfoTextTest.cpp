/*
 * Checks the text functions behind the information list, from single values to the bytes of the
 * saved file. MakeLine puts a tab between label and value, PadForFile turns that tab into spaces,
 * and FileBytes applies the padding to a whole list.
 */
#include "pages/info/InfoText.h"

#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(InfoText, OperatingTime)
{
    // A year (J) counts 365 days. Years and days are left out of short times, while hours, minutes
    // and seconds stay even at 0. INT32_MIN has no positive counterpart in 32 bits: 2147483648 s
    // are 68 years, 35 days and 11648 s, which is 3h 14m 8s.
    const struct {
        std::int32_t seconds;
        const char16_t* shown;
    } cases[] = {
        {3725, u"1h 2m 5s"},
        {59, u"0h 0m 59s"},
        {0, u"0h 0m 0s"},
        {90061, u"1T 1h 1m 1s"},
        {2 * 31536000 + 86400 + 61, u"2J 1T 0h 1m 1s"},
        {-1, u"-0h 0m 1s"},
        {-90061, u"-1T 1h 1m 1s"},
        {INT32_MIN, u"-68J 35T 3h 14m 8s"},  // 2147483648 s whole
    };
    for (const auto& c : cases) {
        EXPECT_EQ(infotext::OperatingTime(c.seconds), c.shown) << c.seconds;
    }
}

TEST(InfoText, GroupsOfThousands)
{
    const struct {
        std::int32_t number;
        const char16_t* shown;
    } cases[] = {
        {1234567, u"1.234.567"},    {999, u"999"},         {1000, u"1.000"},
        {2147483647, u"2.147.483.647"}, {-1234, u"-1.234"}, {-5, u"-5"},
        {INT32_MIN, u"-2.147.483.648"}, {1000001, u"1.000.001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(infotext::Grouped(c.number, u'.'), c.shown) << c.number;
    }
    EXPECT_EQ(infotext::Grouped(1234567, u','), u"1,234,567");
}

TEST(InfoText, ListLines)
{
    EXPECT_EQ(infotext::MakeLine(u"Serial", u"SIM-0042", true), u"   Serial\tSIM-0042");
    EXPECT_EQ(infotext::MakeLine(u"Panel", u"", false), u"Panel");
    EXPECT_EQ(infotext::MakeLine(u"", u"", false), u"");
}

TEST(InfoText, FilePadding)
{
    const WString twenty = u"   Label12\t" + WString(9, u'v');  // 20 characters with the tab
    ASSERT_EQ(twenty.size(), 20u);
    // Label and value are spread over 40 characters: 10 + 9 leave 21 spaces, the tab itself not
    // counted.
    EXPECT_EQ(infotext::PadForFile(twenty), u"   Label12" + WString(21, u' ') + WString(9, u'v'));
    EXPECT_EQ(infotext::PadForFile(twenty).size(), 40u);

    const WString sixty = WString(30, u'a') + u"\t" + WString(29, u'b');
    // 30 + 29 characters are already more than 40, so a single space keeps them apart.
    EXPECT_EQ(infotext::PadForFile(sixty), WString(30, u'a') + u" " + WString(29, u'b'));
    // Two tabs: split at the last, the first stays.
    EXPECT_EQ(infotext::PadForFile(u"a\tb\tc"), u"a\tb" + WString(36, u' ') + u"c");
    EXPECT_EQ(infotext::PadForFile(u"no tab"), u"no tab");
    EXPECT_EQ(infotext::PadForFile(u"\t"), WString(40, u' '));
}

TEST(InfoText, FileBytes)
{
    const std::vector<WString> lines = {u"Ab", u"x\ty", u"\u00E9"};
    // The file is UTF-16 with its low bytes first, opened by the byte order mark 0xFF 0xFE. The x
    // and y leave 38 spaces between them, and the last line ends in CR LF too.
    std::vector<std::uint8_t> wanted = {0xFF, 0xFE, 'A', 0, 'b', 0, '\r', 0, '\n', 0, 'x', 0};
    for (int i = 0; i < 38; ++i) {
        wanted.insert(wanted.end(), {' ', 0});
    }
    wanted.insert(wanted.end(), {'y', 0, '\r', 0, '\n', 0, 0xE9, 0, '\r', 0, '\n', 0});
    EXPECT_EQ(infotext::FileBytes(lines), wanted);
    EXPECT_EQ(infotext::FileBytes({}), (std::vector<std::uint8_t>{0xFF, 0xFE}));
}

}  // namespace
