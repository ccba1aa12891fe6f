/*
 * Runs one table of inputs through ScanInt, ScanUnsigned and ScanHex and checks success, value and
 * the number of characters consumed. Each input is scanned as narrow text and again as a widened
 * copy, and the two outcomes must agree. A small lambda turns the scanners' results into one
 * optional 64-bit value and a count, so a single set of assertions serves the three forms.
 */
#include "platform/text/Encoding.h"
#include "platform/text/Scan.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

enum class Form {
    Int,
    Unsigned,
    Hex
};

// used counts from the start of the text, white space and sign included: "  -17x" gives 2 + 3 = 5.
struct Case {
    Form form;
    const char* text;
    bool ok;
    std::int64_t value;
    std::size_t used;
};

TEST(ScanTest, ReadsNumbersAsTheFormsDo)
{
    // Limits are tested from both sides; a number out of range fails and is not clamped. "0x"
    // without a hex digit after it reads as the number 0 and stops before the x, so used is 1.
    const Case cases[] = {
        {Form::Int, "42", true, 42, 2},
        {Form::Int, "  -17x", true, -17, 5},
        {Form::Int, "+5", true, 5, 2},
        {Form::Int, "007", true, 7, 3},
        {Form::Int, "\t\r\n9", true, 9, 4},
        {Form::Int, "2147483647", true, 2147483647, 10},
        {Form::Int, "-2147483648", true, -2147483648LL, 11},
        {Form::Int, "2147483648", false, 0, 0},
        {Form::Int, "-2147483649", false, 0, 0},
        {Form::Int, "-", false, 0, 0},
        {Form::Int, "", false, 0, 0},
        {Form::Int, "x1", false, 0, 0},
        {Form::Int, "- 1", false, 0, 0},
        {Form::Unsigned, "4294967295", true, 4294967295LL, 10},
        {Form::Unsigned, " +3 ", true, 3, 3},
        {Form::Unsigned, "1234 -reboot:5", true, 1234, 4},
        {Form::Unsigned, "4294967296", false, 0, 0},
        {Form::Unsigned, "-1", false, 0, 0},
        {Form::Hex, "0A", true, 10, 2},
        {Form::Hex, "ff", true, 255, 2},
        {Form::Hex, "0x1F", true, 31, 4},
        {Form::Hex, "0X1f", true, 31, 4},
        {Form::Hex, "0x", true, 0, 1},
        {Form::Hex, "0xg", true, 0, 1},
        {Form::Hex, "1G", true, 1, 1},
        {Form::Hex, "FFFFFFFF", true, 4294967295LL, 8},
        {Form::Hex, "100000000", false, 0, 0},
        {Form::Hex, "G", false, 0, 0},
        {Form::Hex, "-1", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WString wide = Widen(c.text);
        std::optional<std::int64_t> narrowValue;
        std::optional<std::int64_t> wideValue;
        std::size_t narrowUsed = 0;
        std::size_t wideUsed = 0;
        // Leaves both outputs alone when the scan failed, so failure shows as an empty value and a
        // count of 0.
        const auto take = [](const auto& r, std::optional<std::int64_t>& v, std::size_t& used) {
            if (r) {
                v = r->value;
                used = r->used;
            }
        };
        switch (c.form) {
        case Form::Int:
            take(ScanInt(std::string_view(c.text)), narrowValue, narrowUsed);
            take(ScanInt(WStringView(wide)), wideValue, wideUsed);
            break;
        case Form::Unsigned:
            take(ScanUnsigned(std::string_view(c.text)), narrowValue, narrowUsed);
            take(ScanUnsigned(WStringView(wide)), wideValue, wideUsed);
            break;
        case Form::Hex:
            take(ScanHex(std::string_view(c.text)), narrowValue, narrowUsed);
            take(ScanHex(WStringView(wide)), wideValue, wideUsed);
            break;
        }
        // Must be an ASSERT: the value is dereferenced below.
        ASSERT_EQ(narrowValue.has_value(), c.ok);
        ASSERT_EQ(wideValue, narrowValue);
        EXPECT_EQ(wideUsed, narrowUsed);
        if (c.ok) {
            EXPECT_EQ(*narrowValue, c.value);
            EXPECT_EQ(narrowUsed, c.used);
        }
    }
}

}  // namespace
