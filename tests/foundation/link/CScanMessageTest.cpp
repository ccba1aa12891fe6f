/*
 * Feeds frames to the parser and compares what it shows when PutByte reports a complete message. A
 * frame is LF, a name, a colon, fields split by commas, and CR; a field may start with a byte
 * count in braces, and the bytes it covers may then include separators, CR and LF. The name is
 * field 0 and has no kind; for the fields after it the kind string holds # for a number, T for a
 * counted text and E for other text. Damaged and oversized frames must not spoil the next one.
 */
#include "foundation/link/CScanMessage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What a completed message showed to its handler.
struct Parsed {
    bool error = false;
    std::string kinds;
    std::vector<std::string> fields;  // field 0 (the name) onwards, up to the kind string's end

    bool operator==(const Parsed&) const = default;
};

// Copies everything out, because the same message object is filled again by the next frame.
Parsed Snapshot(const CScanMessage& m)
{
    Parsed p;
    p.error = m.HasError();
    p.kinds = m.KindString();
    // One round more than there are kinds, as field 0 has none: two kinds mean fields 0, 1 and 2.
    for (std::size_t k = 0; k <= p.kinds.size(); ++k) {
        p.fields.emplace_back(m.Field(k));
    }
    return p;
}

// Feeds the bytes in chunks of the given sizes (cycled); chunk size 1 is byte by byte.
std::vector<Parsed> Feed(CScanMessage& m, const std::string& bytes, const std::vector<std::size_t>& chunks)
{
    std::vector<Parsed> out;
    std::size_t pos = 0;
    for (std::size_t c = 0; pos < bytes.size(); ++c) {
        // The list must not be empty, and its sizes must be at least 1 for pos to advance.
        const std::size_t n = std::min(chunks[c % chunks.size()], bytes.size() - pos);
        for (std::size_t i = 0; i < n; ++i) {
            // True comes back once per frame, at its closing CR, so the snapshot is taken before
            // the next byte can change the message.
            if (m.PutByte(static_cast<std::uint8_t>(bytes[pos + i]))) {
                out.push_back(Snapshot(m));
            }
        }
        pos += n;
    }
    return out;
}

std::vector<Parsed> FeedAll(const std::string& bytes, std::size_t capacity = CScanMessage::TextCapacity)
{
    CScanMessage bytewise(capacity);
    const std::vector<Parsed> one = Feed(bytewise, bytes, {1});
    // Seeded with the input length, so a failing case fails the same way in each run.
    std::mt19937 random(static_cast<unsigned>(bytes.size()));
    for (int round = 0; round < 4; ++round) {
        std::vector<std::size_t> chunks;
        for (int i = 0; i < 16; ++i) {
            chunks.push_back(1 + random() % 40);
        }
        CScanMessage chunked(capacity);
        EXPECT_EQ(Feed(chunked, bytes, chunks), one) << "chunked feeding differs";
    }
    return one;
}

Parsed Ok(std::string kinds, std::vector<std::string> fields)
{
    return Parsed{false, std::move(kinds), std::move(fields)};
}
Parsed Bad(std::string kinds, std::vector<std::string> fields)
{
    return Parsed{true, std::move(kinds), std::move(fields)};
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

struct ParseCase {
    const char* what;
    std::string bytes;
    std::vector<Parsed> messages;
};

TEST(CScanMessage, ParsesEveryCaseTheSameBytewiseAndInChunks)
{
    // X, the 1000 letters and a terminator for each take 1003 bytes of the buffer, after which a
    // counted text of 40 bytes no longer fits.
    const std::string name1000 = Repeat('a', 1000);
    // Digits that run into a letter are an error, while a field that starts with a letter is a
    // plain E. A count may have seven digits; with eight the brace only closes and what follows is
    // read as plain text. An overflowing plain text keeps TextCapacity - 3 bytes, because X and
    // two terminators take the other three.
    const std::vector<ParseCase> cases = {
        {"number field", "\nPSTATUS:2\r", {Ok("#", {"PSTATUS", "2"})}},
        {"counted text holds separators and CR", "\nDSETWRBL:3,{5}a,b\rc\r", {Ok("#T", {"DSETWRBL", "3", "a,b\rc"})}},
        {"counted text holds LF", "\nZ_CMDTEST:{3}\n\r\n\r", {Ok("T", {"Z_CMDTEST", "\n\r\n"})}},
        {"digits then a letter", "\nrink:0,12x\r", {Bad("#E", {"rink", "0", "12x"})}},
        {"a word is E without error", "\nrink:0,abc\r", {Ok("#E", {"rink", "0", "abc"})}},
        {"name alone", "\nRSINFO\r", {Ok("", {"RSINFO"})}},
        {"name with colon", "\nRSINFO:\r", {Ok("", {"RSINFO"})}},
        {"empty middle field ends the kinds", "\nWINK:1,,0\r", {Ok("#", {"WINK", "1"})}},
        {"trailing comma", "\nWINK:1,0,\r", {Ok("##", {"WINK", "1", "0"})}},
        {"seven-digit count", "\nZ_CMDTEST:{0000003}abc\r", {Ok("T", {"Z_CMDTEST", "abc"})}},
        {"eight-digit count only closes", "\nZ_CMDTEST:{00000003}abc\r", {Ok("E", {"Z_CMDTEST", "abc"})}},
        {"nine-digit count", "\nZ_CMDTEST:{000000003}abc\r", {Bad("E", {"Z_CMDTEST", "abc"})}},
        {"letter inside a count", "\nZ_CMDTEST:{1x}a\r", {Bad("T", {"Z_CMDTEST", "a"})}},
        {"empty count", "\nZ_CMDTEST:{}\r", {Ok("T", {"Z_CMDTEST", ""})}},
        {"bytes after counted text dropped", "\nPTEXT:1,{2}abcd\r", {Ok("#T", {"PTEXT", "1", "ab"})}},
        {"leading minus", "\nWPROF:-12\r", {Ok("#", {"WPROF", "-12"})}},
        {"minus after a digit", "\nWPROF:1-2\r", {Bad("E", {"WPROF", "1-2"})}},
        {"minus alone", "\nWPROF:-\r", {Ok("#", {"WPROF", "-"})}},
        {"name must begin with a letter", "\n1ABC\r", {Bad("", {"1ABC"})}},
        {"bytes before the first LF", "PSTATUS:1\r:2\r\nPSTATUS:3\r", {Ok("#", {"PSTATUS", "3"})}},
        {"bytes after CR are ignored, no second delivery",
         "\nPSTATUS:1\rxyz,5\r\r\nTABPOS:4\r",
         {Ok("#", {"PSTATUS", "1"}), Ok("#", {"TABPOS", "4"})}},
        {"LF restarts a frame", "\nPSTATUS:1\nPSTATUS:2\r", {Ok("#", {"PSTATUS", "2"})}},
        {"count larger than the buffer does not swallow the next frame",
         "\nDSETWRBL:1,{2000}ab\r\nPSTATUS:3\r",
         {Bad("#E", {"DSETWRBL", "1", "ab"}), Ok("#", {"PSTATUS", "3"})}},
        {"count that does not fit what is left is skipped",
         "\nX:" + name1000 + ",{40}" + Repeat('z', 40) + ",7\r\nPSTATUS:1\r",
         {Bad("ET#", {"X", name1000, "", "7"}), Ok("#", {"PSTATUS", "1"})}},
        {"thirty-three fields",
         "\nA" +
             [] {
                 std::string s;
                 // 32 numbers after the name make 33 fields. A message holds 32, so the expected
                 // result has the name, 31 numbers and the error flag.
                 for (int i = 0; i < 32; ++i)
                     s += ",1";
                 return s;
             }() +
             "\r",
         {Bad(Repeat('#', 31),
              [] {
                  std::vector<std::string> f{"A"};
                  for (int i = 0; i < 31; ++i)
                      f.push_back("1");
                  return f;
              }())}},
        {"text that overflows keeps what fits",
         "\nX:" + Repeat('b', 1100) + "\r",
         {Bad("E", {"X", Repeat('b', CScanMessage::TextCapacity - 3)})}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FeedAll(c.bytes), c.messages);
    }
}

TEST(CScanMessage, ReadsNumbersAndTextsOfFields)
{
    CScanMessage m;
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the counted text; a plain literal would end there.
    const std::string frame = "\nrink:0,-42,2147483647,99999999999,-,{3}a\0b\r"s;
    std::vector<Parsed> out = Feed(m, frame, {1});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(m.FieldNumber(1), 0);
    EXPECT_EQ(m.FieldNumber(2), -42);
    EXPECT_EQ(m.FieldNumber(3), 2147483647);
    EXPECT_EQ(m.FieldNumber(4), 2147483647);  // saturates
    // A lone minus has kind # but no digits, and reads as 0.
    EXPECT_EQ(m.FieldNumber(5), 0);
    EXPECT_EQ(m.FieldLength(6), 3u);
    EXPECT_EQ(m.Field(6), std::string_view("a\0b", 3));
    EXPECT_STREQ(m.FieldText(1), "0");
    EXPECT_STREQ(m.FieldText(7), "");
    // Fields past the end read as empty text, not as a null pointer.
    EXPECT_STREQ(m.FieldText(40), "");
    EXPECT_TRUE(m.KindsEqual("#####T"));
    EXPECT_FALSE(m.KindsEqual("#####"));
    EXPECT_FALSE(m.KindsEqual("#####TT"));
}

TEST(CScanMessage, UpdaterBufferIsSmaller)
{
    // A counted text of 1023 bytes fits the main program's buffer but not the Updater's.
    const std::string frame = "\nZ:{1023}" + Repeat('x', 1023) + "\r\nPSTATUS:1\r";
    const std::vector<Parsed> main = FeedAll(frame, CScanMessage::TextCapacity);
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0], Ok("T", {"Z", Repeat('x', 1023)}));
    const std::vector<Parsed> updater = FeedAll(frame, CScanMessage::UpdaterTextCapacity);
    ASSERT_EQ(updater.size(), 2u);
    // The text is dropped whole, unlike an overflowing plain text, which keeps what fits. The
    // frame after it is still found.
    EXPECT_EQ(updater[0], Bad("T", {"Z", ""}));
    EXPECT_EQ(updater[1], Ok("#", {"PSTATUS", "1"}));
}

}  // namespace
