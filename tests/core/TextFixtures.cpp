/*
 * Builds binary language, keypad and composition files in memory, and can make a set of texts
 * current for a test. The builders place little-endian numbers at fixed offsets through two
 * helpers that enlarge the buffer when needed. CCurrentTexts loads such an image into its own
 * resources and puts the previous ones back when destroyed.
 */
#include "core/TextFixtures.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Writes the low byte first, so 0x12345678 becomes 78 56 34 12. A buffer that is too short grows,
// with zeros in any gap.
void PutWord(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 4) {
        bytes.resize(offset + 4);
    }
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void PutHalf(Bytes& bytes, std::size_t offset, std::uint16_t value)
{
    if (bytes.size() < offset + 2) {
        bytes.resize(offset + 2);
    }
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t AppendText(Bytes& bytes, const WString& text)
{
    // Taken before anything is appended, so it is where the text starts. Three characters add 8
    // bytes, terminator included.
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    for (WChar ch : text) {
        PutHalf(bytes, bytes.size(), ch);
    }
    PutHalf(bytes, bytes.size(), 0);
    return offset;
}

}  // namespace

Bytes BuildLanguageImage(const std::map<WString, WString>& texts)
{
    // The whole table is reserved first so that the texts land behind it. With two entries it
    // takes 12 + 32 = 44 bytes, and the first key starts at offset 44.
    Bytes bytes(12 + 16 * texts.size(), 0);
    PutWord(bytes, 8, static_cast<std::uint32_t>(texts.size()));
    std::size_t entry = 12;
    for (const auto& [key, text] : texts) {
        PutWord(bytes, entry, AppendText(bytes, key));
        PutWord(bytes, entry + 8, AppendText(bytes, text));
        entry += 16;
    }
    return bytes;
}

Bytes BuildKeyFile(const std::vector<KeyRecord>& keys)
{
    Bytes bytes;
    PutWord(bytes, 0, static_cast<std::uint32_t>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t base = 4 + 32 * i;
        const KeyRecord& key = keys[i];
        PutWord(bytes, base, static_cast<std::uint32_t>(key.left));
        PutWord(bytes, base + 4, static_cast<std::uint32_t>(key.top));
        PutWord(bytes, base + 8, static_cast<std::uint32_t>(key.right));
        PutWord(bytes, base + 12, static_cast<std::uint32_t>(key.bottom));
        PutWord(bytes, base + 16, key.stateBits);
        PutWord(bytes, base + 20, key.flags);
        PutHalf(bytes, base + 24, key.plain);
        PutHalf(bytes, base + 26, key.shifted);
        PutHalf(bytes, base + 28, key.third);
        // Fills the record up to 32 bytes. Without it the last record would be incomplete, and a
        // reader that counts complete records would drop it.
        PutHalf(bytes, base + 30, 0);
    }
    return bytes;
}

Bytes BuildCompositionFile(const std::vector<WChar>& modifiers, std::vector<Composition> compositions)
{
    // Sorted by sequence, so callers may list compositions in any order. The parameter is a copy,
    // and the caller's list stays as it was.
    std::sort(compositions.begin(), compositions.end(),
              [](const Composition& a, const Composition& b) { return a.sequence < b.sequence; });
    // The modifiers have the 128 bytes from 4 to 132, which is room for 64. A longer list would
    // run into the count at 132.
    Bytes bytes(136 + 12 * compositions.size(), 0);
    PutWord(bytes, 0, static_cast<std::uint32_t>(modifiers.size()));
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        PutHalf(bytes, 4 + 2 * i, modifiers[i]);
    }
    PutWord(bytes, 132, static_cast<std::uint32_t>(compositions.size()));
    for (std::size_t i = 0; i < compositions.size(); ++i) {
        const std::size_t base = 136 + 12 * i;
        PutHalf(bytes, base, compositions[i].result);
        // Five characters fill the 12-byte entry after its result. Longer sequences are cut, and
        // unused places stay zero.
        for (std::size_t c = 0; c < compositions[i].sequence.size() && c < 5; ++c) {
            PutHalf(bytes, base + 2 + 2 * c, compositions[i].sequence[c]);
        }
    }
    return bytes;
}

CCurrentTexts::CCurrentTexts(const std::map<WString, WString>& texts) : m_previous(CTextResources::Current())
{
    const Bytes image = BuildLanguageImage(texts);
    EXPECT_TRUE(m_texts.Database().LoadImage(image.data(), image.size()));
    m_texts.ReadDecimalCharacters();
    CTextResources::SetCurrent(&m_texts);
}

// Nested objects must end in reverse order of creation for the right resources to return.
CCurrentTexts::~CCurrentTexts() { CTextResources::SetCurrent(m_previous); }
