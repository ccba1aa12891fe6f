/*
 * Reads a number from the front of a wide or 8-bit text. The public overloads forward to templates
 * on the character type, so both forms of text follow the same rules. ScanIntT and ScanUnsignedT
 * choose the limits, ScanMagnitude reads the digits in 64 bits, and the first two then apply the
 * sign and narrow the result. No state is kept between calls.
 */
#include "platform/text/Scan.h"

#include <limits>

namespace platform {
namespace {

template <class Char>
bool IsSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Char>
int DigitValue(Char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = static_cast<int>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        v = static_cast<int>(c - 'a') + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = static_cast<int>(c - 'A') + 10;
    }
    // Letters are decoded up to f whatever the base, and this comparison drops those too large for
    // it: 'a' gives 10, which becomes -1 in base 10.
    return v < base ? v : -1;
}

// Skips white space and a sign, then reads digits of the base. `negative` tells the sign; the
// magnitude is refused above `limit`.
template <class Char>
std::optional<ScanResult<std::uint64_t>> ScanMagnitude(std::basic_string_view<Char> text, int base, bool allowMinus,
                                                       std::uint64_t limitPlus, std::uint64_t limitMinus,
                                                       bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            if (!allowMinus) {
                return std::nullopt;
            }
            negative = true;
        }
        ++i;
    }
    // The prefix is skipped only when a hexadecimal digit follows it. "0x1F" gives 31 with 4 units
    // used, while "0xg" gives the 0 alone with 1 unit used.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2], 16) >= 0) {
        i += 2;
    }
    const std::uint64_t limit = negative ? limitMinus : limitPlus;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (i < text.size()) {
        const int d = DigitValue(text[i], base);
        if (d < 0) {
            break;
        }
        // The value was within the limit before this step and no limit exceeds 32 bits, so the
        // product cannot overflow 64 bits before the check below.
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (value > limit) {
            return std::nullopt;
        }
        ++digits;
        ++i;
    }
    // Leading zeros count as digits, so "0" passes while a lone sign or an empty text fails.
    if (digits == 0) {
        return std::nullopt;
    }
    return ScanResult<std::uint64_t>{value, i};
}

template <class Char>
std::optional<ScanResult<std::int32_t>> ScanIntT(std::basic_string_view<Char> text)
{
    bool negative = false;
    const auto m =
        ScanMagnitude(text, 10, true, std::numeric_limits<std::int32_t>::max(), std::uint64_t{1} << 31, negative);
    if (!m) {
        return std::nullopt;
    }
    // Negating in 64 bits lets the magnitude 2147483648 become the lowest 32-bit value, which has
    // no positive counterpart in 32 bits.
    const auto value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(m->value))
                                : static_cast<std::int32_t>(m->value);
    return ScanResult<std::int32_t>{value, m->used};
}

template <class Char>
std::optional<ScanResult<std::uint32_t>> ScanUnsignedT(std::basic_string_view<Char> text, int base)
{
    bool negative = false;
    const auto m = ScanMagnitude(text, base, false, std::numeric_limits<std::uint32_t>::max(), 0, negative);
    if (!m) {
        return std::nullopt;
    }
    return ScanResult<std::uint32_t>{static_cast<std::uint32_t>(m->value), m->used};
}

}  // namespace

std::optional<ScanResult<std::int32_t>> ScanInt(WStringView text) { return ScanIntT(text); }
std::optional<ScanResult<std::uint32_t>> ScanUnsigned(WStringView text) { return ScanUnsignedT(text, 10); }
std::optional<ScanResult<std::uint32_t>> ScanHex(WStringView text) { return ScanUnsignedT(text, 16); }

std::optional<ScanResult<std::int32_t>> ScanInt(std::string_view text) { return ScanIntT(text); }
std::optional<ScanResult<std::uint32_t>> ScanUnsigned(std::string_view text) { return ScanUnsignedT(text, 10); }
std::optional<ScanResult<std::uint32_t>> ScanHex(std::string_view text) { return ScanUnsignedT(text, 16); }

}  // namespace platform
