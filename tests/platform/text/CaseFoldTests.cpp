/*
 * Checks case folding of single UTF-16 units and the comparisons that ignore case. The
 * Windows-1252 letters are checked against a separate mapping in Cp1252Lower, and other scripts by
 * sample pairs. The comparisons are then tested for order, equality and prefixes.
 */
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The lower-case byte of each upper-case letter of Windows-1252.
std::uint8_t Cp1252Lower(std::uint8_t b)
{
    // Upper and lower case lie 0x20 apart here, as 0xC4 and 0xE4 do. 0xD7 is the multiplication
    // sign inside the range and has no lower case.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
        return static_cast<std::uint8_t>(b + 0x20);
    }
    switch (b) {
    case 0x8A:
        return 0x9A;  // S with caron
    case 0x8C:
        return 0x9C;  // OE
    case 0x8E:
        return 0x9E;  // Z with caron
    case 0x9F:
        return 0xFF;  // Y with diaeresis
    default:
        return b;
    }
}

TEST(CaseFoldTest, FoldsEveryLetterOfTheCodePage)
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(FoldCase(Cp1252ToWideChar(byte)), Cp1252ToWideChar(Cp1252Lower(byte))) << b;
    }
}

TEST(CaseFoldTest, FoldsOtherScriptsAndIsStable)
{
    struct Case {
        WChar upper;
        WChar lower;
    };
    // Rows with the same unit twice, such as 0x0130 and 0x1E9E, must come back unchanged.
    const Case cases[] = {
        {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x0386, 0x03AC}, {0x038F, 0x03CE}, {0x0410, 0x0430}, {0x042F, 0x044F},
        {0x0401, 0x0451}, {0x0100, 0x0101}, {0x0139, 0x013A}, {0x0147, 0x0148}, {0x04C1, 0x04C2}, {0x1E9E, 0x1E9E},
        {0xFF21, 0xFF41}, {0x03C3, 0x03C3}, {0x00D7, 0x00D7}, {0x0130, 0x0130}, {0x00DF, 0x00DF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldCase(c.upper), c.lower) << std::hex << int(c.upper);
    }
    // Folding twice changes nothing, anywhere in the unit range.
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const WChar once = FoldCase(static_cast<WChar>(u));
        // ASSERT ends the test at the first unit that fails, instead of reporting up to 65536 of
        // them.
        ASSERT_EQ(FoldCase(once), once) << std::hex << u;
    }
}

TEST(CaseFoldTest, ComparesFoldedUnits)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"Layout.CfgDlg", u"LAYOUT.cfgdlg", 0},
        {u"\u00C4rger", u"\u00E4RGER", 0},
        {u"_", u"A", -1},  // folding goes to lower case, so '_' sorts before letters
        {u"Z", u"_", 1},
        {u"abc", u"ABCD", -1},  // a prefix sorts first
        {u"b", u"A", 1},
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        // Only the sign of the result counts. "_" is 0x5F and "A" folds to 0x61, hence -1; folding
        // to upper case would leave 0x41 and turn the order round.
        const int r = CompareNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << WideToUtf8(c.a) << " / " << WideToUtf8(c.b);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
    }
    EXPECT_EQ(FoldCase(WStringView(u"\\NandFlash\\\u00C4")), u"\\nandflash\\\u00E4");
    EXPECT_TRUE(StartsWithNoCase(u"\\FESTPLATTE2", u"\\Festplatte"));
    EXPECT_FALSE(StartsWithNoCase(u"\\Fest", u"\\Festplatte"));
}

}  // namespace
