/*
 * Splits program arguments into options and plain parameters for ParseParam, and reads decimal
 * numbers that change the output only when they are valid and in range.
 */
#include "foundation/util/CCommandLineInfo.h"

#include <optional>

void CCommandLineInfo::ParseArguments(std::span<const WString> arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        WStringView argument = arguments[i];
        const bool isOption = !argument.empty() && (argument.front() == u'-' || argument.front() == u'/');
        if (isOption)
            argument.remove_prefix(1);
        ParseParam(argument, isOption, i + 1 == arguments.size());
    }
}

namespace {

// The value of the decimal digits at the start of `digits`, nullopt when there are none or the
// number exceeds `limit`.
std::optional<std::uint32_t> ReadDigits(WStringView digits, std::uint64_t limit)
{
    std::uint64_t value = 0;
    std::size_t count = 0;
    for (WChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(ch - u'0');
        // Tested after each digit, so the 64-bit value stays within ten times a 32-bit limit plus
        // 9 and cannot wrap, however many digits follow.
        if (value > limit)
            return std::nullopt;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

void CCommandLineInfo::ReadUnsigned(WStringView digits, std::uint32_t& out)
{
    if (const std::optional<std::uint32_t> value = ReadDigits(digits, 0xFFFFFFFFu))
        out = *value;
}

void CCommandLineInfo::ReadSigned(WStringView digits, std::int32_t& out)
{
    const bool negative = !digits.empty() && digits.front() == u'-';
    if (!digits.empty() && (digits.front() == u'-' || digits.front() == u'+'))
        digits.remove_prefix(1);
    // The negative side reaches one further: "-2147483648" has magnitude 0x80000000, and
    // subtracting that from 0u gives the same bits, which the cast reads as the lowest value.
    // "2147483648" is refused and leaves the output unchanged.
    const std::optional<std::uint32_t> magnitude = ReadDigits(digits, negative ? 0x80000000u : 0x7FFFFFFFu);
    if (magnitude)
        out = negative ? static_cast<std::int32_t>(0u - *magnitude) : static_cast<std::int32_t>(*magnitude);
}
