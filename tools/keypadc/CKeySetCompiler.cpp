/*
 * Reads the keys of a keypad and writes them as fixed-size records in source order. AddSource
 * works in two passes: the first parses each line, with ParseKey checking a key on its own, and
 * the second checks the places of the new keys against the keypad and against the other keys. The
 * second pass has to wait because the Size line may stand below the keys. Keys that fail to parse
 * never reach m_keys, so they cause no further messages about their place.
 */
#include "tools/keypadc/CKeySetCompiler.h"

#include "tools/keypadc/KeySourceValues.h"

using namespace keypadsource;

namespace {

constexpr std::uint32_t kModifierBits = 0x0E;
constexpr std::uint32_t kKnownFlags = 0x7F;
constexpr std::uint32_t kFunctionFlag = 0x08;
constexpr std::uint32_t kNoCodeFlags = 0x10 | 0x40;
// Back space, tab, clear, carriage return, end, home, left, (up,) right, (down,) delete.
constexpr std::uint16_t kFunctionCodes[] = {8, 9, 12, 13, 35, 36, 37, 38, 39, 46};

// Takes the full 64-bit number so that the test comes before the narrowing to 16 bits; 65544 would
// otherwise turn into 8 and pass as a back space.
bool IsFunctionCode(std::int64_t code)
{
    for (const std::uint16_t known : kFunctionCodes)
        if (code == known)
            return true;
    return false;
}

// Right and bottom edges do not belong to a key, hence the strict comparisons: keys spanning 0 to
// 48 and 48 to 96 touch without overlapping.
bool Overlap(const CKeySetCompiler::Key& a, const CKeySetCompiler::Key& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Gives the key, or nothing with the reason in why. The fields are read first and then checked
// together, since which characters are allowed depends on the state bits and flags.
std::optional<CKeySetCompiler::Key> CKeySetCompiler::ParseKey(const SourceLine& line, std::string& why) const
{
    const std::vector<std::string_view> words = SplitWords(line.value);
    if (words.size() < 6 || words.size() > 9) {
        why = "a key is 'left top right bottom state flags [plain [shifted [third]]]'";
        return std::nullopt;
    }
    Key key;
    key.name = std::string(line.key);
    key.line = line.number;
    std::int64_t numbers[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const std::optional<std::int64_t> number = ParseNumber(words[i], why);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    key.left = std::int32_t(numbers[0]);
    key.top = std::int32_t(numbers[1]);
    key.right = std::int32_t(numbers[2]);
    key.bottom = std::int32_t(numbers[3]);
    // Bits outside the mask refuse the key: 0x0A combines two modifier bits and passes, 0x01 does
    // not.
    if (numbers[4] < 0 || (numbers[4] & ~std::int64_t(kModifierBits)) != 0) {
        why = "state bits " + std::string(words[4]) + " other than 0x2, 0x4 and 0x8";
        return std::nullopt;
    }
    if (numbers[5] < 0 || (numbers[5] & ~std::int64_t(kKnownFlags)) != 0) {
        why = "unknown flags " + std::string(words[5]);
        return std::nullopt;
    }
    key.state = std::uint32_t(numbers[4]);
    key.flags = std::uint32_t(numbers[5]);

    // Word 6 + i belongs to codes[i]; fields that are left out or given as "-" keep the 0 that
    // means no code.
    std::uint16_t* const codes[3] = {&key.plain, &key.shifted, &key.third};
    const bool function = (key.flags & kFunctionFlag) != 0;
    for (std::size_t i = 6; i < words.size(); ++i) {
        if (words[i] == "-")
            continue;
        // A function key's first field is a number, not a character: "8" means code 8 here, while
        // ParseCharacter would make it 0x38, the digit.
        if (function && i == 6) {
            const std::optional<std::int64_t> code = ParseNumber(words[i], why);
            if (!code)
                return std::nullopt;
            if (!IsFunctionCode(*code)) {
                why = "function code " + std::string(words[i]) + " is none the keypads know";
                return std::nullopt;
            }
            key.plain = std::uint16_t(*code);
            continue;
        }
        const std::optional<std::uint16_t> code = ParseCharacter(words[i], why);
        if (!code)
            return std::nullopt;
        *codes[i - 6] = *code;
    }

    if (key.left >= key.right || key.top >= key.bottom) {
        why = "the rectangle of key '" + key.name + "' is empty";
        return std::nullopt;
    }
    // The three kinds of key exclude each other, and nonzero state bits decide first. Of the flags
    // a modifier key may still carry 0x10, 0x20 and 0x40, as the mask 0x0F leaves them out.
    if (key.state != 0) {
        if ((key.flags & 0x0F) != 0 || key.plain != 0 || key.shifted != 0 || key.third != 0) {
            why = "modifier key '" + key.name + "' carries characters or code flags";
            return std::nullopt;
        }
    } else if (function) {
        // Flags 0x02 and 0x04 would announce characters that a function key cannot have. The value
        // 0x29 passes, being 0x20, 0x08 and 0x01.
        if (key.plain == 0 || key.shifted != 0 || key.third != 0 || (key.flags & 0x06) != 0) {
            why = "function key '" + key.name + "' needs its function code as the only field";
            return std::nullopt;
        }
    } else if ((key.flags & kNoCodeFlags) == 0) {
        static constexpr const char* kField[3] = {"plain", "shifted", "third"};
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Bit i of the flags has to agree with field i. With flags 0x07 and only "q Q" given,
            // bit 2 is set while third is 0, so the message names flag 0x04 and the third
            // character.
            const bool flagged = (key.flags & (1u << i)) != 0;
            if (flagged != (*codes[i] != 0)) {
                why = std::string("key '") + key.name + "': flag 0x0" + std::to_string(1u << i) +
                      (flagged ? " without a " : " missing for its ") + kField[i] + " character";
                return std::nullopt;
            }
        }
    }
    return key;
}

bool CKeySetCompiler::AddSource(const CSourceText& source, CDiagnostics& diagnostics)
{
    const std::size_t errorsBefore = diagnostics.Messages().size();
    // Marks where this source's keys begin, so that keys from an earlier call are not checked and
    // reported again.
    const std::size_t firstKey = m_keys.size();
    for (const SourceLine& line : source.Lines()) {
        const auto report = [&](const std::string& message) { diagnostics.Error(source.Name(), line.number, message); };
        if (line.problem != nullptr) {
            report(line.problem);
            continue;
        }
        std::string why;
        if (line.key == "Size") {
            const std::vector<std::string_view> words = SplitWords(line.value);
            std::optional<std::int64_t> width, height;
            // A width above 0 is required, which lets m_width == 0 stand for "no Size yet" here
            // and in the checks below. The word count is tested first because words[0] and
            // words[1] must exist.
            if (words.size() == 2 && (width = ParseNumber(words[0], why)) && (height = ParseNumber(words[1], why)) &&
                *width > 0 && *height > 0 && m_width == 0) {
                m_width = std::int32_t(*width);
                m_height = std::int32_t(*height);
            } else {
                report(m_width != 0 ? "Size given twice" : "Size is 'width height', both above 0");
            }
            continue;
        }
        // The insertion is also the duplicate test. The name is taken even if ParseKey then
        // refuses the line, so a later line with that name is still reported.
        if (line.key.empty() || !m_names.insert(std::string(line.key)).second) {
            report(line.key.empty() ? "a key needs a name before '='"
                                    : "key '" + std::string(line.key) + "' given twice");
            continue;
        }
        const std::optional<Key> key = ParseKey(line, why);
        if (!key) {
            report(why);
            continue;
        }
        m_keys.push_back(*key);
    }

    // The keys' places: inside the keypad, none over another.
    if (m_width == 0) {
        diagnostics.Error(source.Name(), 1, "no 'Size = width height' line");
    }
    // Each new key is compared with those before it, so a pair is reported once, at the later key.
    // A right edge equal to the width is still inside.
    for (std::size_t i = firstKey; i < m_keys.size(); ++i) {
        const Key& key = m_keys[i];
        if (m_width != 0 && (key.left < 0 || key.top < 0 || key.right > m_width || key.bottom > m_height)) {
            diagnostics.Error(source.Name(), key.line,
                              "key '" + key.name + "' lies outside the keypad of " + std::to_string(m_width) + " x " +
                                  std::to_string(m_height));
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (Overlap(m_keys[j], key)) {
                diagnostics.Error(source.Name(), key.line,
                                  "key '" + key.name + "' overlaps key '" + m_keys[j].name + "' of line " +
                                      std::to_string(m_keys[j].line));
            }
        }
    }
    return diagnostics.Messages().size() == errorsBefore;
}

// A record is six 32-bit words and four 16-bit ones, 24 + 8 = 32 bytes, so two keys give 4 + 64 =
// 68 bytes. Names and line numbers serve the messages and are not written.
bool CKeySetCompiler::Build(std::vector<std::uint8_t>& image, std::string& error) const
{
    image.clear();
    AppendU32(image, std::uint32_t(m_keys.size()));
    for (const Key& key : m_keys) {
        AppendU32(image, std::uint32_t(key.left));
        AppendU32(image, std::uint32_t(key.top));
        AppendU32(image, std::uint32_t(key.right));
        AppendU32(image, std::uint32_t(key.bottom));
        AppendU32(image, key.state);
        AppendU32(image, key.flags);
        AppendU16(image, key.plain);
        AppendU16(image, key.shifted);
        AppendU16(image, key.third);
        AppendU16(image, 0);
    }
    error.clear();
    return true;
}
