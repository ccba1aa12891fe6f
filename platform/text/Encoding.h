#pragma once

// Conversions between the system's wide text (UTF-16) and its byte forms: the panel's ANSI code
// page (Windows-1252), UTF-8 (host file names, terminal output, UTF-8 text files) and UTF-16
// little-endian bytes (UTF-16 text files). 8-bit text is carried in std::string as raw bytes.
// None of these fail: input that cannot be converted is replaced as each function says.

#include "platform/text/WideString.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The character that replaces an invalid or unmappable one in wide text.
inline constexpr WChar kReplacementChar = u'\uFFFD';

// The Unicode code point of one Windows-1252 byte. Every byte maps; the five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code points of the same value.
WChar Cp1252ToWideChar(std::uint8_t byte);
// The Windows-1252 byte of one UTF-16 code unit, or '?' when the code page cannot hold it.
std::uint8_t WideCharToCp1252(WChar ch);

// Windows-1252 bytes to wide text, one character per byte.
WString Cp1252ToWide(std::string_view bytes);
// Wide text to Windows-1252: one byte per character. A character the code page cannot hold,
// including a surrogate pair (one character) and a lone surrogate, becomes one '?', so the byte
// count of a counted text equals its character count.
std::string WideToCp1252(WStringView text);

// UTF-8 to wide text. Each maximal ill-formed subsequence (stray continuation bytes, truncated
// sequences, overlong forms, encoded surrogates, values above U+10FFFF) becomes one U+FFFD.
WString Utf8ToWide(std::string_view bytes);
// Wide text to UTF-8; a lone surrogate becomes the UTF-8 form of U+FFFD.
std::string WideToUtf8(WStringView text);

// UTF-16 little-endian bytes to wide text, unit by unit (surrogates are kept as they are). An odd
// last byte cannot form a unit and is dropped.
WString Utf16LeToWide(std::span<const std::uint8_t> bytes);
// Wide text to UTF-16 little-endian bytes (two per unit, no byte-order mark).
std::vector<std::uint8_t> WideToUtf16Le(WStringView text);

// Plain ASCII to wide text (for literals in code; bytes above 0x7F are taken as Windows-1252).
inline WString Widen(std::string_view ascii) { return Cp1252ToWide(ascii); }

}  // namespace platform
