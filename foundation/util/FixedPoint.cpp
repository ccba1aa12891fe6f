/*
 * Converts between decimal text and 32-bit integers that carry implied decimals. The overloads
 * without a decimal point read the current one from a process-wide atomic source and pass it on to
 * the full versions. Parsing builds a capped 64-bit magnitude and applies sign and range last.
 * Formatting splits an unsigned magnitude into digits, pads them and then inserts the point.
 */
#include "foundation/util/FixedPoint.h"

#include <atomic>
#include <limits>

namespace {

std::atomic<const IDecimalPoint*> g_decimalPointSource{nullptr};

// Bound of the accumulated magnitude: past the 32-bit range, so saturation stays exact, and far
// below the 64-bit range, so further digits cannot overflow.
constexpr std::int64_t MagnitudeLimit = std::int64_t(1) << 32;

void Accumulate(std::int64_t& value, WChar digit)
{
    value = value * 10 + (digit - u'0');
    // A capped value stays beyond the 32-bit range, since another digit makes it at least
    // 42949672960 and it is cut back again.
    if (value > MagnitudeLimit)
        value = MagnitudeLimit;
}

bool IsDigit(WChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void SetDecimalPointSource(const IDecimalPoint* source) { g_decimalPointSource.store(source); }

WChar CurrentDecimalPoint()
{
    // One load serves both the null test and the call, so a source swapped in between cannot turn
    // the pointer null.
    const IDecimalPoint* source = g_decimalPointSource.load();
    return source ? source->DecimalPoint() : u'.';
}

std::int32_t ParseFixedPoint(WStringView text, int decimals, WChar decimalPoint)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative)
        ++i;
    std::int64_t value = 0;
    while (i < text.size() && IsDigit(text[i]))
        Accumulate(value, text[i++]);
    int filled = 0;
    if (i < text.size() && text[i] == decimalPoint) {
        ++i;
        // Surplus decimals stay unread, so they are cut off, not rounded: "12.345" with 2 decimals
        // gives 1234.
        while (filled < decimals && i < text.size() && IsDigit(text[i])) {
            Accumulate(value, text[i++]);
            ++filled;
        }
    }
    for (; filled < decimals; ++filled) {
        value *= 10;
        if (value > MagnitudeLimit)
            value = MagnitudeLimit;
    }
    if (negative)
        value = -value;
    // The sign is already applied here, so -2147483648 passes unchanged while 2147483648 becomes
    // 2147483647.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseFixedPoint(WStringView text, int decimals)
{
    return ParseFixedPoint(text, decimals, CurrentDecimalPoint());
}

WString FormatFixedPoint(std::int32_t value, int decimals, WChar decimalPoint)
{
    if (decimals < 0)
        decimals = 0;
    // The magnitude as unsigned, so INT_MIN keeps all its digits.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    WString digits;
    do {
        digits.insert(digits.begin(), static_cast<WChar>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    // At least one digit stands before the decimal point.
    const std::size_t wanted = static_cast<std::size_t>(decimals) + 1;
    // For 5 with 2 decimals, "5" grows to "005", which splits into "0" and "05" below.
    if (digits.size() < wanted)
        digits.insert(0, wanted - digits.size(), u'0');

    WString out;
    if (value < 0)
        out += u'-';
    if (decimals == 0) {
        out += digits;
        return out;
    }
    out.append(digits, 0, digits.size() - decimals);
    out += decimalPoint;
    out.append(digits, digits.size() - decimals, WString::npos);
    return out;
}

WString FormatFixedPoint(std::int32_t value, int decimals)
{
    return FormatFixedPoint(value, decimals, CurrentDecimalPoint());
}
