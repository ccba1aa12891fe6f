/*
 * Checks the conversion between decimal text and integers scaled by a power of ten, so that 12.5
 * with two decimals is 1250. Parsing reports no error: it stops at the first character that does
 * not fit and limits values to the 32-bit range. The decimal point is either passed in or taken
 * from a source shared by the whole program.
 */
#include "foundation/util/FixedPoint.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FixedPoint, ParseExamples)
{
    struct Case {
        const char16_t* text;
        int decimals;
        std::int32_t expected;
    };
    // Surplus decimals are cut off and not rounded, so 12.567 gives 1256, and missing ones count
    // as zeros. A leading plus sign is not accepted and gives 0, and a negative number of decimals
    // works like 0.
    const Case cases[] = {
        {u"12.5", 2, 1250}, {u"12.567", 2, 1256}, {u"-3", 1, -30},     {u"7a", 2, 700},
        {u"0", 0, 0},       {u"", 2, 0},          {u"-", 1, 0},        {u".5", 2, 50},
        {u"12.5", 0, 12},   {u"12.", 2, 1200},    {u"1.2x3", 3, 1200}, {u"-0.05", 2, -5},
        {u"12,5", 2, 1200}, {u"007", 1, 70},      {u"+5", 0, 0},       {u"12.5", -1, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFixedPoint(c.text, c.decimals, u'.'), c.expected) << &c - cases;
}

TEST(FixedPoint, ParseSaturatesToThe32BitRange)
{
    struct Case {
        const char16_t* text;
        int decimals;
        std::int32_t expected;
    };
    // The limit applies after scaling: 30000000 fits into 32 bits, but with two decimals it
    // becomes 3000000000 and saturates.
    const Case cases[] = {
        {u"2147483647", 0, INT_MAX},
        {u"2147483648", 0, INT_MAX},
        {u"-2147483648", 0, INT_MIN},
        {u"-2147483649", 0, INT_MIN},
        {u"99999999999999999999999999", 0, INT_MAX},
        {u"-99999999999999999999999999", 2, INT_MIN},
        {u"21474836.47", 2, INT_MAX},
        {u"21474836.48", 2, INT_MAX},
        {u"30000000", 2, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFixedPoint(c.text, c.decimals, u'.'), c.expected) << &c - cases;
}

TEST(FixedPoint, FormatExamples)
{
    struct Case {
        std::int32_t value;
        int decimals;
        const char16_t* expected;
    };
    // Small values are padded with zeros up to one digit before the point, so 5 with two decimals
    // becomes 0.05. INT_MIN needs its own cases because its magnitude does not fit into a signed
    // 32-bit value.
    const Case cases[] = {
        {1234, 2, u"12.34"},
        {5, 2, u"0.05"},
        {0, 0, u"0"},
        {-5, 1, u"-0.5"},
        {0, 2, u"0.00"},
        {100, 2, u"1.00"},
        {7, 0, u"7"},
        {7, -3, u"7"},
        {999999999, 0, u"999999999"},
        {-999999999, 3, u"-999999.999"},
        {INT_MAX, 0, u"2147483647"},
        {INT_MIN, 0, u"-2147483648"},
        {INT_MIN, 2, u"-21474836.48"},
        {1, 9, u"0.000000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixedPoint(c.value, c.decimals, u'.'), c.expected) << &c - cases;
}

TEST(FixedPoint, RoundTripsWithEverySeparator)
{
    // Both limits are included to show that saturation leaves the outermost valid values
    // unchanged.
    const std::int32_t values[] = {0, 1, -1, 9, 10, 99, 1234, -1234, 100000, 999999999, -999999999, INT_MAX, INT_MIN};
    for (WChar point : {u'.', u','})
        for (int decimals = 0; decimals <= 4; ++decimals)
            for (std::int32_t v : values)
                EXPECT_EQ(ParseFixedPoint(FormatFixedPoint(v, decimals, point), decimals, point), v)
                    << v << " " << decimals;
}

TEST(FixedPoint, DecimalPointComesFromTheLanguageSource)
{
    struct Comma : IDecimalPoint {
        WChar DecimalPoint() const override { return u','; }
    } comma;
    EXPECT_EQ(CurrentDecimalPoint(), u'.');
    SetDecimalPointSource(&comma);
    EXPECT_EQ(FormatFixedPoint(1250, 2), u"12,50");
    EXPECT_EQ(ParseFixedPoint(u"12,5", 2), 1250);
    // With the comma in force, the full stop is a foreign character that ends the number at 12,
    // which scales to 1200.
    EXPECT_EQ(ParseFixedPoint(u"12.5", 2), 1200);
    // The source is a local object, so it has to be withdrawn before the test ends. Null brings
    // back the full stop.
    SetDecimalPointSource(nullptr);
    EXPECT_EQ(FormatFixedPoint(1250, 2), u"12.50");
}

}  // namespace
