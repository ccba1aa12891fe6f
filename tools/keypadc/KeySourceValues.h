#pragma once

// The values of the keypad sources: numbers (decimal, or hexadecimal with 0x) and characters
// (one UTF-8 character, or U+XXXX). Each parser gives nothing and says why when the word is not
// such a value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keypadsource {

// The words of a value, split at blanks and tabs.
std::vector<std::string_view> SplitWords(std::string_view text);

std::optional<std::int64_t> ParseNumber(std::string_view word, std::string& why);

// One character of the 16-bit code range; U+0000 and codes above U+FFFF are refused (the files
// hold 16-bit codes, and 0 stands for no code).
std::optional<std::uint16_t> ParseCharacter(std::string_view word, std::string& why);

// Appends a 16-bit little-endian word (CSourceText.h has the 32-bit ones).
void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value);

}  // namespace keypadsource
