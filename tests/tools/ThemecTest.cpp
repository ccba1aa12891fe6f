// The theme compiler: its exact output, the lines it refuses (with where they are), and the
// command line.

#include "tests/tools/DataCompilers.h"
#include "tools/themec/ThemecTool.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace datatest;

namespace {

// {"A.B" = i32 5}: the value table, the nodes "", "A" and "A.B", the keys and the data, each
// padded to 4 bytes.
constexpr std::string_view kOneValue =
    "00 00 00 00  1c 00 00 00  01 00 00 00"               // header: node table at 28, 1 value
    "5c 00 00 00  00 00 00 00  60 00 00 00  00 00 00 00"  // value 0: key "A.B", data at 96
    "00 00 00 00  03 00 00 00"                            // node table: 3 nodes
    "54 00 00 00  03 00 00 00  ff ff ff ff  00 00 00 00"  // root, subtree 0..3
    "58 00 00 00  03 00 00 00  ff ff ff ff  00 00 00 00"  // "A", subtree 1..3
    "5c 00 00 00  03 00 00 00  00 00 00 00  01 00 00 00"  // "A.B", value 0
    "00 00 00 00  41 00 00 00  41 2e 42 00"               // keys "", "A", "A.B"
    "05 00 00 00";                                        // the value

// The comparison is byte for byte, so every offset counts: 12 bytes of header and one 16-byte
// value put the node table at 28, its 8-byte head and three 16-byte nodes end at 84 (0x54), the
// padded keys end at 96, and the value closes the image at 100.
TEST(Themec, WritesTheExactFormat) { EXPECT_EQ(CompileTheme("A.B = i32 5\n"), FromHex(kOneValue)); }

TEST(Themec, EmitsTheRootAndEveryPrefixWithItsSubtree)
{
    // The lines stand out of key order, and Layout.X is both a value and the parent of two others.
    // Global and Layout have no line of their own, so their nodes come from the prefixes of longer
    // keys.
    const std::vector<std::uint8_t> image = CompileTheme("# sample\n"
                                                         "Layout.X.Rect = rect 1 2 3 4\n"
                                                         "Global.Name = text Metal\n"
                                                         "Layout.X = i32 7\n"
                                                         "Layout.X.Color = u32 0xFF\n");
    ASSERT_EQ(GetWord(image, 8), 4u);
    const std::size_t nodes = GetWord(image, 4);
    ASSERT_EQ(GetWord(image, nodes + 4), 7u);
    // end is the index one past the node's last descendant. type is 0 for a bare prefix and 1 for
    // a node with a value, whether that is a rect, a text, an i32 or a u32.
    struct Expected {
        std::string_view key;
        std::uint32_t end;
        std::uint32_t type;
    };
    // Nodes run in key order with parents before their children, so a subtree is one index range.
    // Global at 1 ends at 3 and covers itself and Global.Name; Layout.X at 4 reaches to 7, and
    // Layout.X.Color at 5 ends at 6 because it has no children.
    const Expected expected[] = {
        {"", 7, 0},         {"Global", 3, 0},         {"Global.Name", 3, 1},   {"Layout", 7, 0},
        {"Layout.X", 7, 1}, {"Layout.X.Color", 6, 1}, {"Layout.X.Rect", 7, 1},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::size_t entry = nodes + 8 + 16 * i;
        const char* key = reinterpret_cast<const char*>(image.data() + GetWord(image, entry));
        EXPECT_EQ(key, expected[i].key) << i;
        EXPECT_EQ(GetWord(image, entry + 4), expected[i].end) << i;
        EXPECT_EQ(GetWord(image, entry + 12), expected[i].type) << i;
    }
}

TEST(Themec, ReportsEachWrongLineWithItsPosition)
{
    struct Case {
        std::string_view line;
        std::string_view message;
    };
    // The range cases sit one step outside: 256 for u8, 0x100000000 for u32, 2147483648 and
    // -2147483649 for i32. A bad character is reported by its hex code, so a space inside a key is
    // 0x20, while the spaces around a key are trimmed and leave " = i32 1" with an empty one.
    const Case cases[] = {
        {"Layout.X = i32 2", "duplicate key 'Layout.X' (first defined at t.src:1)"},
        {"Layout.\xC3\x84 = i32 1", "non-ASCII byte"},
        {"Layout X = i32 1", "character 0x20"},
        {"Layout-X = i32 1", "character 0x2D"},
        {"Layout,X = i32 1", "character 0x2C"},
        {".Layout = i32 1", "empty segment"},
        {"Layout. = i32 1", "empty segment"},
        {"Layout..X = i32 1", "empty segment"},
        {" = i32 1", "empty key"},
        {"Layout.Y i32 1", "expected 'key = value'"},
        {"Layout.Y =", "missing kind"},
        {"Layout.Y = int 1", "unknown kind 'int'"},
        {"Layout.Y = u8 256", "bad u8 number '256'"},
        {"Layout.Y = u8 -1", "bad u8 number '-1'"},
        {"Layout.Y = u32 -1", "bad u32 number '-1'"},
        {"Layout.Y = u32 0x100000000", "bad u32 number"},
        {"Layout.Y = i32 2147483648", "bad i32 number"},
        {"Layout.Y = i32 -2147483649", "bad i32 number"},
        {"Layout.Y = i32 12a", "bad i32 number '12a'"},
        {"Layout.Y = i32 0x", "bad i32 number"},
        {"Layout.Y = i32", "i32 takes 1 number, found 0"},
        {"Layout.Y = pair 1", "pair takes 2 numbers, found 1"},
        {"Layout.Y = rect 1 2 3", "rect takes 4 numbers, found 3"},
        {"Layout.Y = rect 1 2 3 4 5", "rect takes 4 numbers, found 5"},
        {"Layout.Y = text Gr\xFC\xDF", "not valid UTF-8"},
        {"Layout.Y = text \xED\xA0\x80", "not valid UTF-8"},  // an encoded surrogate
    };
    for (const Case& c : cases) {
        CThemeCompiler compiler;
        CDiagnostics diagnostics;
        const std::string source = "Layout.X = i32 1\n\n" + std::string(c.line) + "\n";
        EXPECT_FALSE(compiler.AddSource(CSourceText("t.src", source), diagnostics)) << c.line;
        ASSERT_EQ(diagnostics.Messages().size(), 1u) << c.line;
        const std::string& message = diagnostics.Messages()[0];
        EXPECT_EQ(message.rfind("t.src:3: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(compiler.ValueCount(), 1u) << c.line;
    }
}

TEST(Themec, KeepsGoingAfterAnErrorAndRefusesDuplicatesAcrossSources)
{
    CThemeCompiler compiler;
    CDiagnostics diagnostics;
    EXPECT_FALSE(compiler.AddSource(CSourceText("a.src", "A = i32 x\nB = i32 1\nC = u8 300\n"), diagnostics));
    // The byte order mark has to go before the line is read, or '#' would not be its first
    // character and the line would give an extra message. The CR of a line end must not reach the
    // number either.
    EXPECT_FALSE(compiler.AddSource(CSourceText("b.src", "\xEF\xBB\xBF# again\r\nB = i32 2\r\n"), diagnostics));
    const std::vector<std::string> expected = {
        "a.src:1: bad i32 number 'x'",
        "a.src:3: bad u8 number '300'",
        "b.src:2: duplicate key 'B' (first defined at a.src:2)",
    };
    EXPECT_EQ(diagnostics.Messages(), expected);
}

TEST(ThemecTool, WritesTheDatabaseOrNothing)
{
    HostFolder folder;
    const std::string output = folder.Path("Cfg.thm");
    const std::string good = folder.Write("good.src", "A.B = i32 5\n");
    const std::string bad = folder.Write("bad.src", "A.B = i32 5\nA.C = rect 1\n");

    std::ostringstream err;
    EXPECT_EQ(RunThemec({"-o", output, good}, err), 0) << err.str();
    EXPECT_EQ(HostFolder::Read(output), FromHex(kOneValue));
    EXPECT_EQ(err.str(), "");

    // A source error leaves the previous database as it was.
    err.str("");
    // The result is 1 for an error inside a source and 2, further down, for bad arguments or
    // files. The input stands before -o here and after it above, so both orders are accepted.
    EXPECT_EQ(RunThemec({bad, "-o", output}, err), 1);
    EXPECT_NE(err.str().find(bad + ":2: rect takes 4 numbers, found 1"), std::string::npos) << err.str();
    EXPECT_EQ(HostFolder::Read(output), FromHex(kOneValue));

    struct Case {
        std::vector<std::string> args;
        std::string_view message;
    };
    const Case failures[] = {
        {{good}, "usage"},
        {{"-o", folder.Path("x.thm")}, "usage"},
        {{"-x", "-o", folder.Path("x.thm"), good}, "usage"},
        {{"-o", folder.Path("x.thm"), folder.Path("missing.src")}, "cannot open"},
        {{"-o", folder.Path("x.thm"), folder.Path("")}, "cannot read"},  // a folder is no source
        {{"-o", folder.Path("no-such-folder/x.thm"), good}, "cannot create"},
    };
    for (const Case& c : failures) {
        err.str("");
        EXPECT_EQ(RunThemec(c.args, err), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // The cases that name x.thm fail on the arguments or while the source is read, so the output
    // must not be created before the sources have been read.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("x.thm")));
}

}  // namespace
