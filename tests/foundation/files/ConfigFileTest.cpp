/*
 * Checks how CConfigFile cuts text into key and value pairs, answers typed getters from them,
 * takes changes and writes the pairs back to disk. The first tests feed text straight in through
 * Parsed and look at the pairs or at BuildText; the later ones work on files under a temporary
 * root and compare the bytes on disk. Pairs stay sorted without regard to letter case, and equal
 * keys keep the order in which they came. The changed flag ties the setters to Save: a setter that
 * alters a value raises it, and Save writes nothing while it is down.
 */
#include "foundation/files/CConfigFile.h"
#include "foundation/files/CConfigKey.h"
#include "platform/fs/FaultInjection.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each side starts at -1, so a test can tell a side that GetRect stored from one that it left
// alone.
struct Rect {
    std::int32_t left = -1, top = -1, right = -1, bottom = -1;
};

// The text goes in through AddLines alone, without a path or a Load, and this leaves the changed
// flag down. The flavor matters for a line that begins with "=".
CConfigFile Parsed(const WString& text, ProgramFlavor flavor = ProgramFlavor::Main)
{
    CConfigFile file(flavor);
    file.AddLines(text);
    return file;
}

TEST(ConfigFileTest, LinesGiveTrimmedSortedPairs)
{
    const CConfigFile file = Parsed(u"  Zeta = last value  // comment\r\n"
                                    u"// a whole comment line\r\n"
                                    u"\t\r\n"
                                    u"Empty=\n"
                                    u"NoEquals\r"
                                    u"Two=a=b\r\n"
                                    u"url = http://host/x\r\n"
                                    u"alpha=1\r\n"
                                    u"   // indented comment\r\n"
                                    u"Alpha=2\r\n");
    // "alpha" stands before "Alpha" because it came first in the text; the sort treats the two as
    // equal. A line without "=" becomes a key with an empty value, just as "Empty=" does.
    const std::vector<std::pair<WString, WString>> expected = {
        {u"alpha", u"1"}, {u"Alpha", u"2"},   {u"Empty", u""},          {u"NoEquals", u""},
        {u"Two", u"a=b"}, {u"url", u"http:"}, {u"Zeta", u"last value"},
    };
    // Ends the test on a wrong count, since the loop below indexes Pairs() up to the expected
    // size.
    ASSERT_EQ(file.Pairs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file.Pairs()[i].key, expected[i].first) << i;
        EXPECT_EQ(file.Pairs()[i].value, expected[i].second) << i;
    }
    EXPECT_FALSE(file.IsChanged());
    // The first of equal keys answers, without regard to case.
    EXPECT_EQ(file.GetTextDefault(u"ALPHA", u"none"), u"1");
    EXPECT_EQ(file.GetTextDefault(u"zeta", u"none"), u"last value");
    EXPECT_EQ(file.GetTextDefault(u"Missing", u"none"), u"none");
}

TEST(ConfigFileTest, LineBeginningWithEqualsDependsOnTheBuild)
{
    // The main program's build takes a leading "=" as part of the key, so the whole line is the
    // key and the value is empty. The Updater's build splits there and gets an empty key.
    const CConfigFile main = Parsed(u"= value\r\n");
    ASSERT_EQ(main.Pairs().size(), 1u);
    EXPECT_EQ(main.Pairs()[0].key, u"= value");
    EXPECT_EQ(main.Pairs()[0].value, u"");
    const CConfigFile updater = Parsed(u"= value\r\n", ProgramFlavor::Updater);
    ASSERT_EQ(updater.Pairs().size(), 1u);
    EXPECT_EQ(updater.Pairs()[0].key, u"");
    EXPECT_EQ(updater.Pairs()[0].value, u"value");
}

TEST(ConfigFileTest, NumberGetters)
{
    // A number is read from the start of the value up to the first character that doesn't fit, so
    // "12abc" gives 12. "- 3" fails because no digit follows the sign directly, and 99999999999
    // fails because it is beyond the 32-bit maximum of 2147483647.
    const CConfigFile file = Parsed(u"Plain=42\nSigned= -17\nTrailing=12abc\nLetters=abc\nEmpty=\n"
                                    u"Plus=+5\nHuge=99999999999\nSpaceSign=- 3\n");
    struct Case {
        const char16_t* key;
        bool intOk;
        std::int32_t intValue;      // GetInt's output (starting from -1)
        std::int32_t defaultValue;  // GetIntDefault(key, 777)
    };
    // GetIntDefault uses its default for a missing key only. A key that is there but holds no
    // readable number gives 0, so "Letters" yields 0 where "Missing" yields 777.
    const Case cases[] = {
        {u"Plain", true, 42, 42},   {u"Signed", true, -17, -17},  {u"Trailing", true, 12, 12},
        {u"Letters", false, -1, 0}, {u"Empty", false, -1, 0},     {u"Plus", true, 5, 5},
        {u"Huge", false, -1, 0},    {u"SpaceSign", false, -1, 0}, {u"Missing", false, -1, 777},
    };
    for (const Case& c : cases) {
        // Set afresh for each case: after a failed GetInt it must still be -1.
        std::int32_t value = -1;
        EXPECT_EQ(file.GetInt(c.key, value), c.intOk) << WString(c.key).size();
        EXPECT_EQ(value, c.intValue);
        EXPECT_EQ(file.GetIntDefault(c.key, 777), c.defaultValue);
    }
    EXPECT_EQ(file.GetIntValue(u"Missing"), 0);
}

TEST(ConfigFileTest, RectangleGetterStoresWhatItRead)
{
    // The sides are read from left to right and stored as they come, so a failure can leave a
    // half-filled rectangle: "Three" stores 10, 20 and 30, keeps -1 for the bottom and returns
    // false. A blank after a comma is skipped, but one before a comma stops the reading, which is
    // why "BadComma" stores just the 1. Numbers after the fourth are ignored.
    const CConfigFile file = Parsed(u"Four=1,2,3,4\nThree=10,20,30\nSpaced= 5, 6, 7, 8\nBadComma=1 ,2,3,4\n"
                                    u"Tail=1,2,3,4,5\n");
    struct Case {
        const char16_t* key;
        bool ok;
        Rect rect;
    };
    const Case cases[] = {
        {u"Four", true, {1, 2, 3, 4}},   {u"Three", false, {10, 20, 30, -1}},
        {u"Spaced", true, {5, 6, 7, 8}}, {u"BadComma", false, {1, -1, -1, -1}},
        {u"Tail", true, {1, 2, 3, 4}},   {u"Missing", false, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        Rect rect;
        EXPECT_EQ(file.GetRect(c.key, rect), c.ok);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
}

TEST(ConfigFileTest, MultiByteGetterStaysInsideTheBuffer)
{
    const CConfigFile file = Parsed(u"Host=M\u00fcnchen-Gateway-01\n");
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    // The size counts the closing zero: 6 leaves room for five characters, "Münch", and the zero
    // lands in buffer[5]. A value that is cut short still returns true, so the result doesn't tell
    // the caller about the cut.
    EXPECT_TRUE(file.GetMultiByte(u"host", buffer, 6));
    EXPECT_STREQ(buffer, "M\xfcnch");
    // The first byte behind the given size keeps its filling, which shows that the getter stopped
    // at 6 although the array has 8.
    EXPECT_EQ(buffer[6], 'x');
    char whole[32];
    EXPECT_TRUE(file.GetMultiByte(u"Host", whole, sizeof(whole)));
    EXPECT_STREQ(whole, "M\xfcnchen-Gateway-01");
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_FALSE(file.GetMultiByte(u"Missing", buffer, sizeof(buffer)));
    EXPECT_EQ(buffer[0], 'x');
}

TEST(ConfigFileTest, SettersMarkChangesOnly)
{
    // A setter compares the trimmed new text with the stored one, ignoring letter case, and
    // touches neither value nor flag when they agree. A change of case alone can therefore not be
    // stored this way.
    CConfigFile file = Parsed(u"Name=Scanner\nCount=3\n");
    file.SetText(u"Name", u"  SCANNER ");  // letter case alone is no change
    EXPECT_FALSE(file.IsChanged());
    EXPECT_EQ(file.GetTextDefault(u"Name", u""), u"Scanner");
    file.SetInt(u"count", 3);
    EXPECT_FALSE(file.IsChanged());
    file.SetInt(u"Count", -4);
    EXPECT_TRUE(file.IsChanged());
    EXPECT_EQ(file.GetTextDefault(u"Count", u""), u"-4");
    // Key and value are both trimmed, and the new pair goes to its sorted place instead of the
    // end.
    file.SetText(u" Added ", u" text ");
    EXPECT_EQ(file.Pairs()[0].key, u"Added");
    EXPECT_EQ(file.Pairs()[0].value, u"text");
    EXPECT_EQ(file.BuildText(), u"Added=text\r\nCount=-4\r\nName=Scanner\r\n");

    EXPECT_TRUE(file.HasKey(u"NAME"));
    EXPECT_TRUE(file.RemoveKey(u"name"));
    EXPECT_FALSE(file.HasKey(u"Name"));
    EXPECT_FALSE(file.RemoveKey(u"Name"));
}

TEST(ConfigFileTest, DuplicateKeysUseTheFirstAndKeepAll)
{
    CConfigFile file = Parsed(u"Key=one\nkey=two\nKEY=three\n");
    // With several equal keys a setter changes the first one, which is also the one that the
    // getters answer from.
    file.SetText(u"Key", u"changed");
    EXPECT_EQ(file.BuildText(), u"Key=changed\r\nkey=two\r\nKEY=three\r\n");
    // A new pair among equal keys goes behind them.
    file.AddLines(u"kEy=four\n");
    EXPECT_EQ(file.Pairs().back().value, u"four");
    // One call removes one pair. The second of the equal keys then moves up, so a caller that
    // wants the name gone has to repeat the call until it returns false.
    EXPECT_TRUE(file.RemoveKey(u"KEY"));
    EXPECT_EQ(file.BuildText(), u"key=two\r\nKEY=three\r\nkEy=four\r\n");
}

TEST(ConfigFileTest, KeysComposeFromPrefixes)
{
    const CConfigFile file = Parsed(u"Language.07.Name=Deutsch\nLanguage.07.Flags.Index=3\n"
                                    u"Layout.Box.Rect=0,0,640,480\n");
    CConfigKey root(file);
    root.Set(u"Language");
    // A child's prefix is the parent's with the formatted part behind it: ".%02X" with 7 gives
    // "Language.07", and ".Name" then finds "Language.07.Name". The dots belong to the parts; none
    // is put in between them.
    const CConfigKey language = root.ChildFormat(u".%02X", 7);
    WString name;
    EXPECT_TRUE(language.GetText(u".Name", name));
    EXPECT_EQ(name, u"Deutsch");
    std::int32_t index = 0;
    EXPECT_TRUE(language.GetInt(u".Flags.Index", index));
    EXPECT_EQ(index, 3);
    // The parent stays usable after its child was made.
    EXPECT_FALSE(root.GetText(u".Name", name));
    // Set replaces the prefix rather than adding to it, so the next child looks under
    // "Layout.Box".
    root.Set(u"Layout");
    Rect rect;
    EXPECT_TRUE(root.Child(u".Box").GetRect(u".Rect", rect));
    EXPECT_EQ(rect.right, 640);
    // A failed format, and a key beyond 127 characters, find nothing.
    EXPECT_FALSE(root.ChildFormat(u".%s", 7).GetText(u"", name));
    EXPECT_FALSE(root.Child(WString(130, u'x')).GetText(u".Rect", name));
}

}  // namespace

namespace {

const WString kPath = u"\\NandFlash\\Brindlewick\\Settings.txt";

// UTF-16LE with the mark, as Save writes it.
std::string Utf16File(const WString& text)
{
    // Each code unit is written low byte first: "ü", 0x00FC, becomes FC 00. The file bytes are
    // built by hand here so that the expected result doesn't depend on the encoder that Save uses.
    std::string out = "\xFF\xFE";
    for (const WChar c : text) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

// TempRootTest supplies m_root, through which the tests make and read files. The tests behind the
// end of this unnamed namespace can still use the class, as its names stay visible in the rest of
// the file.
class ConfigFileFilesTest : public TempRootTest {};

TEST_F(ConfigFileFilesTest, GoldenFileLoadsAndSavesSortedUtf16)
{
    // UTF-8 with its mark: blanks, comments, "=" at the end, no "=", two "=".
    const std::string source = "\xEF\xBB\xBF// Settings\r\n"
                               "  udphostip = 127.0.0.2   // development peer\r\n"
                               "\r\n"
                               "Name=Gr\xC3\xBC\xC3\x9F Gott\n"
                               "Trailing=\r\n"
                               "Flag\r\n"
                               "Formula=a=b\r\n"
                               "Box=1,2,3,4\r\n";
    ASSERT_TRUE(m_root.MakeFile(kPath, source));
    CConfigFile file;
    ASSERT_TRUE(file.Load(kPath));
    EXPECT_EQ(file.GetTextDefault(u"UdpHostIp", u""), u"127.0.0.2");
    EXPECT_EQ(file.GetTextDefault(u"Name", u""), u"Gr\u00fc\u00df Gott");
    WString text = u"untouched";
    EXPECT_TRUE(file.GetText(u"Trailing", text));
    EXPECT_EQ(text, u"");
    EXPECT_TRUE(file.HasKey(u"flag"));
    EXPECT_EQ(file.GetTextDefault(u"Formula", u""), u"a=b");
    Rect box;
    EXPECT_TRUE(file.GetRect(u"Box", box));
    EXPECT_EQ(box.bottom, 4);

    // No change: nothing is written, not even to a new path.
    ASSERT_TRUE(file.Save(u"\\Temp\\other.txt"));
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\other.txt"));
    // Save takes over the new path even when it writes nothing. The next Save therefore names
    // kPath again; without it the file would go to "\Temp\other.txt".
    EXPECT_EQ(file.Path(), u"\\Temp\\other.txt");

    file.SetInt(u"Count", 12);
    ASSERT_TRUE(file.Save(kPath));
    EXPECT_FALSE(file.IsChanged());
    // Saving normalizes the file: comments and blank lines are gone, "Flag" has gained its "=",
    // and the pairs are sorted. Keys keep the spelling of the source, hence "udphostip" although
    // it was looked up as "UdpHostIp".
    const std::string expected = Utf16File(u"Box=1,2,3,4\r\nCount=12\r\nFlag=\r\nFormula=a=b\r\n"
                                           u"Name=Gr\u00fc\u00df Gott\r\nTrailing=\r\nudphostip=127.0.0.2\r\n");
    EXPECT_EQ(m_root.ReadFile(kPath), expected);

    // The Updater's build reads it, and writes the same bytes after HasKey and RemoveKey.
    CConfigFile updater(kPath, ProgramFlavor::Updater);
    ASSERT_FALSE(updater.Pairs().empty());
    EXPECT_TRUE(updater.HasKey(u"COUNT"));
    EXPECT_TRUE(updater.RemoveKey(u"Count"));
    EXPECT_FALSE(updater.RemoveKey(u"Count"));
    // The pair returns to the same sorted place with the same text, so the bytes match the earlier
    // file. The removal has already raised the changed flag, without which this Save would write
    // nothing.
    updater.SetInt(u"Count", 12);
    ASSERT_TRUE(updater.Save());
    EXPECT_EQ(m_root.ReadFile(kPath), expected);
    CConfigFile again;
    ASSERT_TRUE(again.Load(kPath));
    EXPECT_EQ(again.BuildText(), file.BuildText());
}

TEST_F(ConfigFileFilesTest, MissingOrEmptyFileKeepsThePathForALaterSave)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\blank.txt", "\r\n\r\n  \r\n"));
    CConfigFile blank;
    EXPECT_TRUE(blank.Load(u"\\Temp\\blank.txt"));  // text, but no pairs
    EXPECT_TRUE(blank.Pairs().empty());

    CConfigFile file;
    // Load returns false for a missing file but remembers the path, so the Save without an
    // argument below creates it.
    EXPECT_FALSE(file.Load(u"\\Temp\\new.txt"));
    EXPECT_TRUE(file.Pairs().empty());
    file.SetText(u"Key", u"Value");
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\new.txt"), Utf16File(u"Key=Value\r\n"));
}

TEST_F(ConfigFileFilesTest, FailedSaveKeepsTheOldFileAndTheChangedFlag)
{
    ASSERT_TRUE(m_root.MakeFile(kPath, "Key=old\r\n"));
    CConfigFile file;
    ASSERT_TRUE(file.Load(kPath));
    file.SetText(u"Key", u"new");
    // A power cut before the rename: the write of the temporary file is lost.
    for (const platform::FsStep failing :
         {platform::FsStep::Write, platform::FsStep::Flush, platform::FsStep::Rename}) {
        // One step fails in each round and the others go through, so each stage of the save is
        // tested by itself.
        platform::SetFsFaultHook([failing](platform::FsStep step, WStringView) {
            return step == failing ? platform::FsFault::Fail() : platform::FsFault::Proceed();
        });
        EXPECT_FALSE(file.Save());
        // The hook is taken out before the checks, so that reading the file back and the last Save
        // run without a fault.
        platform::SetFsFaultHook({});
        // The flag has to survive a failed save: if it were cleared, the retry would find nothing
        // to write and the new value would be lost.
        EXPECT_TRUE(file.IsChanged());
        EXPECT_EQ(m_root.ReadFile(kPath), std::string("Key=old\r\n"));
    }
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(m_root.ReadFile(kPath), Utf16File(u"Key=new\r\n"));
}

}  // namespace

TEST_F(ConfigFileFilesTest, AValueReadAsWrittenKeepsADoubleSlash)
{
    const WString path = u"\\NandFlash\\Settings.txt";
    ASSERT_TRUE(m_root.MakeFile(
        path, "// a comment line\r\nOther = 1\r\n  user.password = $argon2id$a//b/c  \r\nUser.Password=second\r\n"));
    CConfigFile file;
    ASSERT_TRUE(file.Load(path));
    // Here the "//" within the value is kept by the normal Load too, and the first of the two
    // equal keys answers.
    EXPECT_EQ(file.GetTextDefault(u"User.Password", u""), u"$argon2id$a//b/c");
    WString value;
    // This static call reads the value straight from the file, without a loaded object. It follows
    // the same rules for letter case, outer blanks and equal keys, and on failure leaves the
    // output as it was.
    EXPECT_TRUE(CConfigFile::ReadValueAsWritten(path, u"User.Password", value));
    EXPECT_EQ(value, u"$argon2id$a//b/c");
    EXPECT_FALSE(CConfigFile::ReadValueAsWritten(path, u"Missing", value));
    EXPECT_FALSE(CConfigFile::ReadValueAsWritten(u"\\NandFlash\\None.txt", u"User.Password", value));
    EXPECT_EQ(value, u"$argon2id$a//b/c");
}

// A hash string's base64 may hold "//": a file read, changed elsewhere and saved again (as the
// Updater's settings command does with the installation's settings) keeps it whole, while any
// other value keeps its comment rule.
TEST_F(ConfigFileFilesTest, AHashValueSurvivesAReadAndSaveWhole)
{
    const WString path = u"\\NandFlash\\Settings.txt";
    // The second and third lines show the limits of the exception: "$argon" alone doesn't make a
    // value a hash, so "Note" is cut at its comment, and the saved file no longer holds the part
    // that was cut.
    ASSERT_TRUE(m_root.MakeFile(path, "User.Administrator.Password = $argon2id$v=19$m=65536,t=2,p=1$ab//cd$ef//gh\r\n"
                                      "Note = $argon // not a hash\r\n"
                                      "Url = http://host\r\n"));
    CConfigFile file;
    ASSERT_TRUE(file.Load(path));
    // Some change is needed here, because Save would otherwise leave the file alone and the second
    // Load would prove nothing about writing.
    file.SetText(u"Theme.Name", u"Metal");
    ASSERT_TRUE(file.Save());
    ASSERT_TRUE(file.Load(path));
    EXPECT_EQ(file.GetTextDefault(u"User.Administrator.Password", u""),
              u"$argon2id$v=19$m=65536,t=2,p=1$ab//cd$ef//gh");
    EXPECT_EQ(file.GetTextDefault(u"Note", u""), u"$argon");
    EXPECT_EQ(file.GetTextDefault(u"Url", u""), u"http:");
    EXPECT_EQ(file.GetTextDefault(u"Theme.Name", u""), u"Metal");
}
