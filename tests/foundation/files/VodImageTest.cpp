/*
 * Tests the decoding of 16-bit pixel images stored as a run-length stream of words behind a
 * 20-byte header. DecodeVodRle writes through a VodOutput that remembers how far it got, and
 * reports an end word, damage or the number of words it could not use yet, so a caller can go on
 * with more input. VodImageBytes judges a header and gives the image size, and DecodeVodFile takes
 * header and stream together and leaves zeros where the stream wrote nothing.
 */
#include "foundation/files/VodImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using vod::Pixel;
using Words = std::vector<std::uint16_t>;

// Puts the low byte first, the order in which the decoder reads its words.
std::vector<std::uint8_t> Bytes(const Words& words)
{
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t w : words) {
        bytes.push_back(std::uint8_t(w));
        bytes.push_back(std::uint8_t(w >> 8));
    }
    return bytes;
}

struct Decoded {
    int result = 0;
    std::vector<Pixel> pixels;  // what the decoder wrote
};

// Decodes into an image of `room` pixels followed by guard pixels that must stay untouched.
Decoded Decode(const Words& words, std::size_t room)
{
    const std::vector<std::uint8_t> bytes = Bytes(words);
    std::vector<Pixel> buffer(room + 8, 0xBEEF);
    vod::VodOutput out{buffer.data(), buffer.data(), buffer.data() + room};
    Decoded d;
    // The length counts words, not bytes.
    d.result = vod::DecodeVodRle(bytes.data(), words.size(), out);
    d.pixels.assign(buffer.begin(), buffer.begin() + std::ptrdiff_t(out.Written()));
    for (std::size_t i = room; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0xBEEF) << "written past the image at " << i;
    }
    return d;
}

TEST(VodImageTest, DecodesEachTokenKind)
{
    struct Case {
        const char* what;
        Words words;
        std::vector<Pixel> pixels;
        int result;
    };
    // A word below 0x8000 is a pixel. From 0x8000 to 0xBFFF, bits 10 to 13 hold k and the low ten
    // bits c, and k + 1 pixels follow that are written c times: 0x8C02 has k = 3 and c = 2. From
    // 0xC000 the low 14 bits are a count and the next word is a distance back, which may reach
    // pixels the same copy has just written. An incomplete token writes nothing and is left over
    // whole: 0x8C01 with three of its four pixels leaves 4.
    const Case cases[] = {
        {"literal", {0x1234, 0x7FFF}, {0x1234, 0x7FFF}, 0},
        {"repeat k=0 c=5", {0x8005, 0x001F}, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F}, 0},
        {"pattern k=3 c=2 gives 8 pixels", {0x8C02, 1, 2, 3, 4}, {1, 2, 3, 4, 1, 2, 3, 4}, 0},
        {"copy d=1 c=4 repeats the last pixel", {0x0007, 0xC004, 1}, {7, 7, 7, 7, 7}, 0},
        {"copy d=2 c=5 repeats the last two", {5, 6, 0xC005, 2}, {5, 6, 5, 6, 5, 6, 5}, 0},
        {"repeat and copy with c=0 produce nothing", {0x8000, 9, 0xC000, 1, 3}, {3}, 0},
        {"pattern with c=0 skips its words",
         {0xBC00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 2},
         {2},
         0},
        {"end word stops; nothing after it is read", {4, 0xFFFF, 5}, {4}, vod::kDecodeEnd},
        {"a lone end word", {0xFFFF}, {}, vod::kDecodeEnd},
        {"a copy's distance word is missing: 1 left over", {3, 0xC002}, {3}, 1},
        {"a pattern's last word is missing: 4 left over", {3, 0x8C01, 1, 2, 3}, {3}, 4},
        {"a repeat's value is missing: 1 left over", {0x8003}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = Decode(c.words, 64);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.pixels, c.pixels);
    }
}

TEST(VodImageTest, ResumingAtEverySplitGivesTheOneShotResult)
{
    const Words words = {1, 0x8003, 2, 0x8C02, 3,  4,  5,  6,  0xC00A, 5,  0xBC01, 1,      2,  3, 4,     5,
                         6, 7,      8, 9,      10, 11, 12, 13, 14,     15, 16,     0xC010, 20, 7, 0xFFFF};
    const Decoded whole = Decode(words, 200);
    ASSERT_EQ(whole.result, vod::kDecodeEnd);
    const std::vector<std::uint8_t> bytes = Bytes(words);
    // The end word is never in the first part, so the first call returns a count of words.
    for (std::size_t split = 0; split < words.size(); ++split) {
        SCOPED_TRACE(split);
        std::vector<Pixel> pixels(200);
        vod::VodOutput out{pixels.data(), pixels.data(), pixels.data() + pixels.size()};
        const int left = vod::DecodeVodRle(bytes.data(), split, out);
        ASSERT_GE(left, 0);
        // Goes back to the token that was cut. With split 2 the word 0x8003 lacks its value, so
        // left is 1 and the second call starts at word 1.
        const std::size_t resume = split - std::size_t(left);
        // Uses the same out, since later copies read pixels that the first call wrote.
        const int end = vod::DecodeVodRle(bytes.data() + 2 * resume, words.size() - resume, out);
        EXPECT_EQ(end, vod::kDecodeEnd);
        pixels.resize(out.Written());
        EXPECT_EQ(pixels, whole.pixels);
    }
}

TEST(VodImageTest, HostileStreamsStopInsideTheImage)
{
    struct Case {
        const char* what;
        Words words;
        std::size_t room;
        std::size_t written;
    };
    // A copy with distance 0 or from before the first pixel writes nothing. A run that is too long
    // fills the room and stops there: 0x83FF asks for 1023 pixels and 10 are written.
    const Case cases[] = {
        {"copy reaching before the first pixel", {1, 2, 0xC003, 3}, 16, 2},
        {"copy at the very start", {0xC001, 1}, 16, 0},
        {"copy with distance 0", {1, 0xC003, 0}, 16, 1},
        {"repeat past the end", {0x83FF, 1}, 10, 10},
        {"pattern past the end", {0x8C05, 1, 2, 3, 4}, 10, 10},
        {"copy past the end", {1, 0xFFFE, 1}, 10, 10},
        {"literal past the end", {1, 2, 3}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = Decode(c.words, c.room);
        EXPECT_EQ(d.result, vod::kDecodeDamaged);
        EXPECT_EQ(d.pixels.size(), c.written);
    }
}

TEST(VodImageTest, HeaderSizeRule)
{
    struct Case {
        const char* what;
        vod::VodHeader header;
        std::uint64_t limit;
        std::uint64_t bytes;
    };
    const std::uint64_t arena = 0x1000000;
    // A row takes width * 2 bytes rounded up to a multiple of 4, so width 5 gives 12, and the
    // header has to state exactly that. Sides may be 1 to 8192. The 20 header bytes count towards
    // the limit, which may be reached but not passed: 4 * 2 + 20 = 28. A refused header gives 0.
    const Case cases[] = {
        {"640 x 480", vod::MakeVodHeader(640, 480), arena, 640 * 2 * 480 + 20},
        {"width 5 has 12 bytes per row", vod::MakeVodHeader(5, 3), arena, 12 * 3 + 20},
        {"1 x 1", vod::MakeVodHeader(1, 1), arena, 4 + 20},
        {"width 0", vod::MakeVodHeader(0, 10), arena, 0},
        {"height 0", vod::MakeVodHeader(10, 0), arena, 0},
        {"width 8193", vod::MakeVodHeader(8193, 1), arena, 0},
        {"height 8193", vod::MakeVodHeader(2, 8193), arena, 0},
        {"bytes per row too small", {1, 5, 3, 10, vod::kPlanesAndBits}, arena, 0},
        {"bytes per row too large", {1, 4, 3, 12, vod::kPlanesAndBits}, arena, 0},
        {"8192 x 8192 exceeds the arena", vod::MakeVodHeader(8192, 8192), arena, 0},
        {"8192 x 8192 within a 256 MiB limit", vod::MakeVodHeader(8192, 8192), 1u << 28, 8192ull * 16384 + 20},
        {"exactly at the limit", vod::MakeVodHeader(2, 2), 28, 28},
        {"one byte over the limit", vod::MakeVodHeader(2, 2), 27, 0},
        {"huge words do not wrap", {1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFC, 0}, ~0ull, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vod::VodImageBytes(c.header, c.limit), c.bytes);
    }
}

std::vector<std::uint8_t> File(const vod::VodHeader& header, const Words& stream)
{
    // Has its full size first, because WriteVodHeader fills a fixed span over these bytes.
    std::vector<std::uint8_t> file(vod::kHeaderBytes);
    vod::WriteVodHeader(header, std::span<std::uint8_t, vod::kHeaderBytes>(file.data(), vod::kHeaderBytes));
    const std::vector<std::uint8_t> bytes = Bytes(stream);
    file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

TEST(VodImageTest, WholeFileDecodingZeroFillsWhatTheStreamDidNotReach)
{
    // 3 x 2: rows of 4 pixels.
    const vod::VodHeader header = vod::MakeVodHeader(3, 2);
    const auto decode = [&](const std::vector<std::uint8_t>& file, vod::VodRleUse use = vod::VodRleUse::Always) {
        const std::optional<vod::VodPicture> picture = vod::DecodeVodFile(file, 1000, use);
        // A single 0xDEAD pixel stands for a refused file and cannot equal the 8-pixel pictures
        // expected below.
        return picture ? picture->pixels : std::vector<Pixel>{0xDEAD};
    };
    const std::vector<std::uint8_t> full = File(header, {0x8008, 0x1111, 0xFFFF});
    EXPECT_EQ(decode(full), std::vector<Pixel>(8, 0x1111));

    std::vector<std::uint8_t> truncated = File(header, {1, 2, 3, 0x8005});
    EXPECT_EQ(decode(truncated), (std::vector<Pixel>{1, 2, 3, 0, 0, 0, 0, 0}));
    truncated.push_back(0x44);  // an odd trailing byte is no word
    EXPECT_EQ(decode(truncated), (std::vector<Pixel>{1, 2, 3, 0, 0, 0, 0, 0}));

    // Distance 3 with only one pixel written is damage, yet the picture is returned with the pixel
    // that came before it.
    EXPECT_EQ(decode(File(header, {9, 0xC004, 3})), (std::vector<Pixel>{9, 0, 0, 0, 0, 0, 0, 0}));

    vod::VodHeader plain = header;
    plain.flags = 0;
    // With flags 0, WhenFlagged leaves the stream undecoded and the picture all zeros; the
    // default, Always, decodes it regardless.
    EXPECT_EQ(decode(File(plain, {0x8008, 5, 0xFFFF}), vod::VodRleUse::WhenFlagged), std::vector<Pixel>(8, 0));
    EXPECT_EQ(decode(File(plain, {0x8008, 5, 0xFFFF})), std::vector<Pixel>(8, 5));

    EXPECT_FALSE(vod::DecodeVodFile(std::vector<std::uint8_t>(full.begin(), full.begin() + 19), 1000));
    // The image needs 8 * 2 + 20 = 36 bytes, one more than this limit.
    EXPECT_FALSE(vod::DecodeVodFile(full, 8 * 2 + 19));
}

}  // namespace
