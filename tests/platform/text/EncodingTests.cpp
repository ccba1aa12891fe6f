/*
 * Checks the conversions between UTF-16 text and bytes in Windows-1252, UTF-8 and UTF-16LE. Fixed
 * samples are compared with known results, and some are converted there and back. Input that has
 * no counterpart does not make a conversion fail but leaves a substitute: a question mark in
 * Windows-1252, and the replacement character when going to or from UTF-8.
 */
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

TEST(Cp1252Test, EveryByteRoundTrips)
{
    // The first byte is zero, so the conversion has to go by the length of the string and not stop
    // at a NUL.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const WString wide = Cp1252ToWide(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(WideToCp1252(wide), all);

    struct Case {
        std::uint8_t byte;
        WChar ch;
    };
    // Bytes to which the code page gives no character, such as 0x81 and 0x9D, map to the control
    // of the same number. Without that they could not round-trip.
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC4, 0x00C4}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToWideChar(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(WideCharToCp1252(c.ch), c.byte) << int(c.byte);
    }
}

TEST(Cp1252Test, UnmappableCharactersBecomeOneQuestionMarkEach)
{
    struct Case {
        WString text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"\u03A9", "?"},                          // Greek capital omega
        {u"\u0100", "?"},                          // A with macron
        {u"\u0080", "?"},                          // a C1 control that 0x80 does not stand for
        {u"\U0001F600", "?"},                      // one character of two units: one byte
        {WString(1, WChar(0xD800)), "?"},          // lone high surrogate
        {WString(1, WChar(0xDC00)) + u"x", "?x"},  // lone low surrogate
        {u"a\u20AC\u03A9b\u00E9", "a\x80?b\xE9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToCp1252(c.text), c.bytes);
    }
}

TEST(Utf8Test, InvalidSequencesBecomeReplacementCharacters)
{
    const WString R(1, kReplacementChar);
    struct Case {
        std::string bytes;
        WString text;
    };
    // A sequence broken off after a valid start counts once, as E2 82 does. Bytes that cannot
    // begin or continue a valid one count singly, so E0 80 AF gives three. Some literals are split
    // because a following A or b would be read as part of the hex escape.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA4\xE2\x82\xAC", u"\u00E4\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\x80", R},  // stray continuation byte
        {"a\xBF"
         "b",
         u"a" + R + u"b"},
        {"\xC0\xAF", R + R},  // overlong lead, then a stray byte
        {"\xC1\xBF", R + R},
        {"\xE0\x80\xAF", R + R + R},          // overlong three-byte form
        {"\xED\xA0\x80", R + R + R},          // encoded surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
        {"\xF5\x80", R + R},
        {"\xE2\x82", R},  // truncated at the end
        {"\xE2\x82"
         "A",
         R + u"A"},  // truncated before a new character
        {"\xF0\x9F\x98x", R + u"x"},
        {"\xFF\xFE", R + R},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Test, EncodesPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(WideToUtf8(u"A\u00E4\u20AC\U0001F600"), "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    // EF BF BD is the replacement character U+FFFD in UTF-8.
    EXPECT_EQ(WideToUtf8(WString(1, WChar(0xD83D)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(WideToUtf8(WString(1, WChar(0xDE00))), "\xEF\xBF\xBD");
    const WString sample = u"Gr\u00FC\u00DFe \u041C\u0438\u0440 \U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(sample)), sample);
}

TEST(Utf16LeTest, BytesAndBack)
{
    // The low byte comes first: 3D D8 00 DE is the surrogate pair D83D DE00. Of the nine bytes,
    // eight come back.
    const std::uint8_t bytes[] = {0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x7A};
    const WString text = Utf16LeToWide(bytes);
    EXPECT_EQ(text, u"A\u20AC\U0001F600");  // the odd last byte is dropped
    const std::vector<std::uint8_t> back = WideToUtf16Le(text);
    EXPECT_EQ(back, std::vector<std::uint8_t>(bytes, bytes + 8));
}

}  // namespace
