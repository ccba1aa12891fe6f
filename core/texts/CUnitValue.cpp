/*
 * Converts stored integers to display integers and text, and back. SetKind chooses the factor,
 * decimals and unit key that the other methods use, so it has to run before them and again when
 * the measurement system changes. A display value is a whole number of the smallest shown steps:
 * with one decimal, 250 stands for 25.0. Hours and minutes are the exception in Format, which
 * composes them itself, and they cannot be parsed.
 */
#include "core/texts/CUnitValue.h"

#include <cmath>
#include <limits>

#include "core/texts/CTextResources.h"
#include "core/texts/Texts.h"
#include "foundation/util/FixedPoint.h"

namespace {

// Inches in a decimetre.
constexpr float kInchesPerDecimetre = 3.9370079f;

// The range test relies on the numeric order of the kind codes; a new code placed between the two
// bounds counts as fixed-point.
bool IsFixedPointKind(std::int32_t code)
{
    return (code >= UNIT_NUMBER && code <= UNIT_MINUTES) || code == UNIT_SECONDS;
}

WString Decimal(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return WString(digits.begin(), digits.end());
}

}  // namespace

std::int32_t RoundHalfAway(float value)
{
    // The half is added in double precision: in single precision it is lost from 2^23 on (9999999
    // + 0.5 gives 10000000) and rounds 0.49999997 up to 1.
    const double exact = value;
    const double rounded = exact >= 0.0 ? exact + 0.5 : exact - 0.5;
    // The negated comparisons also catch NaN, which ends as the smallest integer; casting a value
    // outside the range would be undefined.
    if (!(rounded > static_cast<double>(std::numeric_limits<std::int32_t>::min())) ||
        !(rounded < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        return rounded > 0.0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    }
    // The cast cuts toward zero: 2.5 becomes 3.0 and then 3, -2.5 becomes -3.0 and then -3.
    return static_cast<std::int32_t>(rounded);
}

CUnitValue::CUnitValue(std::int32_t kind, float u) { SetKind(kind, u); }

void CUnitValue::SetKind(std::int32_t kind, float u)
{
    const CTextResources* texts = CTextResources::Current();
    SetKind(kind, u, texts != nullptr ? texts->MeasurementSystem() : 0);
}

void CUnitValue::SetKind(std::int32_t kind, float u, std::int32_t measurementSystem)
{
    const bool inch = measurementSystem == 1;
    // The measurement system shares the number with the kind code, which lies above the low 16
    // bits, so it must fit into those.
    m_kind = kind | measurementSystem;
    float factor = 0.0f;
    switch (kind & ~0xFFFF) {
    case UNIT_NUMBER:
        factor = u;
        m_decimals = 0;
        m_unitKey.clear();
        break;
    case UNIT_FINE_LENGTH:
        // For lengths, u is the size of one stored step in metres. With u = 0.001 the metric
        // factor is 10, so 25 shows as 250 tenths of a millimetre; in inches it is about 39.37, so
        // 25 shows as 984 thousandths.
        factor = inch ? u * kInchesPerDecimetre / 0.0001f : u / 0.0001f;
        m_decimals = inch ? 3 : 1;
        m_unitKey = inch ? u"@Text.Unit.Inch" : u"@Text.Unit.MM";
        break;
    case UNIT_LENGTH:
        factor = inch ? u * kInchesPerDecimetre / 0.001f : u / 0.001f;
        m_decimals = inch ? 2 : 1;
        m_unitKey = inch ? u"@Text.Unit.Inch" : u"@Text.Unit.CM";
        break;
    case UNIT_COARSE_LENGTH:
        factor = inch ? u * kInchesPerDecimetre / 0.01f : u / 0.01f;
        m_decimals = inch ? 1 : 0;
        m_unitKey = inch ? u"@Text.Unit.Inch" : u"@Text.Unit.CM";
        break;
    case UNIT_PERCENT:
        factor = u / 0.001f;
        m_decimals = 1;
        m_unitKey = u"@Text.Unit.Percent";
        break;
    case UNIT_MINUTES:
    case UNIT_HOURS_MINUTES:
        // Here u is in seconds: with u = 1 a stored 90 gives 1.5 and shows as 2 minutes, so
        // converting back yields 120.
        factor = u / 60.0f;
        m_decimals = 0;
        m_unitKey = u"@Text.Unit.Minute";
        break;
    case UNIT_SECONDS:
        factor = u / 0.1f;
        m_decimals = 1;
        m_unitKey = u"@Text.Unit.Second";
        break;
    default:
        // An unknown kind leaves the factors, decimals and unit key as they were, although m_kind
        // has changed.
        return;
    }
    m_toDisplay = factor;
    // Needs a factor other than 0, hence u must not be 0.
    m_toStored = 1.0f / factor;
}

std::int32_t CUnitValue::ToDisplay(std::int32_t stored) const
{
    // A factor of 1 keeps every integer as it is (a float holds only 24 bits of it).
    if (m_toDisplay == 1.0f) {
        return stored;
    }
    return RoundHalfAway(static_cast<float>(stored) * m_toDisplay);
}

WString CUnitValue::GetUnitText() const { return GetText(m_unitKey); }

WString CUnitValue::Format(std::int32_t display, bool withUnit) const
{
    const std::int32_t code = GetKindCode();
    if (code == UNIT_NUMBER) {
        return Decimal(display);
    }
    if (IsFixedPointKind(code)) {
        WString text = FormatFixedPoint(display, m_decimals);
        if (withUnit) {
            text += u' ';
            text += GetUnitText();
        }
        return text;
    }
    // Hours and minutes have no form without units, so the text is empty then, as for an unknown
    // kind.
    if (code != UNIT_HOURS_MINUTES || !withUnit) {
        return {};
    }
    // Widened to 64 bits because the smallest 32-bit integer has no positive counterpart.
    const std::int64_t magnitude = display < 0 ? -static_cast<std::int64_t>(display) : display;
    const auto hours = static_cast<std::int32_t>(magnitude / 60);
    const auto minutes = static_cast<std::int32_t>(magnitude % 60);
    WString text = display < 0 ? u"-" : u"";
    if (hours != 0) {
        text += Decimal(hours) + u' ' + GetText(u"@Text.Unit.Hour");
        if (minutes != 0) {
            text += u' ';
        }
    }
    // Zero minutes are left out after hours but shown alone: 125 gives 2 hours 5 minutes, 120 just
    // 2 hours, and 0 gives 0 minutes.
    if (minutes != 0 || hours == 0) {
        text += Decimal(minutes) + u' ' + GetUnitText();
    }
    return text;
}

std::int32_t CUnitValue::ParseDisplay(WStringView text) const
{
    if (!IsFixedPointKind(GetKindCode())) {
        return 0;
    }
    // Uses the decimals that Format uses, so the result is on the same scale as ToDisplay.
    return ParseFixedPoint(text, m_decimals);
}

std::int32_t CUnitValue::ParseStored(WStringView text) const
{
    const std::int32_t display = ParseDisplay(text);
    if (m_toStored == 1.0f) {
        return display;
    }
    // Rounding recovers the stored step: 984 thousandths of an inch divided by 39.37 is about
    // 24.99, which gives 25 again.
    return RoundHalfAway(static_cast<float>(display) * m_toStored);
}
