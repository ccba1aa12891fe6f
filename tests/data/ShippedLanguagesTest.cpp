// The shipped languages as compiled into the built root: both hold the same keys, every text
// used as a format carries the placeholders its user fills, and the numbers read as each
// language writes them.

#include "data/ShippedData.h"

#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Texts = std::map<std::string, WString>;

// Loads both compiled languages into maps from key to text and compares them with each other and
// with what the program expects of them. ReadAll builds a map, the fixture's SetUp fills one for
// German ("07") and one for English ("09"), and the tests only read them. Most checks gather their
// findings in a string and fail once at the end, so that one run shows all of them. The last test
// needs no language: it pins down how the placeholder finder reads a text.
Texts ReadAll(const std::string& language)
{
    CLanguageDb db;
    Texts texts;
    if (!shipped::LoadLanguage(db, "Languages/" + language + "/Cfg.lng")) {
        return texts;
    }
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        // The text is copied, because TextAt gives a view and the database ends with this
        // function.
        texts[platform::WideToUtf8(*db.KeyAt(i))] = WString(*db.TextAt(i));
    }
    return texts;
}

// Makes a list readable in a message: "%d" and "%s" become "%d %s", and an empty list becomes
// "none".
std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : " ") + part;
    }
    return text.empty() ? "none" : text;
}

// ReadAll answers a failed load with an empty map. The fatal checks turn that into a failure
// before a test body runs; otherwise the loops over the texts would find nothing to complain
// about.
class ShippedLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_german = ReadAll("07");
        m_english = ReadAll("09");
        ASSERT_FALSE(m_german.empty());
        ASSERT_FALSE(m_english.empty());
    }
    Texts m_german;
    Texts m_english;
};

TEST_F(ShippedLanguagesTest, BothLanguagesHoldTheSameKeys)
{
    std::string onlyOne;
    // Both directions are needed, as each pass finds only the keys that the second map lacks.
    for (const auto& [one, other, name] :
         {std::tuple(&m_german, &m_english, "07"), std::tuple(&m_english, &m_german, "09")}) {
        for (const auto& [key, text] : *one) {
            if (other->count(key) == 0) {
                onlyOne += "\n  " + key + " only in " + name;
            }
        }
    }
    EXPECT_TRUE(onlyOne.empty()) << "keys held by one language only:" << onlyOne;
}

TEST_F(ShippedLanguagesTest, NoTextIsEmpty)
{
    std::string empty;
    for (const Texts* texts : {&m_german, &m_english}) {
        for (const auto& [key, text] : *texts) {
            if (text.empty()) {
                empty += "\n  " + key;
            }
        }
    }
    EXPECT_TRUE(empty.empty()) << "empty texts:" << empty;
}

TEST_F(ShippedLanguagesTest, PlaceholdersAgreeBetweenTheLanguagesAndWithTheirUsers)
{
    // The texts that the program fills as formats, with what it fills in.
    const std::map<std::string, std::vector<std::string>> formats = {
        {"@MsgBox.TurnOff.Count", {"%d"}},
        {"@Keypad.Num01.Info", {"%s", "%s"}},
        {"@Keypad.Num02.Info", {"%d", "%d"}},
        {"@MsgBox.ScannerID.Title", {"%d"}},
    };
    std::string wrong;
    for (const auto& [key, text] : m_german) {
        const auto english = m_english.find(key);
        // A key that English lacks is reported by BothLanguagesHoldTheSameKeys, so it is passed
        // over here.
        if (english == m_english.end()) {
            continue;
        }
        const std::vector<std::string> de = shipped::Placeholders(text);
        const std::vector<std::string> en = shipped::Placeholders(english->second);
        const auto format = formats.find(key);
        // A text that isn't listed as a format must have no placeholders, so a stray "%d" in an
        // ordinary text is reported as well.
        const std::vector<std::string> wanted = format != formats.end() ? format->second : std::vector<std::string>();
        // Order and spelling count: "%s %d" doesn't match a wanted "%d %s", nor does "%02d" match
        // "%d". A translation can't swap the values its user fills in.
        if (de != wanted || en != wanted) {
            wrong += "\n  " + key + ": 07 has " + Joined(de) + ", 09 has " + Joined(en) + ", its user fills " +
                     Joined(wanted);
        }
    }
    // The loop above sees only keys that German holds, so a listed format that is gone would pass
    // unnoticed without this.
    for (const auto& [key, wanted] : formats) {
        if (m_german.count(key) == 0) {
            wrong += "\n  " + key + " is missing";
        }
    }
    EXPECT_TRUE(wrong.empty()) << "placeholders that do not match:" << wrong;
}

TEST_F(ShippedLanguagesTest, OnlyBoxesThatKeepLineFeedsGetTextsThatBreakLines)
{
    // A message box shows a line feed as a line break only where its caller keeps line feeds;
    // every other box shows a blank, so a line feed in its text is a line break nobody sees.
    const std::set<std::string> kept = {
        "@MsgBox.RemoveLayout.Text",
        "@MsgBox.RemoveUser.Text",
        "@MsgBox.ChangePassword.Text",
        "@MsgBox.ChangePassword.Failed",
        "@MsgBox.ScannerID.Apply1",
        "@MsgBox.ScannerID.Apply30",
        "@MsgBox.ScannerID.NotSent",
        "@MsgBox.Error.SetTime",
        "@MsgBox.Error.WriteCalibration",
        "@MsgBox.USBStick.WriteFailed",
        // The USB-stick box always keeps them.
        "@MsgBox.USBStick.Wait",
        "@MsgBox.USBStick.RemoveStick",
        "@MsgBox.USBStick.UnknownFileSystem",
        "@MsgBox.USBStick.CantRead",
        "@MsgBox.USBStick.LogIn",
    };
    std::string flattened;
    for (const auto& [texts, name] : {std::pair(&m_german, "07"), std::pair(&m_english, "09")}) {
        for (const auto& [key, text] : *texts) {
            // Texts outside "@MsgBox." may break lines freely. When a box starts to keep line
            // feeds, its key has to join the set above before its text may use them.
            if (key.starts_with("@MsgBox.") && text.find(u'\n') != WString::npos && kept.count(key) == 0) {
                flattened += "\n  " + key + " in " + name;
            }
        }
    }
    EXPECT_TRUE(flattened.empty()) << "line feeds that their boxes show as blanks:" << flattened;
}

TEST_F(ShippedLanguagesTest, EachLanguageNamesItselfAndWritesNumbersItsOwnWay)
{
    struct Case {
        const Texts* texts;
        const char16_t* name;
        const char16_t* dot;
        const char16_t* point;
    };
    // The two marks are swapped between the languages, so a number text copied from one to the
    // other fails here.
    for (const Case& c : {Case{&m_german, u"Deutsch", u".", u","}, Case{&m_english, u"English", u",", u"."}}) {
        SCOPED_TRACE(platform::WideToUtf8(c.name));
        // at throws when the key is missing, which the test framework reports as a failure of this
        // test.
        EXPECT_EQ(c.texts->at("Global.Name"), c.name);
        EXPECT_FALSE(c.texts->at("Global.Version").empty());
        EXPECT_EQ(c.texts->at("@Text.DecimalDot"), c.dot);
        EXPECT_EQ(c.texts->at("@Text.DecimalPoint"), c.point);
    }
}

TEST(ShippedPlaceholdersTest, FindsConversionsOnly)
{
    using shipped::Placeholders;
    EXPECT_EQ(Placeholders(u"%d of %s"), (std::vector<std::string>{"%d", "%s"}));
    // Flags and width stay part of the placeholder, which lets the comparison between languages
    // notice a changed number format.
    EXPECT_EQ(Placeholders(u"%02d.%04d"), (std::vector<std::string>{"%02d", "%04d"}));
    // Neither the escaped "%%" nor a percent sign at the end of the text takes a value, so neither
    // counts.
    EXPECT_TRUE(Placeholders(u"100%% done, 5 %").empty());
    EXPECT_TRUE(Placeholders(u"%").empty());
}

}  // namespace
