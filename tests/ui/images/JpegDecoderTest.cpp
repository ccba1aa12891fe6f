/*
 * Compresses small synthetic pictures to JPEG and checks what CJpegDecoder makes of them. Good
 * pictures are compared pixel by pixel with a second decoder, or with exact values where the
 * colour is known; malformed ones must be refused when the header is read. Most tests go through
 * the Decode helper, which reads the header, sizes the buffer from it and then hands over the
 * bytes from the scan offset on. That order matters, because the decoder keeps what ReadHeader
 * found and Decode16 refuses to work without it. The random data is seeded with constants, so a
 * failure can be repeated.
 */
#include "support/JpegFixture.h"
#include "ui/images/CJpegDecoder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using jpeg_fixture::Options;
using jpeg_fixture::Sampling;

// After a refused header the other members keep their defaults: decoded is false, the sizes are 0
// and pixels is empty. Tests that compare header with decoded rely on this.
struct Decoded {
    bool header = false;
    bool decoded = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;  // rows of the width rounded up to even
};

// Uses a fresh decoder for each call, so no table or frame from one picture can reach the next.
Decoded Decode(const std::vector<std::uint8_t>& jpeg)
{
    CJpegDecoder decoder;
    CJpegDecoder::Header header;
    Decoded d;
    d.header = decoder.ReadHeader(jpeg, header);
    if (!d.header) {
        return d;
    }
    d.width = header.width;
    d.height = header.height;
    // A row holds the width rounded up to even: 5 pixels give (5 + 1) / 2 * 2 = 6, so a 5 x 3
    // picture gets 18 entries. The fill 0xAAAA has bit 15 set, which a decoded pixel must not
    // have, so an entry the decoder left unwritten shows up.
    d.pixels.assign(std::size_t((header.width + 1) / 2 * 2) * std::size_t(header.height), 0xAAAA);
    d.decoded = decoder.Decode16(std::span(jpeg).subspan(header.scanOffset), d.pixels);
    return d;
}

// Every channel of every pixel within 1 (in five bits) of the oracle's.
void ExpectNearOracle(const std::vector<std::uint8_t>& jpeg)
{
    const Decoded ours = Decode(jpeg);
    ASSERT_TRUE(ours.decoded);
    const jpeg_fixture::Rgb oracle = jpeg_fixture::Decompress(jpeg);
    ASSERT_EQ(ours.width, oracle.width);
    ASSERT_EQ(ours.height, oracle.height);
    // The two pictures have different strides: ours is rounded up to even, while the oracle's rows
    // are packed at three bytes for each pixel of the true width. Using one stride for both would
    // shear the comparison on odd widths.
    const std::size_t rowPixels = std::size_t((ours.width + 1) / 2 * 2);
    int worst = 0;
    for (int y = 0; y < ours.height; ++y) {
        for (int x = 0; x < ours.width; ++x) {
            const std::uint16_t p = ours.pixels[std::size_t(y) * rowPixels + std::size_t(x)];
            const std::uint8_t* o =
                oracle.bytes.data() + (std::size_t(y) * std::size_t(oracle.width) + std::size_t(x)) * 3;
            // Red sits in bits 0 to 4, green in 5 to 9 and blue in 10 to 14. The oracle's
            // eight-bit values lose their low three bits to match: 255 >> 3 is 31, the same as a
            // full five-bit channel.
            const int channels[3][2] = {
                {p & 0x1F, o[0] >> 3}, {(p >> 5) & 0x1F, o[1] >> 3}, {(p >> 10) & 0x1F, o[2] >> 3}};
            for (const auto& c : channels) {
                worst = std::max(worst, std::abs(c[0] - c[1]));
            }
            // Also catches pixels that were not written, since the buffer's fill value has this
            // bit set.
            ASSERT_EQ(p & 0x8000, 0);
        }
    }
    // The worst difference is judged once after the loops, so a bad picture gives one failure
    // instead of one for every pixel.
    EXPECT_LE(worst, 1);
}

TEST(JpegDecoderTest, MatchesTheOracleOnScanLikeImages)
{
    struct Case {
        const char* what;
        int width, height;
        Options options;
    };
    // The odd sizes cut blocks at both edges: 173 x 95 leaves 13 columns and 15 rows in the last
    // 16 x 16 MCUs, 61 x 37 leaves 5 and 5 in the last 8 x 8 ones. At 200 pixels a row has 13
    // MCUs, so a restart every 3 also falls in the middle of rows.
    const Case cases[] = {
        {"4:2:0 q75", 640, 480, {75, Sampling::S420}},
        {"4:4:4 q90", 320, 200, {90, Sampling::S444}},
        {"4:2:0 odd size q50", 173, 95, {50, Sampling::S420}},
        {"4:4:4 odd size q100", 61, 37, {100, Sampling::S444}},
        {"4:2:0 with restarts every 3 MCUs", 200, 120, {75, Sampling::S420, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNearOracle(jpeg_fixture::Compress(jpeg_fixture::ScanLike(c.width, c.height), c.options));
    }
}

TEST(JpegDecoderTest, MatchesTheOracleOnExtremeContrast)
{
    // A one-pixel black and white checkerboard and full-range noise at quality 100 drive the
    // coefficients and the inverse DCT's intermediate values as far as real images go.
    jpeg_fixture::Rgb checker = jpeg_fixture::Flat(64, 48, 0, 0, 0);
    jpeg_fixture::Rgb noise = checker;
    std::mt19937 random(5);
    for (std::size_t i = 0; i < checker.bytes.size(); ++i) {
        const std::size_t pixel = i / 3;
        // All three bytes of a pixel get the same value. Adding the row number shifts every other
        // row by one: pixel 1 is white, and so is pixel 64, the first of the second row.
        checker.bytes[i] = ((pixel % 64 + pixel / 64) % 2 != 0) ? 255 : 0;
        noise.bytes[i] = std::uint8_t(random());
    }
    for (const Sampling sampling : {Sampling::S444, Sampling::S420}) {
        ExpectNearOracle(jpeg_fixture::Compress(checker, {100, sampling}));
        ExpectNearOracle(jpeg_fixture::Compress(noise, {100, sampling}));
    }
}

TEST(JpegDecoderTest, CutsTheLastMcuColumnAndPadsOddRows)
{
    // 100 x 60 in 4:2:0: seven MCU columns of 16, the last cut after 4 pixels.
    const Decoded even = Decode(jpeg_fixture::Compress(jpeg_fixture::ScanLike(100, 60)));
    ASSERT_TRUE(even.decoded);
    EXPECT_EQ(even.pixels.size(), 60u * 100u);  // 60 rows of 200 bytes
    // Five pixels make a row of six entries, so index 4 is the last real pixel and index 5 is
    // padding. The expected 0 differs from the buffer's fill, which shows that the decoder writes
    // the padding itself.
    const Decoded odd = Decode(jpeg_fixture::Compress(jpeg_fixture::Flat(5, 3, 255, 255, 255)));
    ASSERT_TRUE(odd.decoded);
    ASSERT_EQ(odd.pixels.size(), 3u * 6u);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(odd.pixels[std::size_t(y) * 6 + 4], 0x7FFF);
        EXPECT_EQ(odd.pixels[std::size_t(y) * 6 + 5], 0) << "the padding pixel";
    }
}

TEST(JpegDecoderTest, PureRedIsRedEverywhere)
{
    for (const Sampling sampling : {Sampling::S420, Sampling::S444}) {
        const Decoded d = Decode(jpeg_fixture::Compress(jpeg_fixture::Flat(48, 32, 255, 0, 0), {90, sampling}));
        ASSERT_TRUE(d.decoded);
        for (const std::uint16_t p : d.pixels) {
            // Compared exactly, without the tolerance of 1: red is 31, green and blue are 0. The
            // width of 48 is even, so the buffer holds no padding entry that would have to be left
            // out.
            ASSERT_EQ(p, 0x001F);
        }
    }
}

TEST(JpegDecoderTest, RestartIntervalOfOneDecodesAsWithout)
{
    const jpeg_fixture::Rgb image = jpeg_fixture::ScanLike(160, 96);
    const std::vector<std::uint8_t> plain = jpeg_fixture::Compress(image);
    const std::vector<std::uint8_t> restarts = jpeg_fixture::Compress(image, {75, Sampling::S420, 1});
    // Proves that the restart markers really were written. With two identical files the comparison
    // below would show nothing.
    ASSERT_NE(plain.size(), restarts.size());
    const Decoded a = Decode(plain);
    const Decoded b = Decode(restarts);
    ASSERT_TRUE(a.decoded && b.decoded);
    // Restart markers change how the coefficients are coded, not their values, so the pixels must
    // be equal to the bit. This needs Compress's default quality and sampling to be the 75 and
    // 4:2:0 passed for the other file.
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(JpegDecoderTest, RefusesFormsOutsideItsScope)
{
    const jpeg_fixture::Rgb image = jpeg_fixture::ScanLike(64, 32);
    const std::vector<std::uint8_t> good = jpeg_fixture::Compress(image);
    // The unchanged file must be accepted first; otherwise the refusals below could have a cause
    // other than the patch.
    ASSERT_TRUE(Decode(good).header);
    // Offsets of the frame header's fields in libjpeg's default layout are found, not assumed.
    std::size_t sof = 0;
    // The search starts behind the two SOI bytes. From the marker on, precision is at +4, height
    // at +5 and +6, and the second component's sampling at +14.
    for (std::size_t i = 2; i + 1 < good.size(); ++i) {
        if (good[i] == 0xFF && good[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    }
    ASSERT_NE(sof, 0u);
    // Works on a copy, so the cases stay independent and a patch changes a single byte.
    const auto patched = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<std::uint8_t> sixteenBitTable = good;
    for (std::size_t i = 2; i + 4 < good.size(); ++i) {
        if (good[i] == 0xFF && good[i + 1] == 0xDB) {
            // Behind the marker and its two length bytes comes the byte with precision and table
            // number. A high nibble of 1 announces 16-bit entries for table 0; the length is left
            // as it was.
            sixteenBitTable[i + 4] = 0x10;
            break;
        }
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"progressive (SOF2)", jpeg_fixture::Compress(image, {75, Sampling::S420, 0, true})},
        {"4:2:2", jpeg_fixture::Compress(image, {75, Sampling::S422})},
        {"12-bit precision", patched(sof + 4, 12)},
        {"height 0",
         [&] {
             auto b = patched(sof + 5, 0);
             // The height takes two bytes and both must be zero: for 32 rows the high byte is 0
             // already and this low byte holds the 32.
             b[sof + 6] = 0;
             return b;
         }()},
        {"chroma sampled 2x2", patched(sof + 14, 0x22)},
        {"16-bit quantisation table", sixteenBitTable},
        {"no SOI", patched(1, 0xD9)},
        {"a marker length beyond the data",
         std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(sof + 8))},
        {"a byte where a marker must begin", patched(sof, 0x00)},
        {"EOI before the scan", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Decode(c.bytes).header);
    }
}

TEST(JpegDecoderTest, RefusesBadTablesAndScansWithoutThem)
{
    // SOI, a frame of 8 x 8 4:4:4, then what each case adds, then a scan header.
    const std::vector<std::uint8_t> soiFrame = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17,   8, 0, 8,    0, 8,
                                                3,    1,    0x11, 0,    2, 0x11, 1, 3, 0x11, 1};
    // The first component names Huffman tables 0, the other two tables 1 for both DC and AC. The
    // length 12 ends before the last byte, which is the start of the scan data.
    const std::vector<std::uint8_t> sos = {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0, 0x00};
    const auto dqt = [](std::uint8_t id) {
        std::vector<std::uint8_t> b = {0xFF, 0xDB, 0, 67, id};
        b.insert(b.end(), 64, 1);
        return b;
    };
    // A table of one code of length 1 (value 0).
    const auto dht = [](std::uint8_t classId, const std::vector<std::uint8_t>& counts, std::size_t values) {
        // The length counts its own two bytes, the class byte, the 16 counts and the values. With
        // one value it is 20; with 257 it is 276, or 0x0114, which is why the high byte is written
        // too.
        const std::size_t length = 2 + 1 + 16 + values;
        std::vector<std::uint8_t> b = {0xFF, 0xC4, std::uint8_t(length >> 8), std::uint8_t(length), classId};
        for (const std::uint8_t count : counts) {
            b.push_back(count);
        }
        b.resize(b.size() + values, 0);
        return b;
    };
    std::vector<std::uint8_t> one(16, 0);
    one[0] = 1;
    const auto build = [&](std::initializer_list<std::vector<std::uint8_t>> parts, bool frame = true) {
        std::vector<std::uint8_t> b = frame ? soiFrame : std::vector<std::uint8_t>{0xFF, 0xD8};
        for (const auto& p : parts) {
            b.insert(b.end(), p.begin(), p.end());
        }
        b.insert(b.end(), sos.begin(), sos.end());
        return b;
    };
    // The order gives the indexes that tablesWith takes: 1 is the chroma quantisation table, 2 the
    // luma DC table and 5 the chroma AC table.
    const std::vector<std::uint8_t> allTables[] = {
        dqt(0), dqt(1), dht(0x00, one, 1), dht(0x10, one, 1), dht(0x01, one, 1), dht(0x11, one, 1)};
    // Puts the replacement in the place of the table at index skip. An empty replacement drops
    // that table, and -1 matches no index, so the set stays complete.
    const auto tablesWith = [&](int skip, std::vector<std::uint8_t> replacement) {
        std::vector<std::uint8_t> b = soiFrame;
        for (int i = 0; i < 6; ++i) {
            const std::vector<std::uint8_t>& t = i == skip ? replacement : allTables[i];
            b.insert(b.end(), t.begin(), t.end());
        }
        b.insert(b.end(), sos.begin(), sos.end());
        return b;
    };
    EXPECT_TRUE(Decode(tablesWith(-1, {})).header) << "the complete set is accepted";
    std::vector<std::uint8_t> tooMany(16, 0);
    tooMany[0] = 3;  // three codes of length 1
    // A count is one byte and cannot hold 257, so the codes are spread over two lengths: 2 of 15
    // bits and 255 of 16. They take 2 * 2 + 255 = 259 of the 65536 16-bit codes, so the code space
    // is not exceeded and the number of values is the reason to refuse.
    std::vector<std::uint8_t> over256(16, 0);
    over256[15] = 255;
    over256[14] = 2;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"no frame",
         build({allTables[0], allTables[1], allTables[2], allTables[3], allTables[4], allTables[5]}, false)},
        {"no chroma quantisation table", tablesWith(1, {})},
        {"no chroma AC table", tablesWith(5, {})},
        {"more codes than the code space", tablesWith(2, dht(0x00, tooMany, 3))},
        {"more than 256 values", tablesWith(2, dht(0x00, over256, 257))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Decode(c.bytes).header);
    }
}

TEST(JpegDecoderTest, DamagedDataReturnsCleanly)
{
    const std::vector<std::uint8_t> good =
        jpeg_fixture::Compress(jpeg_fixture::ScanLike(40, 24), {75, Sampling::S420, 2});
    // Tries every prefix, from no bytes up to one byte short of the whole file.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const Decoded d = Decode(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        // A cut ahead of the scan must fail in the header. Once the header is accepted, Decode16
        // must return true even if the scan data ends early.
        EXPECT_EQ(d.header, d.decoded);
    }
    std::mt19937 random(99);
    for (int round = 0; round < 1000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
        // Flips exactly one bit. Where it hits the picture's size, the buffer follows, because
        // Decode takes its size from the header it has just read.
        bytes[at] ^= std::uint8_t(1u << (random() % 8));
        const Decoded d = Decode(bytes);
        EXPECT_EQ(d.header, d.decoded);
    }
}

TEST(JpegDecoderTest, DecodeNeedsAHeaderAndRoomForThePixels)
{
    CJpegDecoder decoder;
    // Exactly the room a 10 x 10 picture needs, as an even width adds no padding.
    std::vector<std::uint16_t> pixels(100, 0x1234);
    const std::vector<std::uint8_t> jpeg = jpeg_fixture::Compress(jpeg_fixture::Flat(10, 10, 1, 2, 3));
    EXPECT_FALSE(decoder.Decode16(jpeg, pixels)) << "no header read";
    CJpegDecoder::Header header;
    ASSERT_TRUE(decoder.ReadHeader(jpeg, header));
    // One entry too few. The refusal must come before the first pixel is written, so the fill has
    // to survive.
    std::vector<std::uint16_t> small(99, 0x1234);
    EXPECT_FALSE(decoder.Decode16(std::span(jpeg).subspan(header.scanOffset), small));
    EXPECT_EQ(small, std::vector<std::uint16_t>(99, 0x1234));
    // The refused attempt must not use up the header: the same decoder then succeeds without
    // reading it again.
    EXPECT_TRUE(decoder.Decode16(std::span(jpeg).subspan(header.scanOffset), pixels));
}

}  // namespace
