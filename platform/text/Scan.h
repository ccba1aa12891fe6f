#pragma once

// Readers of the number forms that the system parses, as "%d", "%u" and "%x" read them: leading
// white space is skipped, then an optional sign and the longest run of digits is taken. The result
// says how many units were used, so a caller can insist that nothing follows.
//
// Each returns std::nullopt when no digit was found, and also when the number does not fit the
// result type (instead of a wrapped value). "%u" and "%x" accept "+" but refuse "-" (a negative
// number is not an unsigned one). "%x" accepts an optional "0x" or "0X" before the digits.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

template <class T>
struct ScanResult {
    T value{};
    std::size_t used = 0;  // units consumed, white space and sign included
};

[[nodiscard]] std::optional<ScanResult<std::int32_t>> ScanInt(WStringView text);        // "%d"
[[nodiscard]] std::optional<ScanResult<std::uint32_t>> ScanUnsigned(WStringView text);  // "%u"
[[nodiscard]] std::optional<ScanResult<std::uint32_t>> ScanHex(WStringView text);       // "%x"

[[nodiscard]] std::optional<ScanResult<std::int32_t>> ScanInt(std::string_view text);
[[nodiscard]] std::optional<ScanResult<std::uint32_t>> ScanUnsigned(std::string_view text);
[[nodiscard]] std::optional<ScanResult<std::uint32_t>> ScanHex(std::string_view text);

}  // namespace platform
