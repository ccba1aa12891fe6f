/*
 * Checks how a stored integer becomes a displayed number with decimals and unit text, and how
 * typed text becomes a stored integer again. A unit value is set up from a kind, the size of one
 * stored step and a measurement system; ToDisplay scales and rounds, Format adds the decimal point
 * and the unit, and the parse methods go the other way. The texts object in each test that formats
 * is created first, because the unit values are not handed it and look the texts up themselves.
 */
#include "core/texts/CUnitValue.h"

#include <gtest/gtest.h>

#include "core/TextFixtures.h"

namespace {

const std::map<WString, WString> kUnitTexts = {
    {u"@Text.DecimalPoint", u"."}, {u"@Text.Unit.MM", u"mm"},     {u"@Text.Unit.CM", u"cm"},
    {u"@Text.Unit.Inch", u"in"},   {u"@Text.Unit.Percent", u"%"}, {u"@Text.Unit.Minute", u"min"},
    {u"@Text.Unit.Hour", u"h"},    {u"@Text.Unit.Second", u"s"},
};

TEST(CUnitValue, KindsInBothMeasurementSystems)
{
    CCurrentTexts texts(kUnitTexts);
    // The field u is the size of one stored step in metres, seconds or parts of one. The field
    // display is the shown number without its decimal point, so 12340 with 1 decimal reads 1234.0.
    struct Case {
        std::int32_t kind;
        float u;
        std::int32_t system;
        std::int32_t stored;
        std::int32_t display;
        int decimals;
        WString shown;  // with unit
    };
    // Traced for 1234 steps of 0.001 m: 1.234 m is 48.5827 inches, which gives 48583, 4858 or 486
    // with 3, 2 or 1 decimals. In the same way 55 steps of 0.01 are 0.55, shown as 55.0 percent.
    const Case cases[] = {
        {UNIT_NUMBER, 1.0f, 0, 42, 42, 0, u"42"},
        {UNIT_NUMBER, 1.0f, 1, -7, -7, 0, u"-7"},
        {UNIT_FINE_LENGTH, 0.001f, 0, 1234, 12340, 1, u"1234.0 mm"},
        {UNIT_FINE_LENGTH, 0.001f, 1, 1234, 48583, 3, u"48.583 in"},
        {UNIT_LENGTH, 0.001f, 0, 1234, 1234, 1, u"123.4 cm"},
        {UNIT_LENGTH, 0.001f, 1, 1234, 4858, 2, u"48.58 in"},
        {UNIT_COARSE_LENGTH, 0.001f, 0, 1234, 123, 0, u"123 cm"},
        {UNIT_COARSE_LENGTH, 0.001f, 1, 1234, 486, 1, u"48.6 in"},
        {UNIT_PERCENT, 0.01f, 0, 55, 550, 1, u"55.0 %"},
        {UNIT_PERCENT, 0.01f, 1, 55, 550, 1, u"55.0 %"},
        {UNIT_MINUTES, 1.0f, 0, 600, 10, 0, u"10 min"},
        {UNIT_MINUTES, 60.0f, 1, 15, 15, 0, u"15 min"},
        {UNIT_HOURS_MINUTES, 60.0f, 0, 125, 125, 0, u"2 h 5 min"},
        {UNIT_SECONDS, 0.001f, 0, 2500, 25, 1, u"2.5 s"},
        {UNIT_SECONDS, 0.001f, 1, 2500, 25, 1, u"2.5 s"},
    };
    for (const Case& c : cases) {
        CUnitValue unit;
        unit.SetKind(c.kind, c.u, c.system);
        // The measurement system is kept in the lowest bit of the kind, so 0x20000 in system 1
        // reads 0x20001.
        EXPECT_EQ(unit.GetKind(), c.kind | c.system);
        EXPECT_EQ(unit.ToDisplay(c.stored), c.display) << std::hex << c.kind << " system " << c.system;
        EXPECT_EQ(unit.GetDecimals(), c.decimals) << std::hex << c.kind;
        EXPECT_EQ(unit.FormatStored(c.stored, true), c.shown) << std::hex << c.kind << " system " << c.system;
    }
}

TEST(CUnitValue, UsesTheCurrentMeasurementSystem)
{
    CCurrentTexts texts(kUnitTexts);
    std::int32_t measurement = 1;
    // The address is registered, not the value: the later change to 0 reaches the next unit value
    // without another call.
    texts.Texts().SetMeasurementSource(&measurement);
    const CUnitValue inch(UNIT_FINE_LENGTH, 0.001f);
    EXPECT_EQ(inch.GetKind(), 0x20001);
    EXPECT_EQ(inch.GetUnitText(), u"in");
    measurement = 0;
    const CUnitValue metric(UNIT_FINE_LENGTH, 0.001f);
    EXPECT_EQ(metric.GetKind(), 0x20000);
    EXPECT_EQ(metric.GetUnitText(), u"mm");
}

TEST(CUnitValue, HoursAndMinutes)
{
    CCurrentTexts texts(kUnitTexts);
    const CUnitValue unit(UNIT_HOURS_MINUTES, 60.0f);
    // The sign appears once, in front of the first part. Zero minutes are left out after hours,
    // but 0 alone still reads 0 min.
    const std::pair<std::int32_t, WString> cases[] = {
        {125, u"2 h 5 min"}, {120, u"2 h"}, {59, u"59 min"}, {-61, u"-1 h 1 min"}, {-120, u"-2 h"}, {0, u"0 min"},
    };
    for (const auto& [display, shown] : cases) {
        EXPECT_EQ(unit.Format(display, true), shown) << display;
        EXPECT_EQ(unit.Format(display, false), u"") << display;
    }
}

TEST(CUnitValue, ParseAndRounding)
{
    CCurrentTexts texts(kUnitTexts);
    const CUnitValue seconds(UNIT_SECONDS, 0.001f, 0);
    EXPECT_EQ(seconds.ParseDisplay(u"12.35"), 123);  // the second decimal is not read
    // The 123 tenths read from the text are 12.3 s, or 12300 steps of 0.001 s.
    EXPECT_EQ(seconds.ParseStored(u"12.35"), 12300);
    EXPECT_EQ(seconds.ParseDisplay(u"-3"), -30);

    // Round trips through the displayed text.
    const CUnitValue fine(UNIT_FINE_LENGTH, 0.001f, 1);
    // One displayed step of 0.001 inch is finer than a stored millimetre, so rounding back finds
    // the same integer: 25 shows 0.984, which is 24.99 mm and rounds to 25.
    for (std::int32_t stored : {0, 1, 25, 254, 1234, -77}) {
        const WString text = fine.FormatStored(stored, false);
        EXPECT_EQ(fine.ParseStored(text), stored) << stored;
        EXPECT_EQ(fine.Format(fine.ParseDisplay(text), false), text);
    }
    const CUnitValue number(UNIT_NUMBER, 1.0f, 0);
    EXPECT_EQ(number.ParseStored(number.Format(-1234, false)), -1234);

    EXPECT_EQ(RoundHalfAway(2.5f), 3);
    EXPECT_EQ(RoundHalfAway(-2.5f), -3);
    EXPECT_EQ(RoundHalfAway(2.49f), 2);
    EXPECT_EQ(RoundHalfAway(-0.4f), 0);
    // Adding 0.5 in float and cutting off would fail on this value and on 9999999: the sums round
    // up to 1 and 10000000.
    EXPECT_EQ(RoundHalfAway(0.49999997f), 0);
    EXPECT_EQ(RoundHalfAway(9999999.0f), 9999999);

    // Integers of a plain number survive display and edit unchanged, beyond a float's 24 bits too.
    for (std::int32_t value : {9999999, -9999999, 16777217, 2147483647, -2147483647 - 1}) {
        // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and the last two
        // values are the ends of the 32-bit range.
        EXPECT_EQ(number.ToDisplay(value), value) << value;
        EXPECT_EQ(number.ParseStored(number.FormatStored(value, false)), value) << value;
    }
    const CUnitValue minutes(UNIT_MINUTES, 60.0f, 0);
    EXPECT_EQ(minutes.ParseStored(u"9999999"), 9999999);

    // A kind the table lacks only stores the kind: no text, no number.
    CUnitValue unknown;
    EXPECT_EQ(unknown.GetKind(), -1);
    unknown.SetKind(0x90000, 1.0f, 0);
    EXPECT_EQ(unknown.GetKind(), 0x90000);
    EXPECT_EQ(unknown.Format(5, true), u"");
    EXPECT_EQ(unknown.ParseDisplay(u"5"), 0);
}

}  // namespace
