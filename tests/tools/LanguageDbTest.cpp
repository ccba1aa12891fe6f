// The language database, read from databases that langc built from small sources; and the load
// checks against damaged and truncated files.

#include "foundation/files/CLanguageDb.h"
#include "foundation/util/CFolderTable.h"
#include "support/TempRoot.h"
#include "tests/tools/DataCompilers.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

// Compiles small text sources into database images and puts CLanguageDb through exact lookup, key
// order, prefix search, loading by folder and the refusal of damaged bytes. A test loads an image
// into a db, then asks it by key, by index or by prefix; the expected indexes refer to the sorted
// keys, not to the order of the source. The damage tests patch a good image in place, so they
// depend on its layout: the entry count is the word at byte 8, and 16-byte entries follow from
// byte 12, each with its key offset first and its text offset 8 bytes in.
void Load(CLanguageDb& db, const std::vector<std::uint8_t>& image)
{
    // ASSERT_TRUE leaves this helper only, so after a failed load the calling test still runs on,
    // against a database that answers nothing.
    ASSERT_TRUE(db.LoadImage(image.data(), image.size()));
}

std::vector<std::u16string> AllKeys(const CLanguageDb& db)
{
    std::vector<std::u16string> keys;
    // Stops at the first index without a key instead of asking Count(), so the result also shows
    // that the keys run from 0 without a gap.
    for (std::int32_t i = 0; db.KeyAt(i); ++i)
        keys.emplace_back(*db.KeyAt(i));
    return keys;
}

// Deliberately unsorted: "Global" stands before the "@" keys and ".2" before ".10", so a database
// that kept the source order would fail the index checks.
constexpr std::string_view kTexts = "Global.Version = 1.20\n"
                                    "Global.Name = English\n"
                                    "@ErrorCode.Unknown = Unknown error\n"
                                    "@ErrorCode.2 = Paper jam\n"
                                    "@ErrorCode.10 = Cover open\n"
                                    "@MsgBox.Error.Title = Error\n"
                                    "@Info.Lines = First\\nSecond\n";

TEST(LanguageDb, LooksUpExactKeysCaseSensitively)
{
    CLanguageDb db;
    Load(db, CompileLanguage(kTexts));
    EXPECT_EQ(db.Count(), 7);
    EXPECT_EQ(db.GetText(u"@MsgBox.Error.Title"), u"Error");
    EXPECT_EQ(db.GetText(u"Global.Name"), u"English");
    // The source holds a backslash and an "n"; the compiled text holds a real line feed.
    EXPECT_EQ(db.GetText(u"@Info.Lines"), u"First\nSecond");
    // Near misses: other case, a mere prefix of a key, the empty key and a lone "@". A missing key
    // gives an empty text, not an error.
    for (const char16_t* missing : {u"@msgbox.error.title", u"@MsgBox.Error.TITLE", u"@MsgBox.Error", u"", u"@"})
        EXPECT_EQ(db.GetText(missing), u"")
            << std::string(missing, missing + std::char_traits<char16_t>::length(missing));

    // The "@" keys come before "Global", in code-unit order (digits before letters, "10" before
    // "2").
    const std::vector<std::u16string> expected = {
        u"@ErrorCode.10",       u"@ErrorCode.2", u"@ErrorCode.Unknown", u"@Info.Lines",
        u"@MsgBox.Error.Title", u"Global.Name",  u"Global.Version",
    };
    EXPECT_EQ(AllKeys(db), expected);
    // Keys and texts share one index: 1 is "@ErrorCode.2" in the sorted list above, hence its
    // text.
    EXPECT_EQ(db.TextAt(1), WStringView(u"Paper jam"));
    // 7 is the first index past the end, since Count() is 7; negative indexes must be refused too,
    // because FindPrefix answers -1 for no match.
    for (const std::int32_t outside : {-1, 7, INT32_MIN})
        EXPECT_FALSE(db.KeyAt(outside) || db.TextAt(outside)) << outside;
}

TEST(LanguageDb, OrdersByCodeUnitNotByCodePoint)
{
    // Upper case before lower case; U+00C4 after every ASCII letter; a character beyond U+FFFF
    // (stored as a surrogate pair, 0xD83D ...) before U+FF01, though its code point is higher.
    CLanguageDb db;
    Load(db, CompileLanguage("@b = 1\n@B = 2\n@\xEF\xBC\x81 = 3\n@\xF0\x9F\x98\x80 = 4\n@\xC3\x84 = 5\n@a = 6\n"));
    const std::vector<std::u16string> expected = {u"@B", u"@a", u"@b", u"@\u00C4", u"@\U0001F600", u"@\uFF01"};
    EXPECT_EQ(AllKeys(db), expected);
    // Lookup has to compare keys in the same order as the table is sorted; a search by code point
    // could miss the surrogate-pair key.
    for (const std::u16string& key : expected)
        EXPECT_NE(db.GetText(key), u"");
}

TEST(LanguageDb, FindsTheFirstKeyWithAPrefix)
{
    CLanguageDb db;
    Load(db, CompileLanguage(kTexts));
    struct Case {
        std::u16string text;
        std::int32_t index;
    };
    // The index is that of the first matching key in sorted order, and -1 stands for no match. The
    // empty prefix matches every key and so gives 0.
    const Case cases[] = {
        {u"@ErrorCode.", 0},   // "@ErrorCode.10" sorts before "@ErrorCode.2"
        {u"@ErrorCode.2", 1},  // a key itself
        {u"@ErrorCode.U", 2},
        {u"@Info", 3},
        {u"@MsgBox.Error.Title", 4},
        {u"@MsgBox.Error.Title.", -1},
        {u"Global.", 5},
        {u"@", 0},
        {u"", 0},
        {u"@A", -1},   // below every key, and no key begins with it
        {u"@Zz", -1},  // between keys
        {u"Z", -1},    // above every key
        {u"@errorcode.", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.FindPrefix(c.text), c.index) << std::string(c.text.begin(), c.text.end());

    // The walk of the error-layout page: from the first match while the keys still match.
    std::vector<std::u16string> walked;
    // Needs no check for -1: KeyAt(-1) gives nothing, so the loop ends at once. Here it visits 0,
    // 1 and 2 and stops at 3, where "@Info.Lines" no longer matches.
    for (std::int32_t i = db.FindPrefix(u"@ErrorCode."); db.KeyAt(i) && db.KeyAt(i)->starts_with(u"@ErrorCode."); ++i)
        walked.emplace_back(*db.TextAt(i));
    const std::vector<std::u16string> expected = {u"Cover open", u"Paper jam", u"Unknown error"};
    EXPECT_EQ(walked, expected);

    // A prefix search lands right whatever the table size.
    for (int count = 1; count <= 9; ++count) {
        std::string source;
        for (int k = 0; k < count; ++k)
            source += "@K" + std::to_string(k) + " = x\n";
        // The same db is loaded again on each pass, so entries left over from the previous size
        // would show up as wrong indexes.
        Load(db, CompileLanguage(source));
        for (int k = 0; k < count; ++k) {
            const std::u16string key = u"@K" + std::u16string(1, char16_t(u'0' + k));
            EXPECT_EQ(db.FindPrefix(key), k) << count;
            // "@K" begins every key, so the search must go back to the first of them and not stop
            // at whichever match it meets.
            EXPECT_EQ(db.FindPrefix(key.substr(0, 2)), 0) << count;
        }
        // Sorts above the last key, which is "@K8" at most, so the search runs off the end of the
        // table.
        EXPECT_EQ(db.FindPrefix(u"@K9x"), -1) << count;
    }
}

TEST(LanguageDb, EmptyOrFailedDatabaseAnswersNothing)
{
    CLanguageDb db;
    Load(db, CompileLanguage(kTexts));
    // Just long enough to hold the count at byte 8, which claims 0xFFFFFFFF entries with no bytes
    // behind it.
    const std::uint8_t junk[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // db held seven entries until now; the failed load must drop them, as the loop below checks.
    EXPECT_FALSE(db.LoadImage(junk, sizeof junk));

    CLanguageDb never;
    // A source with only a comment compiles to a sound image with no entries.
    const std::vector<std::uint8_t> emptyImage = CompileLanguage("# nothing\n");
    CLanguageDb empty;
    Load(empty, emptyImage);
    for (const CLanguageDb* each : {&db, &never, &empty}) {
        EXPECT_EQ(each->GetText(u"@MsgBox.Error.Title"), u"");
        EXPECT_EQ(each->FindPrefix(u"@"), -1);
        EXPECT_EQ(each->FindPrefix(u""), -1);
        EXPECT_FALSE(each->KeyAt(0));
        EXPECT_FALSE(each->TextAt(0));
        EXPECT_EQ(each->Count(), 0);
    }
    // The answers of a failed and an empty database are the same; only IsLoaded() tells them
    // apart.
    EXPECT_FALSE(db.IsLoaded());
    EXPECT_TRUE(empty.IsLoaded());
}

TEST(LanguageDb, LoadsFromTheLanguageFolder)
{
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    const std::vector<std::uint8_t> image = CompileLanguage(kTexts);
    ASSERT_TRUE(
        root.MakeFile(u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.lng", std::string(image.begin(), image.end())));
    // Present but far too short for a database: the damaged case for language 8. Language 9 gets
    // no file at all.
    ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Brindlewick\\Languages\\08\\Cfg.lng", "short"));

    // The folder table is one shared instance, so what is set here lasts beyond this test until
    // Clear().
    CFolderTable& folders = CFolderTable::Instance();
    folders.SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
    // The number becomes a two-digit folder name: 7 gives "07", as the path below shows.
    folders.SetLanguageNumber(7);
    CLanguageDb db;
    EXPECT_TRUE(db.Load(Folder::Language, u"Cfg.lng"));
    EXPECT_EQ(db.Path(), u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.lng");
    EXPECT_EQ(db.GetText(u"Global.Name"), u"English");

    // A language without a database, or with a damaged one, leaves nothing loaded.
    for (const int language : {8, 9}) {
        // Loads the good file first on each pass; otherwise the checks below would hold even if a
        // failed load left the old contents in place.
        ASSERT_TRUE(db.LoadPath(u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.lng"));
        folders.SetLanguageNumber(language);
        EXPECT_FALSE(db.Load(Folder::Language, u"Cfg.lng"));
        EXPECT_FALSE(db.IsLoaded());
        EXPECT_EQ(db.GetText(u"Global.Name"), u"");
    }
    folders.Clear();
}

TEST(LanguageDb, RefusesUnsoundDatabases)
{
    const std::vector<std::uint8_t> good = CompileLanguage(kTexts);
    const std::uint32_t count = GetWord(good, 8);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t word;
    };
    // With the first entry at byte 12, 12 is its key offset, 20 its text offset and 12 + 16 = 28
    // the key offset of the second entry. Adding 1 makes an even offset odd, which UTF-16 code
    // units may not have. The count 0xFFFFFFFF times 16 bytes does not fit in 32 bits, so a size
    // check in 32-bit arithmetic would be fooled.
    const Case cases[] = {
        {"count beyond the file", 8, count + 100},
        {"count that overflows", 8, 0xFFFFFFFF},
        {"key offset beyond the file", 12, std::uint32_t(good.size())},
        {"odd key offset", 12, GetWord(good, 12) + 1},
        {"odd text offset", 20, GetWord(good, 20) + 1},
        {"text offset beyond the file", 20, 0xFFFFFFF0},
        {"keys out of order", 12 + 16, GetWord(good, 12 + 32)},
        {"duplicate keys", 12 + 16, GetWord(good, 12)},
    };
    CLanguageDb db;
    for (const Case& c : cases) {
        // A fresh copy for each case, so a refusal comes from this one patched word.
        std::vector<std::uint8_t> image = good;
        PutWord(image, c.at, c.word);
        EXPECT_FALSE(db.LoadImage(image.data(), image.size())) << c.what;
    }

    // A text that runs to the end of the file without a terminator.
    std::vector<std::uint8_t> image = good;
    // The last two code units become 0x5A5A, so no terminating zero is left before the end.
    std::fill(image.end() - 4, image.end(), 'Z');
    // Points the last entry's text at those four bytes: with seven entries the word is at 12 + 16
    // * 6 + 8 = 116.
    PutWord(image, 12 + 16 * (count - 1) + 8, std::uint32_t(image.size() - 4));
    EXPECT_FALSE(db.LoadImage(image.data(), image.size()));
    // The untouched image still loads after all the refusals, so the failures above come from the
    // patches and leave no lasting state.
    EXPECT_TRUE(db.LoadImage(good.data(), good.size()));
}

// Calls every kind of read on a database whose bytes may be damaged. The answers to the fixed keys
// are dropped, since a flipped byte may have changed them; what must hold is that each index below
// Count() has a key and a text.
void ReadEverything(const CLanguageDb& db)
{
    for (const char16_t* key : {u"@ErrorCode.", u"@ErrorCode.2", u"Global.Name", u"", u"Z"}) {
        (void)db.GetText(key);
        const std::int32_t index = db.FindPrefix(key);
        (void)db.KeyAt(index);
        (void)db.TextAt(index);
    }
    for (std::int32_t i = 0; i < db.Count(); ++i)
        EXPECT_TRUE(db.KeyAt(i) && db.TextAt(i));
}

TEST(LanguageDb, DamagedOrTruncatedFilesAreRefusedOrReadSafely)
{
    const std::vector<std::uint8_t> good = CompileLanguage(kTexts);
    CLanguageDb db;
    // Flips the lowest bit, the highest bit and then all bits of every byte in turn. Both outcomes
    // are allowed, as a changed letter in a text is still a sound file; an image that loads must
    // then be readable throughout.
    for (std::size_t at = 0; at < good.size(); ++at)
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> image = good;
            image[at] ^= flip;
            if (db.LoadImage(image.data(), image.size()))
                ReadEverything(db);
        }

    // The last text is the last thing in the file: every cut through it or anything before it
    // is refused; only its padding may go.
    Load(db, good);
    const std::uint32_t count = GetWord(good, 8);
    const std::size_t lastText = GetWord(good, 12 + 16 * (count - 1) + 8);
    // The last key is "Global.Version" with the text "1.20": four code units and the terminator,
    // so 2 * 5 = 10 bytes from lastText on.
    const std::size_t needed = lastText + 2 * (db.TextAt(std::int32_t(count) - 1)->size() + 1);
    // Without padding after the last text, no shortened size would load and the loop would test
    // refusals only.
    ASSERT_LT(needed, good.size());
    for (std::size_t size = 0; size < good.size(); ++size) {
        const bool loaded = db.LoadImage(good.data(), size);
        EXPECT_EQ(loaded, size >= needed) << size;
        if (loaded)
            ReadEverything(db);
    }
}

}  // namespace
