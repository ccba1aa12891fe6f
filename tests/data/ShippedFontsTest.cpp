// The fonts of the built root hold a glyph for every character that the shipped languages show:
// their texts and their keys' labels.

#include "data/ShippedData.h"

#include "core/texts/CKeypadLayout.h"
#include "platform/text/Encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

// Gathers the characters a language can put on the screen and asks FreeType whether each shipped
// font has a glyph for them. ShownCharacters joins three sources, the language's texts, its six
// key sets and its compose table, into a map from character to the first place it was found.
// ReadBytes gives an empty vector for a file it can't open, so the callers check the size before
// they read. The first test looks the characters up in both fonts; the second checks that the
// gathering itself finds letters that are known to be there.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every character that a language shows (texts, key labels, composed characters), with where.
std::map<char16_t, std::string> ShownCharacters(const std::string& language)
{
    std::map<char16_t, std::string> shown;
    CLanguageDb db;
    EXPECT_TRUE(shipped::LoadLanguage(db, "Languages/" + language + "/Cfg.lng"));
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        // An index without a text gives an empty view, so the inner loop adds nothing for it.
        const WStringView text = db.TextAt(i).value_or(WStringView());
        for (const char16_t c : text) {
            // Line feeds break lines; 0xB6 is the optional hyphen, shown as "-" where it breaks.
            if (c != u'\n' && c != 0xB6) {
                // emplace keeps the first entry, so a character found in several texts is reported
                // with the first key only.
                shown.emplace(c, platform::WideToUtf8(*db.KeyAt(i)));
            }
        }
    }
    for (const char* keypad : {"Alpha01", "Alpha02", "AlphaKey", "AlphaPath", "Num01", "Num02"}) {
        CKeypadLayout layout;
        const std::vector<std::uint8_t> bytes =
            ReadBytes(shipped::ProgramFile("Languages/" + language + "/Metal/" + keypad + ".key"));
        EXPECT_FALSE(bytes.empty()) << keypad;
        layout.SetData(bytes);
        for (int k = 0; k < layout.KeyCount(); ++k) {
            const CKeypadKey key = layout.Key(k);
            // Special keys, such as back space (0x08) and clear (0x0C), carry a function code that
            // needs no glyph.
            if ((key.flags & KEY_FLAG_SPECIAL) != 0) {
                continue;
            }
            // The plain, shifted and third state: the sixth key of the German Alpha01 gives z, Z
            // and 6.
            for (const std::uint32_t state : {0u, 2u, 4u}) {
                if (key.GetCode(state) >= 0x20) {
                    shown.emplace(char16_t(key.GetCode(state)), std::string("the key set ") + keypad);
                }
            }
        }
    }
    // The characters that the accents compose.
    const std::vector<std::uint8_t> compose = ReadBytes(shipped::ProgramFile("Languages/" + language + "/Compose.key"));
    EXPECT_GE(compose.size(), 136u);
    // The entry count is a little-endian 16-bit number at byte 132. EXPECT_GE above doesn't stop
    // the function, so the size is tested again before the bytes are read.
    const std::size_t count = compose.size() >= 136 ? compose[132] | std::size_t(compose[133]) << 8 : 0;
    // Entries of 12 bytes start at byte 136, and a table shorter than its count ends the loop
    // early: 160 bytes hold entries 0 and 1, as entry 2 would need byte 161.
    for (std::size_t i = 0; i < count && 136 + 12 * i + 1 < compose.size(); ++i) {
        shown.emplace(char16_t(compose[136 + 12 * i] | compose[137 + 12 * i] << 8), std::string("Compose.key"));
    }
    return shown;
}

TEST(ShippedFontsTest, EveryCharacterOfBothLanguagesHasAGlyph)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::string missing;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        FT_Face face = nullptr;
        const std::string path = shipped::ProgramFile(std::string("Fonts/") + file);
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
        for (const std::string& language : shipped::kLanguages) {
            for (const auto& [c, where] : ShownCharacters(language)) {
                // FreeType answers 0 for a character that the face's character map doesn't hold.
                if (FT_Get_Char_Index(face, FT_ULong(c)) == 0) {
                    missing +=
                        "\n  U+" + std::to_string(unsigned(c)) + " of " + where + " (" + language + ") in " + file;
                }
            }
        }
        // The face goes before the library, because FT_Done_FreeType also destroys the faces that
        // are still open.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    EXPECT_TRUE(missing.empty()) << "characters without a glyph:" << missing;
}

TEST(ShippedFontsTest, TheLanguagesUseTheirOwnLetters)
{
    // German shows its umlauts, the sharp s and the ellipsis; both show the hyphen.
    const std::map<char16_t, std::string> german = ShownCharacters("07");
    for (const char16_t c : {u'ä', u'ö', u'ü', u'ß', u'…', u'-', u'é'}) {
        EXPECT_EQ(german.count(c), 1u) << int(c);
    }
    const std::map<char16_t, std::string> english = ShownCharacters("09");
    for (const char16_t c : {u'…', u'-'}) {
        EXPECT_EQ(english.count(c), 1u) << int(c);
    }
}

}  // namespace
