// The simulator's own frame parser, builder and script spelling.

#include "tools/scanner-sim/SimFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how the simulator splits bytes into frames, builds request texts and decodes spelled-out
// scripts. A frame runs from LF to CR and holds a name and, after a colon, fields parted by
// commas; the parser gives each field a kind, "#" for a number, "T" for a counted text and "E" for
// neither. Parse gives each input to a new parser, while the chunk test keeps one parser across
// calls, because an unfinished frame is held there until the next Feed.
std::vector<SimFrame> Parse(std::string_view bytes)
{
    CSimFrameParser parser;
    std::vector<SimFrame> frames;
    parser.Feed(bytes, frames);
    return frames;
}

}  // namespace

TEST(ScannerSimFrame, ParsesFieldsKindsAndErrors)
{
    struct Case {
        const char* label;
        std::string bytes;
        const char* name;
        char nameKind;
        const char* kinds;
        bool malformed;
    };
    // An "E" field alone does not make a frame malformed: "abc" is a word of the wrong kind, while
    // "12x" breaks off inside a number. An empty field ends the list, so "1,,2" yields one number.
    // A text count may have up to seven digits. Inside a counted text, CR and comma are plain
    // data: {5} takes "a,b", CR and "c".
    const Case cases[] = {
        {"request with a number", "\nPSTATUS:2\r", "PSTATUS", 'C', "#", false},
        {"answer", "\nrscnsta:0,1\r", "rscnsta", 'c', "##", false},
        {"name alone", "\nRSCNSTA\r", "RSCNSTA", 'C', "", false},
        {"name and colon", "\nRSCNSTA:\r", "RSCNSTA", 'C', "", false},
        {"counted text with CR, LF and comma", std::string("\nDSETWRBL:3,{5}a,b\rc\r"), "DSETWRBL", 'C', "#T", false},
        {"digits then a letter", "\nrink:0,12x\r", "rink", 'c', "#E", true},
        {"a word", "\nrink:0,abc\r", "rink", 'c', "#E", false},
        {"empty field in the middle", "\nWINK:1,,2\r", "WINK", 'C', "#", false},
        {"trailing comma", "\nWINK:1,2,\r", "WINK", 'C', "##", false},
        {"negative number", "\nWINK:-1,2\r", "WINK", 'C', "##", false},
        {"minus after a digit", "\nWINK:1-2\r", "WINK", 'C', "E", true},
        {"seven count digits", "\nZ_CMDTEST:{0000002}ab\r", "Z_CMDTEST", 'C', "T", false},
        {"eight count digits", "\nZ_CMDTEST:{00000002}ab\r", "Z_CMDTEST", 'C', "E", true},
        {"name with a digit first", "\n1ABC\r", "1ABC", 'E', "", true},
        {"empty counted text", "\nhwctext:0,3,0,0,0,0,{0}\r", "hwctext", 'c', "######T", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto frames = Parse(c.bytes);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].Name(), c.name);
        EXPECT_EQ(frames[0].NameKind(), c.nameKind);
        EXPECT_EQ(frames[0].Kinds(), c.kinds);
        EXPECT_EQ(frames[0].malformed, c.malformed);
    }
    const auto block = Parse("\nDSETWRBL:3,{5}a,b\rc\r");
    // Fields are counted from 1, so the text after the number 3 is field 2.
    EXPECT_EQ(block[0].Text(2), "a,b\rc");
    EXPECT_EQ(block[0].Number(1), 3);
    // The raw bytes leave out the LF and CR around the frame but keep the CR inside the text.
    EXPECT_EQ(block[0].raw, "DSETWRBL:3,{5}a,b\rc");
    EXPECT_EQ(Parse("\nWINK:-17,2\r")[0].Number(1), -17);
    // A minus sign without digits reads as 0.
    EXPECT_EQ(Parse("\nWINK:-,2\r")[0].Number(1), 0);
}

TEST(ScannerSimFrame, SplitsAndJoinsFramesAcrossChunks)
{
    CSimFrameParser parser;
    std::vector<SimFrame> frames;
    parser.Feed("junk\nPSTATUS:1\r\nPSTA", frames);  // bytes before the first LF are no frame
    ASSERT_EQ(frames.size(), 1u);
    // "PSTA" is held back as the start of a frame; the next chunk completes it.
    EXPECT_TRUE(parser.InFrame());
    parser.Feed("TUS:2\rbetween\n\nPCOUNT\r", frames);  // bytes after a CR and an empty LF frame
    // Feed appends, so the first frame is still in the vector and two new ones follow it.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].raw, "PSTATUS:2");
    EXPECT_EQ(frames[2].raw, "PCOUNT");

    // The limit is eight bytes: of the twelve letters the first eight are kept and the frame is
    // marked malformed, but the next LF starts cleanly.
    CSimFrameParser small(8);
    frames.clear();
    small.Feed("\nABCDEFGHIJKL\r\nOK\r", frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].malformed);
    EXPECT_EQ(frames[0].raw.size(), 8u);
    EXPECT_FALSE(frames[1].malformed);
}

TEST(ScannerSimFrame, BuildsTextsAndSpellings)
{
    EXPECT_EQ(CSimText("RINK").Number(0).Str(), "RINK:0");
    EXPECT_EQ(CSimText("PERROR").Number(12).Number(-3).Text("a,b").Str(), "PERROR:12,-3,{3}a,b");
    EXPECT_EQ(CSimText("SENDALL").Str(), "SENDALL");
    // Without a name there is no colon either, and the first field has no comma before it.
    EXPECT_EQ(CSimText::FieldsOnly().Number(0).Text("").Str(), "0,{0}");
    EXPECT_EQ(FrameBytes("X"), "\nX\r");
    EXPECT_EQ(PrintableBytes(std::string("a\rb\x01\xB6", 5)), "a<0D>b<01><B6>");

    struct Case {
        const char* spelling;
        bool quoted;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"PERROR:1,0,\"Paper jam\"", true, "PERROR:1,0,{9}Paper jam"},
        {"PERROR:1,0,\"Paper jam\"", false, "PERROR:1,0,\"Paper jam\""},
        {"\\nPSTATUS:2\\r\\x41", false, "\nPSTATUS:2\rA"},
        {"Z_CMDTEST:\"a\\\"b\\\\\"", true, "Z_CMDTEST:{4}a\"b\\"},
        {"\"\"", true, "{0}"},
        {"bad \\q", false, std::nullopt},
        {"\\x4", false, std::nullopt},
        {"\"open", true, std::nullopt},
        {"end\\", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        std::string error;
        const auto bytes = DecodeSpelling(c.spelling, c.quoted, error);
        EXPECT_EQ(bytes, c.bytes);
        // An error text is set exactly when there is no result.
        EXPECT_EQ(error.empty(), c.bytes.has_value());
    }
}
