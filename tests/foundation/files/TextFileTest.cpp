/*
 * Covers a text held in memory as UTF-16 with one position that Insert, Seek and ReadLine share.
 * Bytes come in through Decode, which settles the encoding from a forced value, a mark or a count
 * of zero bytes, and go out through Encode. The first tests work on memory alone; the later ones
 * run Load and Save under a temporary root and check the error code, the remembered path and the
 * encoding.
 */
#include "foundation/files/CTextFile.h"
#include "platform/fs/Win32Error.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TextFileTest, DetectsEncodingFromMarksAndZeroBytes)
{
    // The same bytes are decoded for both program flavors because they differ when there is no
    // mark: Main counts zero bytes, Updater takes the bytes as ANSI.
    struct Case {
        const char* what;
        Bytes bytes;
        TextEncoding forced;
        TextEncoding mainUsed;
        WString mainText;
        TextEncoding updaterUsed;
        WString updaterText;
    };
    // The zeros at offsets 1, 3, 5, 7 and 9 count; the one at 11 lies outside the range.
    const Bytes utf16Plain = {'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0};
    // Without a mark, Main chooses UTF-16LE when offsets 1 to 10 hold at least three zeros,
    // including one appended behind the bytes. {'a', 'b', 0, 'c', 'd'} has them at 2 and 5 and
    // stays ANSI; {'a', 'b', 0, 0, 'd'} has them at 2, 3 and 5 and becomes UTF-16LE. Text ends at
    // its first zero character. A forced encoding wins over a mark, but the mark bytes are still
    // left out of the text.
    const Case cases[] = {
        {"UTF-8 mark",
         {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA4},
         TextEncoding::None,
         TextEncoding::Utf8,
         u"a\u00e4",
         TextEncoding::Utf8,
         u"a\u00e4"},
        {"UTF-16 mark",
         {0xFF, 0xFE, 'h', 0, 'i', 0},
         TextEncoding::None,
         TextEncoding::Utf16Le,
         u"hi",
         TextEncoding::Utf16Le,
         u"hi"},
        {"UTF-16 without mark: five zero bytes among offsets 1-10", utf16Plain, TextEncoding::None,
         TextEncoding::Utf16Le, u"ABCDEF", TextEncoding::Ansi, u"A"},
        {"5 bytes, zero at offset 2: two zeros with the appended one",
         {'a', 'b', 0, 'c', 'd'},
         TextEncoding::None,
         TextEncoding::Ansi,
         u"ab",
         TextEncoding::Ansi,
         u"ab"},
        {"5 bytes, zeros at offsets 2 and 3",
         {'a', 'b', 0, 0, 'd'},
         TextEncoding::None,
         TextEncoding::Utf16Le,
         u"\u6261",
         TextEncoding::Ansi,
         u"ab"},
        {"zero at offset 0 is not counted",
         {0, 'x', 0, 'y', 0},
         TextEncoding::None,
         TextEncoding::Utf16Le,
         u"\u7800\u7900",
         TextEncoding::Ansi,
         u""},
        {"ANSI is Windows-1252",
         {'M', 0xFC, 'n', 0x80},
         TextEncoding::None,
         TextEncoding::Ansi,
         u"M\u00fcn\u20ac",
         TextEncoding::Ansi,
         u"M\u00fcn\u20ac"},
        {"12 bytes: offset 11 not counted",
         {'a', 0, 'b', 0, 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0},
         TextEncoding::None,
         TextEncoding::Ansi,
         u"a",
         TextEncoding::Ansi,
         u"a"},
        {"forced UTF-8 after a UTF-16 mark",
         {0xFF, 0xFE, 'o', 'k'},
         TextEncoding::Utf8,
         TextEncoding::Utf8,
         u"ok",
         TextEncoding::Utf8,
         u"ok"},
        {"forced ANSI after a UTF-8 mark",
         {0xEF, 0xBB, 0xBF, 0xE4},
         TextEncoding::Ansi,
         TextEncoding::Ansi,
         u"\u00e4",
         TextEncoding::Ansi,
         u"\u00e4"},
        {"odd UTF-16 length: last byte with a zero high byte",
         {0xFF, 0xFE, 'a', 0, 'b'},
         TextEncoding::None,
         TextEncoding::Utf16Le,
         u"ab",
         TextEncoding::Utf16Le,
         u"ab"},
        {"mark only", {0xFF, 0xFE}, TextEncoding::None, TextEncoding::None, u"", TextEncoding::None, u""},
        {"UTF-8 mark only", {0xEF, 0xBB, 0xBF}, TextEncoding::None, TextEncoding::Utf8, u"", TextEncoding::Utf8, u""},
    };
    for (const Case& c : cases) {
        TextEncoding used = TextEncoding::None;
        EXPECT_EQ(CTextFile::Decode(c.bytes, c.forced, ProgramFlavor::Main, used), c.mainText) << c.what;
        EXPECT_EQ(used, c.mainUsed) << c.what;
        // This call overwrites used, so the Main result has to be checked before it.
        EXPECT_EQ(CTextFile::Decode(c.bytes, c.forced, ProgramFlavor::Updater, used), c.updaterText) << c.what;
        EXPECT_EQ(used, c.updaterUsed) << c.what;
    }
}

TEST(TextFileTest, ReadLineEndsAtEachKindOfLineEnd)
{
    struct Case {
        const char* what;
        WString text;
        std::vector<WString> lines;
    };
    // CR LF counts as one line end, while LF CR and CR CR are two with an empty line between them.
    // A line end at the end of the text adds no empty line after it.
    const Case cases[] = {
        {"CRLF", u"a\r\nb\r\n", {u"a", u"b"}},
        {"LF", u"a\nb", {u"a", u"b"}},
        {"CR", u"a\rb\r", {u"a", u"b"}},
        {"LF CR gives an empty line", u"a\n\rb", {u"a", u"", u"b"}},
        {"blank lines kept", u"\r\n\r\nx", {u"", u"", u"x"}},
        {"CR CR", u"a\r\rb", {u"a", u"", u"b"}},
        {"no line end", u"single", {u"single"}},
        {"empty", u"", {}},
    };
    for (const Case& c : cases) {
        CTextFile file;
        file.Insert(c.text);
        // Insert leaves the position behind the new text, where ReadLine would find nothing.
        ASSERT_TRUE(file.Seek(0, 0));
        std::vector<WString> lines;
        WString line;
        while (file.ReadLine(line))
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(TextFileTest, InsertAndSeekMoveThePosition)
{
    CTextFile file;
    file.Insert(u"0123456789");
    EXPECT_EQ(file.GetPosition(), 10u);
    ASSERT_TRUE(file.Seek(3, 0));
    // Pushes the rest back and moves the position to 3 + 3 = 6; the text is then 13 characters
    // long.
    file.Insert(u"abc");
    EXPECT_EQ(file.Text(), u"012abc3456789");
    EXPECT_EQ(file.GetPosition(), 6u);
    file.Insert(u"");
    EXPECT_EQ(file.GetPosition(), 6u);

    struct Case {
        std::int64_t offset;
        int origin;
        bool ok;
        std::size_t position;  // after the call, starting from 6
    };
    // Origin 0 counts from the start, 1 from the current position and 2 backwards from the end, so
    // offset 13 with origin 2 gives 0. Targets from 0 to 13 are accepted, the end included. A
    // refused seek leaves the position at 6, also for the unknown origin 3 and for offsets where a
    // plain sum would overflow, such as 6 + INT64_MAX.
    const Case cases[] = {
        {0, 0, true, 0},   {13, 0, true, 13}, {14, 0, false, 6}, {-1, 0, false, 6},        {2, 1, true, 8},
        {-6, 1, true, 0},  {-7, 1, false, 6}, {8, 1, false, 6},  {0, 2, true, 13},         {13, 2, true, 0},
        {14, 2, false, 6}, {-1, 2, false, 6}, {0, 3, false, 6},  {INT64_MIN, 2, false, 6}, {INT64_MAX, 1, false, 6},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(file.Seek(6, 0));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << " " << c.origin;
        EXPECT_EQ(file.GetPosition(), c.position) << c.offset << " " << c.origin;
    }
    // Inserting beyond the end appends.
    ASSERT_TRUE(file.Seek(0, 2));
    file.Insert(u"!");
    EXPECT_EQ(file.Text(), u"012abc3456789!");
}

TEST(TextFileTest, EncodesEachEncodingWithAndWithoutMark)
{
    // These characters take one, two and three bytes in UTF-8, but a single byte each in
    // Windows-1252, where the euro sign is 0x80.
    const WString text = u"A\u00e4\u20ac";
    EXPECT_EQ(CTextFile::Encode(text, TextEncoding::Utf16Le, true), (Bytes{0xFF, 0xFE, 'A', 0, 0xE4, 0, 0xAC, 0x20}));
    EXPECT_EQ(CTextFile::Encode(text, TextEncoding::Utf16Le, false), (Bytes{'A', 0, 0xE4, 0, 0xAC, 0x20}));
    EXPECT_EQ(CTextFile::Encode(text, TextEncoding::Utf8, true),
              (Bytes{0xEF, 0xBB, 0xBF, 'A', 0xC3, 0xA4, 0xE2, 0x82, 0xAC}));
    // ANSI has no mark, so asking for one changes nothing.
    EXPECT_EQ(CTextFile::Encode(text, TextEncoding::Ansi, true), (Bytes{'A', 0xE4, 0x80}));
    EXPECT_EQ(CTextFile::Encode(text, TextEncoding::None, true), Bytes{});
}

}  // namespace

namespace {

const WString kPath = u"\\Temp\\text.txt";

std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TextFileFilesTest : public TempRootTest {};

TEST_F(TextFileFilesTest, LoadsFilesAndReportsFailures)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\two.txt", "ab"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\mark.txt", "\xFF\xFE"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\utf16.txt", Str({'A', 0, 'B', 0, 'C', 0})));
    CTextFile file;
    // Gives the failed load something to clear; the text must be empty afterwards.
    file.Insert(u"old text");
    EXPECT_FALSE(file.Load(u"\\Temp\\missing.txt"));
    EXPECT_EQ(file.LastError(), platform::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(file.Text(), u"");
    // Two bytes are too few to load. That is no system error, so LastError goes back to 0 from the
    // code of the missing file.
    EXPECT_FALSE(file.Load(u"\\Temp\\two.txt"));
    EXPECT_EQ(file.LastError(), 0u);
    EXPECT_FALSE(file.Load(u"\\Temp\\mark.txt"));
    EXPECT_EQ(file.Text(), u"");
    // There is no mark, but the zeros at 1, 3 and 5 with the appended one at 6 make four, enough
    // for UTF-16LE.
    EXPECT_TRUE(file.Load(u"\\Temp\\utf16.txt"));
    EXPECT_EQ(file.Text(), u"ABC");
    EXPECT_EQ(file.Encoding(), TextEncoding::Utf16Le);
    CTextFile updater(ProgramFlavor::Updater);
    EXPECT_TRUE(updater.Load(u"\\Temp\\utf16.txt"));
    EXPECT_EQ(updater.Text(), u"A");
    EXPECT_EQ(updater.Encoding(), TextEncoding::Ansi);
}

TEST_F(TextFileFilesTest, Utf8FileRoundTripsByteForByte)
{
    const std::string original = "\xEF\xBB\xBFScript line \xC3\xA4\r\n";
    ASSERT_TRUE(m_root.MakeFile(kPath, original));
    CTextFile file;
    ASSERT_TRUE(file.Load(kPath));
    EXPECT_EQ(file.Encoding(), TextEncoding::Utf8);
    WString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, u"Script line \u00e4");
    EXPECT_FALSE(file.ReadLine(line));
    // None keeps the encoding found by Load. The whole text is written although ReadLine has moved
    // to its end, and saving under another name does not change the remembered path.
    ASSERT_TRUE(file.Save(u"\\Temp\\copy.txt", TextEncoding::None, true));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\copy.txt"), original);
    // Without a path the loaded file is written.
    ASSERT_TRUE(file.Save(u"", TextEncoding::Ansi, true));
    EXPECT_EQ(m_root.ReadFile(kPath), std::string("Script line \xE4\r\n"));
    EXPECT_EQ(file.Path(), kPath);
    EXPECT_EQ(file.Encoding(), TextEncoding::Utf8);
}

TEST_F(TextFileFilesTest, FailedSaveLeavesTheOldFile)
{
    ASSERT_TRUE(m_root.MakeFile(kPath, "old"));
    CTextFile file;
    file.Insert(u"new");
    // 7 is no encoding that Save can write, so it fails and the old contents stay.
    EXPECT_FALSE(file.Save(kPath, static_cast<TextEncoding>(7), true));
    EXPECT_EQ(m_root.ReadFile(kPath), std::string("old"));
    EXPECT_FALSE(file.Save(u"\\NoSuchFolder\\x.txt", TextEncoding::Utf8, false));
    EXPECT_EQ(file.LastError(), platform::ERROR_PATH_NOT_FOUND);
    // A save with no encoding set writes UTF-16LE.
    ASSERT_TRUE(file.Save(kPath, TextEncoding::None, false));
    EXPECT_EQ(m_root.ReadFile(kPath), Str({'n', 0, 'e', 0, 'w', 0}));
}

}  // namespace
