// The language compiler: its exact output, texts and escapes, the lines it refuses (with where
// they are), and the command line.

#include "tests/tools/DataCompilers.h"
#include "tools/langc/LangcTool.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace datatest;

namespace {

// {"@A" = "x", "Global.Name" = "E"}: entries sorted by code unit, then each key and text as
// UTF-16LE with its terminator, padded to 4 bytes.
constexpr std::string_view kTwoEntries =
    "00 00 00 00  00 00 00 00  02 00 00 00"                                    // header: 2 entries
    "2c 00 00 00  00 00 00 00  34 00 00 00  00 00 00 00"                       // "@A" at 44, its text at 52
    "38 00 00 00  00 00 00 00  50 00 00 00  00 00 00 00"                       // "Global.Name" at 56, its text at 80
    "40 00 41 00 00 00 00 00"                                                  // "@A"
    "78 00 00 00"                                                              // "x"
    "47 00 6c 00 6f 00 62 00 61 00 6c 00 2e 00 4e 00 61 00 6d 00 65 00 00 00"  // "Global.Name"
    "45 00 00 00";                                                             // "E"

// The source has the keys in the opposite order, so this covers sorting too: '@' (0x40) comes
// before 'G' (0x47). The offsets follow from a 12-byte header and two 16-byte entries, 44 in all;
// "@A" with its terminator takes 6 bytes, padded to 8, which puts its text at 52.
TEST(Langc, WritesTheExactFormat) { EXPECT_EQ(CompileLanguage("Global.Name = E\n@A = x\n"), FromHex(kTwoEntries)); }

// The text of the only entry of a one-line source.
std::u16string TextOf(std::string_view line)
{
    const std::vector<std::uint8_t> image = CompileLanguage(line);
    // Header and one entry make 28 bytes, so the words read at 8 and 20 exist. The marker text
    // makes a failed compile show up as a mismatch in the caller.
    if (image.size() < 28 || GetWord(image, 8) != 1)
        return u"<no entry>";
    std::u16string text;
    // Word 20 is the text offset within the entry that starts at 12. The loop ends at the zero
    // unit or at the end of the image; an empty text ends it at once.
    for (std::size_t at = GetWord(image, 20); at + 1 < image.size() && (image[at] | image[at + 1]); at += 2)
        text.push_back(char16_t(image[at] | image[at + 1] << 8));
    return text;
}

TEST(Langc, TakesTextsWithTheirEscapes)
{
    struct Case {
        std::string_view line;
        std::u16string text;
    };
    // Plain blanks at the ends are dropped, so \s is the way to keep one there. Only the first '='
    // splits the line, and '#' inside a text is ordinary. The literal with "e" on its own is split
    // because the hex escape before it would otherwise take in the e. U+1F600 becomes two UTF-16
    // units.
    const Case cases[] = {
        {"@A = plain text", u"plain text"},
        {"@A =   blanks around   \t", u"blanks around"},
        {"@A =", u""},
        {"@A = First\\nSecond", u"First\nSecond"},
        {"@A = \\sleading and trailing\\s", u" leading and trailing "},
        {"@A = C:\\\\Temp", u"C:\\Temp"},
        {"@A = a = b # not a comment", u"a = b # not a comment"},
        {"@A = Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DFe"},
        {"@A = \xF0\x9F\x98\x80", u"\U0001F600"},
        {"@A = crlf\r", u"crlf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.line), c.text) << c.line;
}

TEST(Langc, ReportsEachWrongLineWithItsPosition)
{
    struct Case {
        std::string_view line;
        std::string_view message;
    };
    // The last case gives its length, 14, because a plain literal would end at the zero byte and
    // lose "byte".
    const Case cases[] = {
        {"@Ok = again", "duplicate key '@Ok' (first defined at l.src:1)"},
        {"MsgBox.Title = x", "unknown key 'MsgBox.Title'"},
        {"Global.Other = x", "unknown key 'Global.Other'"},
        {"@Two words = x", "blank or control character"},
        {" = x", "empty key"},
        {"@NoEquals", "expected 'key = value'"},
        {"@A = C:\\Temp", "unknown escape \\T"},
        {"@A = ends with \\", "\\ at the end"},
        {"@A = \xC3", "not valid UTF-8"},
        {"@A = \xC0\xAF", "not valid UTF-8"},  // an overlong form
        {"@\xFF = x", "key is not valid UTF-8"},
        {std::string_view("@A = zero\0byte", 14), "zero byte"},
    };
    for (const Case& c : cases) {
        CLanguageCompiler compiler;
        CDiagnostics diagnostics;
        const std::string source = "@Ok = fine\n# comment\n" + std::string(c.line) + "\n";
        EXPECT_FALSE(compiler.AddSource(CSourceText("l.src", source), diagnostics)) << c.line;
        ASSERT_EQ(diagnostics.Messages().size(), 1u) << c.line;
        const std::string& message = diagnostics.Messages()[0];
        EXPECT_EQ(message.rfind("l.src:3: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(compiler.EntryCount(), 1u) << c.line;
    }
}

TEST(LangcTool, WritesTheDatabaseOrNothing)
{
    HostFolder folder;
    const std::string output = folder.Path("Cfg.lng");
    const std::string first = folder.Write("a.src", "@A = x\n");
    const std::string second = folder.Write("b.src", "Global.Name = E\n");

    std::ostringstream err;
    EXPECT_EQ(RunLangc({"-o", output, first, second}, err), 0) << err.str();
    // Two source files merge into one database, with the same bytes as the single source with both
    // keys.
    EXPECT_EQ(HostFolder::Read(output), FromHex(kTwoEntries));

    err.str("");
    // Giving the same file twice makes its key collide with itself, so the message names one
    // position both times.
    EXPECT_EQ(RunLangc({"-o", folder.Path("x.lng"), first, first}, err), 1);
    EXPECT_NE(err.str().find(first + ":1: duplicate key '@A' (first defined at " + first + ":1)"), std::string::npos)
        << err.str();
    // No source and a source that cannot be read give 2, unlike the 1 for a wrong line.
    EXPECT_EQ(RunLangc({"-o", folder.Path("x.lng")}, err), 2);
    EXPECT_EQ(RunLangc({"-o", folder.Path("x.lng"), folder.Path("missing.src")}, err), 2);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("x.lng")));
}

}  // namespace
