// keypadc: the exact bytes of a key file and of a composition file, the lines it refuses (with
// where they are), and the command line.

#include "tests/tools/DataCompilers.h"
#include "tools/keypadc/CCompositionCompiler.h"
#include "tools/keypadc/CKeySetCompiler.h"
#include "tools/keypadc/KeypadcTool.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace datatest;

namespace {

template <class Compiler>
std::vector<std::uint8_t> Compile(std::string_view source)
{
    return CompileSource<Compiler>("k.keys", source);
}

// The messages of a source that must be refused.
template <class Compiler>
std::vector<std::string> Refusals(std::string_view source)
{
    // A new compiler for each source keeps keys and sizes of one case out of the next. The check
    // is an EXPECT because an ASSERT cannot leave a function that returns a value.
    Compiler compiler;
    CDiagnostics diagnostics;
    EXPECT_FALSE(compiler.AddSource(CSourceText("k.keys", std::string(source)), diagnostics)) << source;
    return diagnostics.Messages();
}

TEST(Keypadc, WritesTheExactKeyFile)
{
    // The image is a count word and 32 bytes a key, 68 bytes here. Coordinates are little-endian
    // words (48 is 30 00 00 00), characters are 16-bit units. Back ends at 100 in a keypad 100
    // wide, so a right edge equal to the width is still inside.
    const std::vector<std::uint8_t> image = Compile<CKeySetCompiler>("Size = 100 60\n"
                                                                     "ae   = 0 0 48 58   0 0x07 ä Ä U+20AC\n"
                                                                     "Back = 52 0 100 58 0 0x29 8\n");
    EXPECT_EQ(image, FromHex("02 00 00 00"
                             // ä: rectangle, state 0, flags 7, codes E4 C4 20AC, reserved
                             "00 00 00 00  00 00 00 00  30 00 00 00  3a 00 00 00"
                             "00 00 00 00  07 00 00 00  e4 00 c4 00  ac 20 00 00"
                             // back space: a function key with its code in the plain field
                             "34 00 00 00  00 00 00 00  64 00 00 00  3a 00 00 00"
                             "00 00 00 00  29 00 00 00  08 00 00 00  00 00 00 00"));
}

TEST(Keypadc, WritesTheExactCompositionFile)
{
    // The sequence is written "´ ^ a" on purpose: the file must hold it as ^ ´ a, whatever order
    // the source uses for its modifiers.
    const std::vector<std::uint8_t> image = Compile<CCompositionCompiler>("Modifiers = ^ ´\n"
                                                                          "´ ^ a = U+1EA5\n");
    // 136 is the leading word (4), 64 modifier places of 2 bytes (128) and the composition count
    // (4). A composition takes 12 bytes: the result and five 16-bit places for the sequence.
    ASSERT_EQ(image.size(), 136u + 12u);
    EXPECT_EQ(GetWord(image, 0), 2u);
    // The modifiers ascending (^ 0x5E before ´ 0xB4), the rest of the 64 places zero.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 4, image.begin() + 10), FromHex("5e 00 b4 00 00 00"));
    // The check above covered three places, two used and one free; the other 61 fill the 122 bytes
    // up to the count at 132.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 10, image.begin() + 132), std::vector<std::uint8_t>(122, 0));
    EXPECT_EQ(GetWord(image, 132), 1u);
    // The result, then the sequence with its modifiers in ascending order, zero-filled.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 136, image.end()),
              FromHex("a5 1e  5e 00 b4 00 61 00 00 00 00 00"));
}

TEST(Keypadc, SortsCompositionsBySequence)
{
    const std::vector<std::uint8_t> image = Compile<CCompositionCompiler>("Modifiers = ´ `\n"
                                                                          "´ e = é\n"
                                                                          "` a = à\n"
                                                                          "´ a = á\n");
    // An ASSERT, because the reads below rely on three records being there. They start 12 bytes
    // apart, at 136, 148 and 160, and the first byte of each is the low byte of its result: à, á,
    // é.
    ASSERT_EQ(GetWord(image, 132), 3u);
    // ` (0x60) sorts before ´ (0xB4); under ´, a before e.
    EXPECT_EQ(image[136], 0xE0);
    EXPECT_EQ(image[148], 0xE1);
    EXPECT_EQ(image[160], 0xE9);
}

TEST(Keypadc, RefusesEachWrongKeyWithItsLine)
{
    struct Case {
        std::string_view line;
        std::string_view message;
    };
    const Case cases[] = {
        {"b = 90 0 110 20 0 0x01 b", "lies outside the keypad"},
        {"b = -1 30 10 50 0 0x01 b", "lies outside the keypad"},
        {"b = 60 30 90 61 0 0x01 b", "lies outside the keypad"},
        {"b = 40 10 60 20 0 0x01 b", "overlaps key 'a' of line 2"},
        {"b = 60 0 60 20 0 0x01 b", "is empty"},
        {"b = 60 0 70 20 0 0x01 U+1F600", "above U+FFFF"},
        {"b = 60 0 70 20 0 0x01 \xF0\x9F\x98\x80", "above U+FFFF"},
        {"b = 60 0 70 20 0 0x01 bc", "more than one character"},
        {"b = 60 0 70 20 0 0x03 b", "flag 0x02 without a shifted character"},
        {"b = 60 0 70 20 0 0x01 b B", "flag 0x02 missing for its shifted character"},
        {"b = 60 0 70 20 0 0x09 7", "function code 7 is none the keypads know"},
        {"b = 60 0 70 20 0 0x09 8 X", "needs its function code as the only field"},
        {"b = 60 0 70 20 0x2 0x01 b", "modifier key 'b' carries characters"},
        {"b = 60 0 70 20 0x1 0", "state bits 0x1"},
        {"b = 60 0 70 20 0 0x80 b", "unknown flags"},
        {"b = 60 0 70", "a key is 'left top right bottom state flags"},
        {"a = 60 0 70 20 0 0x01 b", "key 'a' given twice"},
        {"Size = 10 10", "Size given twice"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> messages =
            Refusals<CKeySetCompiler>("Size = 100 60\na = 0 0 50 20 0 0x01 a\n" + std::string(c.line) + "\n");
        ASSERT_EQ(messages.size(), 1u) << c.line << ": " << (messages.empty() ? "" : messages.back());
        // rfind with position 0 can match at the start only, so this asks whether the message
        // begins with the position.
        EXPECT_EQ(messages[0].rfind("k.keys:3: ", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
    // The key itself is right; without a Size line before it there is no area to check it against,
    // and the key's line gets the blame.
    const std::vector<std::string> unsized = Refusals<CKeySetCompiler>("a = 0 0 50 20 0 0x01 a\n");
    ASSERT_EQ(unsized.size(), 1u);
    EXPECT_NE(unsized[0].find("k.keys:1: no 'Size"), std::string::npos) << unsized[0];
}

TEST(Keypadc, RefusesEachWrongCompositionWithItsLine)
{
    // One modifier more than the file has places for. to_string writes decimal digits, so the
    // codes run from U+8192 to U+8256: distinct and below U+FFFF, which leaves their number as the
    // one thing to refuse.
    std::string many = "Modifiers =";
    for (int i = 0; i < 65; ++i)
        many += " U+" + std::to_string(0x2000 + i);
    struct Case {
        std::string source;
        std::string_view message;
    };
    const Case cases[] = {
        {"Modifiers = ´ `\n´ e = é\n` ´ e = U+1E15\n´ e = e",
         "k.keys:4: the sequence '´ e' is composed already in line 2"},
        {"Modifiers = ´ `\n` ´ e = x\n\n´ ` e = y", "k.keys:4: the sequence '´ ` e' is composed already in line 2"},
        {many, "k.keys:1: 65 modifiers, more than the 64"},
        {"Modifiers = ´\n´ e = U+10000", "k.keys:2: the code of 'U+10000' lies above U+FFFF"},
        {"Modifiers = ´\n^ e = ê", "k.keys:2: a sequence begins with modifiers"},
        {"Modifiers = ´\ne ´ = é", "k.keys:2: a sequence begins with modifiers"},
        {"Modifiers = ´\n´ ´ = x", "k.keys:2: the last character of a sequence must be no modifier"},
        {"´ e = é\nModifiers = ´", "k.keys:1: compositions need the Modifiers line"},
        {"Modifiers = ´ ´", "k.keys:1: modifier '´' given twice"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> messages = Refusals<CCompositionCompiler>(c.source);
        ASSERT_EQ(messages.size(), 1u) << c.source;
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
    }
}

TEST(KeypadcTool, WritesEitherFileOrNothing)
{
    HostFolder folder;
    const std::string keys = folder.Write("a.keys", "Size = 100 60\nae = 0 0 48 58 0 0x07 ä Ä U+20AC\n");
    const std::string compose = folder.Write("c.keys", "Modifiers = ´\n´ e = é\n");
    std::ostringstream err;
    EXPECT_EQ(RunKeypadc({"-o", folder.Path("a.key"), keys}, err), 0) << err.str();
    // The first word is the number of keys, one in this source.
    EXPECT_EQ(GetWord(HostFolder::Read(folder.Path("a.key")), 0), 1u);
    EXPECT_EQ(RunKeypadc({"--compose", "-o", folder.Path("c.key"), compose}, err), 0) << err.str();
    // One composition: 136 bytes before the records and 12 for the record.
    EXPECT_EQ(HostFolder::Read(folder.Path("c.key")).size(), 148u);

    // A key set is no composition source, and the reverse: the wrong lines are named.
    err.str("");
    EXPECT_EQ(RunKeypadc({"--compose", "-o", folder.Path("x.key"), keys}, err), 1);
    EXPECT_NE(err.str().find(keys + ":1: "), std::string::npos) << err.str();
    EXPECT_EQ(RunKeypadc({"-o", folder.Path("x.key"), compose}, err), 1);
    // Without -o the command line itself is wrong, which gives 2; a refused source gives 1.
    EXPECT_EQ(RunKeypadc({"--compose", folder.Path("x.key")}, err), 2);
    // Both refused runs above named this file as their output, so neither may have left even a
    // partial one.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("x.key")));
}

}  // namespace
