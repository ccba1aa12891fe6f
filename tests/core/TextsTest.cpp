/*
 * Checks text lookup, language loading, keypad codes and accent composition against small files
 * built in memory or in a temporary root. The lookup functions take no resources argument and read
 * whichever ones are current, so each test that sets them also puts them back or clears them. The
 * keypad and composition tests hand their bytes directly to the object under test.
 */
#include "core/texts/Texts.h"

#include <gtest/gtest.h>

#include "core/TextFixtures.h"
#include "core/texts/CKeyTranslation.h"
#include "core/texts/CKeypadLayout.h"
#include "core/texts/CTextResources.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FixedPoint.h"
#include "support/TempRoot.h"

namespace {

TEST(Texts, LookupFlattenAndMissingKeys)
{
    CCurrentTexts current({{u"@A.Two", u"first\nsecond"}, {u"@A.One", u"one"}});
    struct Case {
        WString input, getText, lookupText;
    };
    // Input beginning with "@" is looked up, and other input is returned as text. GetText turns
    // line feeds into spaces, while LookupText keeps them.
    const Case cases[] = {
        {u"@A.Two", u"first second", u"first\nsecond"},
        {u"@A.One", u"one", u"one"},
        {u"@a.one", u"", u""},    // keys are case-sensitive
        {u"@Missing", u"", u""},  // a missing key is never shown as itself
        {u"plain\ntext", u"plain text", u"plain\ntext"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetText(c.input), c.getText);
        EXPECT_EQ(LookupText(c.input), c.lookupText);
    }
    EXPECT_EQ(FlattenText(u"a\nb\n"), u"a b ");
    EXPECT_EQ(CopyText(u"a\nb"), u"a\nb");
    EXPECT_TRUE(IsLanguageLoaded());
}

TEST(Texts, WithoutDatabaseKeysGiveEmptyTexts)
{
    // Saved by hand because the cases here, no resources at all and resources without a database,
    // are not ones that CCurrentTexts sets up.
    CTextResources* previous = CTextResources::Current();
    CTextResources::SetCurrent(nullptr);
    EXPECT_EQ(GetText(u"@A.One"), u"");
    EXPECT_EQ(GetText(u"as\nis"), u"as is");
    EXPECT_FALSE(IsLanguageLoaded());
    CTextResources empty;
    CTextResources::SetCurrent(&empty);
    EXPECT_EQ(GetText(u"@A.One"), u"");
    EXPECT_FALSE(IsLanguageLoaded());
    // Restored before "empty" goes out of scope, or the current pointer would refer to a destroyed
    // object.
    CTextResources::SetCurrent(previous);
}

TEST(Texts, DecimalCharactersFallBackWhenEmpty)
{
    {
        // The inner block ends before the next set is made current, so the two objects do not
        // overlap.
        CCurrentTexts current({{u"@Text.DecimalPoint", u","}, {u"@Text.DecimalDot", u"."}});
        EXPECT_EQ(current.Texts().DecimalPoint(), u',');
        EXPECT_EQ(current.Texts().DecimalDot(), u'.');
        EXPECT_EQ(FormatFixedPoint(1234, 2), u"12,34");
    }
    CCurrentTexts current({{u"@Text.DecimalPoint", u""}, {u"@Text.DecimalDot", u""}});
    // The stored value stays 0 for an empty text, and the fallback is applied when DecimalPoint is
    // read. FormatFixedPoint uses the same fallback: 1234 with two decimals becomes "12.34".
    EXPECT_EQ(current.Texts().StoredDecimalPoint(), 0);
    EXPECT_EQ(current.Texts().DecimalPoint(), u'.');
    EXPECT_EQ(current.Texts().DecimalDot(), u',');
    EXPECT_EQ(FormatFixedPoint(1234, 2), u"12.34");
}

TEST(TextResources, SelectLanguageLoadsOnceFromItsFolder)
{
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    CFolderTable::Instance().Clear();
    CFolderTable::Instance().SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
    const Bytes image = BuildLanguageImage({{u"@Text.DecimalPoint", u","}, {u"@Greeting", u"Hallo"}});
    ASSERT_TRUE(
        root.MakeFile(u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.lng", std::string(image.begin(), image.end())));

    CTextResources texts;
    CTextResources::SetCurrent(&texts);
    // The folder name is the language number as two hexadecimal digits: 7 gives "07" and 0x1A
    // gives "1A". The folder table must be set first because the path is built from it.
    EXPECT_TRUE(texts.SelectLanguage(7));
    EXPECT_EQ(texts.LanguageName(), u"07");
    EXPECT_EQ(BuildFolderPath(Folder::Language), u"\\NandFlash\\Brindlewick\\Languages\\07\\");
    EXPECT_EQ(GetText(u"@Greeting"), u"Hallo");
    EXPECT_EQ(texts.DecimalPoint(), u',');

    // The second choice of the same language reads nothing: a changed file is not seen.
    const Bytes other = BuildLanguageImage({{u"@Greeting", u"Hello"}});
    ASSERT_TRUE(
        root.MakeFile(u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.lng", std::string(other.begin(), other.end())));
    EXPECT_TRUE(texts.SelectLanguage(7));
    EXPECT_EQ(GetText(u"@Greeting"), u"Hallo");

    // A language without files gives empty texts and the default decimal point.
    EXPECT_FALSE(texts.SelectLanguage(0x1A));
    // The failed choice still takes effect: the name changes and the texts of language 07 are
    // gone.
    EXPECT_EQ(texts.LanguageName(), u"1A");
    EXPECT_EQ(GetText(u"@Greeting"), u"");
    EXPECT_EQ(texts.DecimalPoint(), u'.');
    // Cleared while "texts" still exists, since the current pointer does not own it.
    CTextResources::SetCurrent(nullptr);
    CFolderTable::Instance().Clear();
}

TEST(KeypadLayout, ReadsKeyRecordsAndAnswersCodes)
{
    CKeypadLayout layout;
    layout.SetData(BuildKeyFile({
        {0, 0, 40, 40, 0, 0x07, u'a', u'A', u'@'},  // three codes
        {40, 0, 80, 40, 0x02, 0x08, 0, 0, 0},       // shift key
        {80, 0, 120, 40, 0, 0x01, u'1', 0, 0},      // plain only
        {120, 0, 160, 40, 0, 0x41, u'x', 0, 0},     // always disabled
        {160, 0, 200, 40, 0, 0x11, u'y', 0, 0},     // gives no code
    }));
    ASSERT_EQ(layout.KeyCount(), 5);
    const CKeypadKey first = layout.Key(0);
    EXPECT_EQ(first.right, 40);
    struct Case {
        int key;
        std::uint32_t state;
        std::uint16_t code;
        bool disabled;
    };
    // State bits 2 and 8 each select the second code, alone or together as 10, and bit 4 selects
    // the third. State 6 combines 2 and 4, for which the first key has no code, so it is disabled.
    // A code of 0 does not by itself mean disabled: the shift key and the last key give 0 and stay
    // enabled.
    const Case cases[] = {
        {0, 0, u'a', false}, {0, 2, u'A', false}, {0, 8, u'A', false}, {0, 10, u'A', false},
        {0, 4, u'@', false}, {0, 6, 0, true},     {1, 0, 0, false},    {1, 4, 0, false},
        {2, 0, u'1', false}, {2, 2, 0, true},     {3, 0, 0, true},     {4, 0, 0, false},
    };
    for (const Case& c : cases) {
        const CKeypadKey key = layout.Key(c.key);
        EXPECT_EQ(key.GetCode(c.state), c.code) << c.key << " state " << c.state;
        EXPECT_EQ(key.IsDisabled(c.state), c.disabled) << c.key << " state " << c.state;
    }
    // Five keys have the indexes 0 to 4, so 5 is past the end and gives a key with no flags.
    EXPECT_EQ(layout.Key(5).flags, 0u);

    // A count larger than the records present reads only the complete records.
    Bytes truncated = BuildKeyFile({{0, 0, 1, 1, 0, 1, u'a', 0, 0}, {0, 0, 1, 1, 0, 1, u'b', 0, 0}});
    // Two records take 4 + 64 = 68 bytes. Cutting one leaves the second with 31 of its 32, while
    // the count in the file still says 2.
    truncated.resize(truncated.size() - 1);
    layout.SetData(truncated);
    EXPECT_EQ(layout.KeyCount(), 1);
    layout.Free();
    EXPECT_EQ(layout.KeyCount(), 0);
}

TEST(KeyTranslation, ComposesAccentedCharacters)
{
    constexpr WChar kAcute = 0x00B4;
    constexpr WChar kCircumflex = 0x005E;  // sorts before the acute accent
    CKeyTranslation translation;
    // Feed returns 1 when the pending text is ready to be typed and 0 while it waits for another
    // key.
    EXPECT_EQ(translation.Feed(u'a'), 1);  // no composition file: every key as it comes
    EXPECT_EQ(translation.PendingText(), u"a");

    // The compositions are listed out of order on purpose of no reader: BuildCompositionFile sorts
    // them by sequence.
    translation.SetData(BuildCompositionFile({kCircumflex, kAcute}, {{u'\u00E1', WString{kAcute, u'a'}},
                                                                     {u'\u00E2', WString{kCircumflex, u'a'}},
                                                                     {u'\u1EA5', WString{kCircumflex, kAcute, u'a'}}}));
    translation.ClearPending();

    EXPECT_EQ(translation.Feed(u'x'), 1);  // a letter with no modifier pending
    EXPECT_EQ(translation.PendingText(), u"x");

    // Accent 2 then accent 1 then a letter looks up accent 1, accent 2, letter.
    EXPECT_EQ(translation.Feed(kAcute), 0);
    EXPECT_EQ(translation.Feed(kCircumflex), 0);
    // The pending accents are held in sorted order, not in the order typed, so both typing orders
    // can find the one stored sequence.
    EXPECT_EQ(translation.PendingText(), (WString{kCircumflex, kAcute}));
    EXPECT_EQ(translation.Feed(u'a'), 1);
    EXPECT_EQ(translation.PendingText(), u"\u1EA5");

    // The finished character is still pending here, and the next key starts a new text instead of
    // being added to it.
    EXPECT_EQ(translation.Feed(kAcute), 0);
    EXPECT_EQ(translation.Feed(u'a'), 1);
    EXPECT_EQ(translation.PendingText(), u"\u00E1");

    // No composition for the sequence: the modifier and the key are typed as they are.
    EXPECT_EQ(translation.Feed(kAcute), 0);
    // The result is still 1, but the text now holds two characters, so a caller cannot assume one
    // character for each finished input.
    EXPECT_EQ(translation.Feed(u'q'), 1);
    EXPECT_EQ(translation.PendingText(), (WString{kAcute, u'q'}));
    translation.ClearPending();
    EXPECT_FALSE(translation.IsPending());
    EXPECT_EQ(translation.PendingText(), u"");
}

}  // namespace
