// The shipped keypads of both languages as the language texts load them from the built root:
// six key sets with their keys, each language's letters and decimal separator, and the accents
// composed with the letter typed after them.

#include "core/texts/CTextResources.h"
#include "foundation/util/CFolderTable.h"
#include "support/ShippedRoot.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kAlpha01 = 0, kAlpha02 = 1, kAlphaPath = 3, kNum01 = 4, kNum02 = 5;

// The first key whose plain code is `code` (a function key's code for function keys).
std::optional<CKeypadKey> FindKey(const CKeypadLayout& layout, char16_t code)
{
    for (int i = 0; i < layout.KeyCount(); ++i) {
        if (layout.Key(i).plainCode == code) {
            return layout.Key(i);
        }
    }
    return std::nullopt;
}

class ShippedKeypadsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.Complete()) << m_root.Problem();
        CFolderTable::Instance().SetProgramFolder(u"\\NandFlash\\Brindlewick\\", u"\\NandFlash\\");
        CFolderTable::Instance().SetThemeName(u"Metal");
        ASSERT_TRUE(m_texts.SelectLanguage(GetParam()));
    }
    void TearDown() override { CFolderTable::Instance().Clear(); }
    bool German() const { return GetParam() == 7; }

    ShippedRoot m_root;
    CTextResources m_texts;
};

TEST_P(ShippedKeypadsTest, EveryKeypadHasKeysWithBackSpaceAndClear)
{
    for (int layout = 0; layout < kKeypadLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        const CKeypadLayout& keys = m_texts.KeypadLayout(layout);
        EXPECT_GE(keys.KeyCount(), 13);  // the smallest, Num02
        for (const char16_t function : {u'\x08', u'\x0C'}) {
            const std::optional<CKeypadKey> key = FindKey(keys, function);
            ASSERT_TRUE(key.has_value()) << int(function);
            EXPECT_NE(key->flags & KEY_FLAG_SPECIAL, 0u);
            EXPECT_FALSE(key->IsDisabled(0));
        }
    }
}

TEST_P(ShippedKeypadsTest, LettersFollowTheLanguagesOrderInEveryShiftState)
{
    const CKeypadLayout& letters = m_texts.KeypadLayout(kAlpha01);
    // The sixth key of the top row: QWERTZ or QWERTY; shifted it is the capital, in the third
    // state the digit 6.
    const CKeypadKey sixth = letters.Key(5);
    EXPECT_EQ(sixth.GetCode(0), German() ? u'z' : u'y');
    EXPECT_EQ(sixth.GetCode(2), German() ? u'Z' : u'Y');
    EXPECT_EQ(sixth.GetCode(8), German() ? u'Z' : u'Y');  // caps lock
    EXPECT_EQ(sixth.GetCode(4), u'6');
    for (const char16_t umlaut : {u'ä', u'ö', u'ü', u'ß'}) {
        EXPECT_EQ(FindKey(letters, umlaut).has_value(), German()) << int(umlaut);
    }
    for (const char16_t accent : {u'´', u'`', u'^', u'¨', u'~'}) {
        EXPECT_TRUE(FindKey(letters, accent).has_value()) << int(accent);
    }
    const CKeypadLayout& path = m_texts.KeypadLayout(kAlphaPath);
    EXPECT_TRUE(FindKey(path, u'\\').has_value());
    EXPECT_TRUE(FindKey(path, u'.').has_value());
}

// The scanner's name is typed on Alpha02: every letter in both cases, the digits and the blank.
TEST_P(ShippedKeypadsTest, TheNameKeypadTypesLettersOfBothCasesDigitsAndBlanks)
{
    const CKeypadLayout& name = m_texts.KeypadLayout(kAlpha02);
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const std::optional<CKeypadKey> key = FindKey(name, letter);
        ASSERT_TRUE(key.has_value()) << char(letter);
        EXPECT_EQ(key->GetCode(2), letter - u'a' + u'A') << char(letter);
    }
    for (const char16_t c : u"0123456789 -.") {
        if (c != 0) {
            EXPECT_TRUE(FindKey(name, c).has_value()) << char(c);
        }
    }
}

TEST_P(ShippedKeypadsTest, TheNumberKeypadsTypeTheLanguagesDecimalSeparator)
{
    const char16_t separator = m_texts.DecimalPoint();
    EXPECT_EQ(separator, German() ? u',' : u'.');
    EXPECT_TRUE(FindKey(m_texts.KeypadLayout(kNum01), separator).has_value());
    EXPECT_FALSE(FindKey(m_texts.KeypadLayout(kNum02), separator).has_value());
    for (const int layout : {kNum01, kNum02}) {
        for (const char16_t c : u"0123456789-") {
            if (c != 0) {
                EXPECT_TRUE(FindKey(m_texts.KeypadLayout(layout), c).has_value()) << layout << " " << char(c);
            }
        }
    }
}

TEST_P(ShippedKeypadsTest, AnAccentBeforeALetterComposesIt)
{
    CKeyTranslation& compose = m_texts.KeyTranslation();
    EXPECT_EQ(compose.Feed(u'´'), 0);
    EXPECT_EQ(compose.Feed(u'e'), 1);
    EXPECT_EQ(compose.PendingText(), u"é");
    compose.ClearPending();
    EXPECT_EQ(compose.Feed(u'~'), 0);
    EXPECT_EQ(compose.Feed(u'n'), 1);
    EXPECT_EQ(compose.PendingText(), u"ñ");
    compose.ClearPending();
    // No composition: the accent and the key as typed.
    EXPECT_EQ(compose.Feed(u'^'), 0);
    EXPECT_EQ(compose.Feed(u'x'), 1);
    EXPECT_EQ(compose.PendingText(), u"^x");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedKeypadsTest, ::testing::Values(7, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 7 ? "German" : "English";
                         });

}  // namespace
