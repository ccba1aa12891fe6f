/*
 * Splits source values into words and turns single words into numbers or 16-bit codes. The parsers
 * report failure by an empty result and a message in why, which they leave alone on success, so
 * callers can try several words and print the one reason. Where a message is set, it quotes the
 * word or names the code that was refused.
 */
#include "tools/keypadc/KeySourceValues.h"

#include "tools/source/CSourceText.h"

#include <charconv>

namespace keypadsource {

namespace {

// "'<word>' <complaint>", the form of every message about a word that is no value.
std::string Quoted(std::string_view word, std::string_view complaint)
{
    std::string text = "'";
    text.append(word).append("' ").append(complaint);
    return text;
}

}  // namespace

// The words are views into text and copy nothing, so the text has to outlive them. Runs of
// separators count as one, and a text of blanks gives no words.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        // Trailing blanks end the scan with nothing collected; this test keeps them from adding an
        // empty word.
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<std::int64_t> ParseNumber(std::string_view word, std::string& why)
{
    bool negative = false;
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    int base = 10;
    // std::from_chars does not take the 0x prefix itself, so it is cut off here: "0x29" is read as
    // "29" in base 16, giving 41. A bare "0x" stays decimal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The end has to be reached, or "48px" would count as 48. The upper limit refuses 2147483648,
    // which would not fit the 32-bit fields that ParseKey fills.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value > 0x7FFFFFFF) {
        why = Quoted(word, "is no number");
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::uint16_t> ParseCharacter(std::string_view word, std::string& why)
{
    std::uint32_t code = 0;
    // The length test leaves a lone "U" to the UTF-8 branch, where it is an ordinary letter.
    if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
        const std::string_view hex = word.substr(2);
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
        // Eight digits fill the 32-bit code exactly. U+1F600 therefore gets through here and meets
        // the more precise message about the range below.
        if (hex.size() > 8 || ec != std::errc() || end != hex.data() + hex.size()) {
            why = Quoted(word, "is no U+XXXX code");
            return std::nullopt;
        }
    } else {
        const std::optional<std::u16string> units = DecodeUtf8(word);
        if (!units || units->empty()) {
            why = Quoted(word, "is no UTF-8 character");
            return std::nullopt;
        }
        // A character above U+FFFF decodes to two UTF-16 units, the first a high surrogate. It is
        // one character, so it is given a code just past the range to get the range message
        // instead of "more than one character".
        if (units->size() == 2 && (*units)[0] >= 0xD800 && (*units)[0] < 0xDC00) {
            code = 0x10000;  // a character beyond the 16-bit range
        } else if (units->size() != 1) {
            why = Quoted(word, "is more than one character");
            return std::nullopt;
        } else {
            code = (*units)[0];
        }
    }
    if (code > 0xFFFF) {
        why = "the code of '" + std::string(word) + "' lies above U+FFFF";
        return std::nullopt;
    }
    if (code == 0) {
        why = "U+0000 is no character (leave the field out or write -)";
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(code);
}

// The low byte goes first: 0x1EA6 is appended as A6 1E.
void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace keypadsource
