/*
 * Checks the printf-like Format and FormatAnsi, which yield a text, or no value when the format is
 * invalid or does not fit its arguments. Each table row makes its call while the table is built;
 * the loop then compares the results and traces the row by its index. The type of an argument is
 * checked against its conversion: %s takes both 8-bit and wide text, but a number in its place
 * makes the call fail.
 */
#include "platform/text/Encoding.h"
#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace platform;

namespace {

struct WideCase {
    std::optional<WString> result;
    const char16_t* expected;  // nullptr: the format must fail
};

TEST(FormatTest, FormatsTheSystemsConversions)
{
    const WString name = u"Gr\u00FC\u00DFe";
    // Sizes follow Windows: %ld is 32 bits wide, so 0x100000005 prints 5. The h and hh sizes cut
    // the argument first: 65537 becomes 1, 40000 becomes 40000 - 65536 = -25536 and 200 becomes
    // 200 - 256 = -56. Left justification or a precision cancels zero padding, so %05.3d of 7 is
    // padded with blanks to "  007". A negative width passed through * pads on the right, and a
    // negative precision counts as none. An excessive width fails whether it is written out or
    // passed through *.
    const WideCase cases[] = {
        {Format(u"%d", -42), u"-42"},
        {Format(u"%u", 4000000000u), u"4000000000"},
        {Format(u"%u", -1), u"4294967295"},
        {Format(u"%x", 0xBEEFu), u"beef"},
        {Format(u"%X", 0xBEEFu), u"BEEF"},
        {Format(u"%x", -1), u"ffffffff"},
        {Format(u"%c", u'\u00C4'), u"\u00C4"},
        {Format(u"%c", 65), u"A"},
        {Format(u"%s (%s)", name, u"x"), u"Gr\u00FC\u00DFe (x)"},
        {Format(u"%S", name), u"Gr\u00FC\u00DFe"},
        {Format(u"%s", "\xC4rger"), u"\u00C4rger"},  // 8-bit text is Windows-1252
        {Format(u"100%%"), u"100%"},
        {Format(u"%02d.%02d.%04d", 5, 3, 2024), u"05.03.2024"},
        {Format(u"%03d|%04d|%3d|%8d", 7, 42, 5, -123), u"007|0042|  5|    -123"},
        {Format(u"%02X %04X %04x %08X", 10u, 0xABu, 0xABu, 0xDEADu), u"0A 00AB 00ab 0000DEAD"},
        {Format(u"%02hu|%04hu", 65537, 7), u"01|0007"},
        {Format(u"% 8u|% 8u", 123u, 123456789u), u"     123|123456789"},
        {Format(u"[%-17s]", u"1.2.3"), u"[1.2.3            ]"},
        {Format(u"%.*s", 3, u"abcdef"), u"abc"},
        {Format(u"%.*s", 10, u"ab"), u"ab"},
        {Format(u"%.*s", -1, u"ab"), u"ab"},
        {Format(u"@ErrorCode.%d.Title", 598), u"@ErrorCode.598.Title"},
        {Format(u"%d%c%03d%c%03d", 1, u'.', 234, u'.', 567), u"1.234.567"},
        {Format(u"%+d|% d|%+d", 5, 5, -5), u"+5| 5|-5"},
        {Format(u"%05d|%-5d|%-05d", -42, 42, 42), u"-0042|42   |42   "},
        {Format(u"%.0d|%.3d|%5.3d|%05.3d", 0, 7, 7, 7), u"|007|  007|  007"},
        {Format(u"%#x|%#X|%#x|%#o", 255u, 255u, 0u, 8u), u"0xff|0XFF|0|010"},
        {Format(u"%*d|%*d", 4, 7, -4, 7), u"   7|7   "},
        {Format(u"%hd|%hhu|%hhd", 40000, 300, 200), u"-25536|44|-56"},
        {Format(u"%lld|%I64u|%llx", std::numeric_limits<std::int64_t>::min(), std::uint64_t{18446744073709551615u},
                std::uint64_t{0x123456789A}),
         u"-9223372036854775808|18446744073709551615|123456789a"},
        {Format(u"%ld|%d", std::int64_t{0x100000005}, std::numeric_limits<std::int32_t>::min()), u"5|-2147483648"},
        {Format(u"%5c|%-3c|", u'x', u'y'), u"    x|y  |"},
        {Format(u"%s", WString(u"ab\0cd", 5)), u"ab"},  // a text ends at its first zero, as in C
        {Format(u"surplus", 1, u"x"), u"surplus"},
        {Format(u""), u""},
        // Formats that ask for what they were not given fail instead of reading garbage.
        {Format(u"%d %d", 1), nullptr},
        {Format(u"%s"), nullptr},
        {Format(u"%d", u"text"), nullptr},
        {Format(u"%s", 5), nullptr},
        {Format(u"%c", u"x"), nullptr},
        {Format(u"%*d", u"x", 1), nullptr},
        {Format(u"%.*s", 2), nullptr},
        {Format(u"%n", 1), nullptr},
        {Format(u"%p", 1), nullptr},
        {Format(u"%f", 1), nullptr},
        {Format(u"%y", 1), nullptr},
        {Format(u"50%", 1), nullptr},
        {Format(u"%-", 1), nullptr},
        {Format(u"%5000d", 1), nullptr},
        {Format(u"%.5000d", 1), nullptr},
        {Format(u"%*d", 100000, 1), nullptr},
    };
    int index = 0;
    for (const WideCase& c : cases) {
        SCOPED_TRACE(index++);
        if (c.expected == nullptr) {
            // The message is evaluated only when the check fails, and then there is a result to
            // dereference.
            EXPECT_FALSE(c.result.has_value()) << WideToUtf8(*c.result);
        } else {
            // Ends the whole test on a missing result, since the next line dereferences it.
            ASSERT_TRUE(c.result.has_value());
            EXPECT_EQ(*c.result, c.expected) << WideToUtf8(*c.result);
        }
    }
}

TEST(FormatTest, EightBitOutputConvertsTextToTheCodePage)
{
    struct Case {
        std::optional<std::string> result;
        const char* expected;
    };
    // A with diaeresis is 0xC4 and the euro sign 0x80 in Windows-1252, while omega has no byte
    // there and becomes a question mark.
    const WString text = u"\u00C4nderung \u20AC \u03A9";
    // In the rows with {%d}%.*s the first number is printed and the second is the precision, so 3,
    // 3 and "a,b:c" give {3}a,b. The precision counts characters of the text, so 2 keeps the first
    // two letters of the wide sample.
    const Case cases[] = {
        {FormatAnsi("%02d.%02d.%04d %02d:%02d:%02d %02hu % 8u %S\r\n", 1, 2, 2024, 3, 4, 5, 17, 4003u, text),
         "01.02.2024 03:04:05 17     4003 \xC4nderung \x80 ?\r\n"},
        {FormatAnsi("%02d.%02d.%04d %02d:%02d:%02d %02hu % 8u % 8u %S\r\n", 31, 12, 1999, 23, 59, 59, 7, 1u, 2u, u""),
         "31.12.1999 23:59:59 07        1        2 \r\n"},
        {FormatAnsi("{%d}%.*s", 3, 3, "a,b:c"), "{3}a,b"},
        {FormatAnsi(",{%d}%.*s", 2, 2, text), ",{2}\xC4n"},
        {FormatAnsi("%s", "\x80\xFF"), "\x80\xFF"},  // 8-bit text is copied as it is
        {FormatAnsi("%c%c%c", u'\u00E9', u'\u20AC', u'\u03A9'), "\xE9\x80?"},
        {FormatAnsi("%s_%04hu%02hu%02hu%02hu%02hu%02hu.xlf", u"\\Festplatte\\Updates\\Logging\\2345", 2024, 1, 2, 3, 4,
                    5),
         "\\Festplatte\\Updates\\Logging\\2345_20240102030405.xlf"},
        {FormatAnsi("%d:%d", 1), nullptr},
        {FormatAnsi("%S", 1), nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        if (c.expected == nullptr) {
            EXPECT_FALSE(c.result.has_value());
        } else {
            ASSERT_TRUE(c.result.has_value());
            EXPECT_EQ(*c.result, c.expected);
        }
    }
}

}  // namespace
