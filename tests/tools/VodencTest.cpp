/*
 * Encodes 15-bit pixels into VOD token streams and checks that they decode back to the same
 * pixels, first with the encoder called directly and then through the command-line tool. Round
 * trips end in the vod decoder, while CountTokens walks the encoded words by itself, so a test can
 * also tell which kinds of token were chosen. The command-line tests write their inputs into a
 * folder, call RunVodenc in the same process and judge its result code, messages and output files.
 */
#include "DataCompilers.h"
#include "foundation/files/VodImage.h"
#include "tools/vodenc/PngPicture.h"
#include "tools/vodenc/VodEncoder.h"
#include "tools/vodenc/VodencTool.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <random>
#include <sstream>

namespace {

using vodenc::Pixel;

std::vector<Pixel> Decode(const std::vector<std::uint8_t>& file)
{
    const std::optional<vod::VodPicture> picture = vod::DecodeVodFile(file, ~0ull);
    return picture ? picture->pixels : std::vector<Pixel>{};
}

struct TokenCounts {
    int literals = 0, runs = 0, patterns = 0, copies = 0, ends = 0;
    int longestPattern = 0;
};

// The first word decides the token: below 0x8000 it is a literal pixel, 0xFFFF is the end, 0x8000
// to 0xBFFF is a run or a pattern, and the rest up to 0xFFFE is a copy. The end has to be tested
// before the copies because it lies in their range. Counting goes on past an end word, so words
// after it would show.
TokenCounts CountTokens(const std::vector<std::uint16_t>& words)
{
    TokenCounts counts;
    for (std::size_t i = 0; i < words.size();) {
        const std::uint16_t w = words[i];
        if (w < 0x8000) {
            ++counts.literals, i += 1;
        } else if (w == 0xFFFF) {
            ++counts.ends, i += 1;
        } else if (w < 0xC000) {
            // Bits 10 to 13 hold one less than the number of pixel words that follow. For 0xBC00 k
            // is 15: a pattern of 16 pixels in a token of 17 words; k = 0 is one repeated pixel in
            // two words. A wrong step here would take pixels for tokens.
            const int k = (w >> 10) & 0xF;
            if (k == 0) {
                ++counts.runs;
            } else {
                ++counts.patterns;
                counts.longestPattern = std::max(counts.longestPattern, k + 1);
            }
            i += std::size_t(k) + 2;
        } else {
            ++counts.copies, i += 2;
        }
    }
    return counts;
}

TEST(VodencTest, RoundTripsRandomPicturesOfEverySizeClass)
{
    std::mt19937 random(20261219);
    for (int round = 0; round < 60; ++round) {
        const int width = std::uniform_int_distribution<int>(1, 700)(random);
        // Every fourth round is up to 701 rows high, the others up to 71, which bounds the number
        // of pixels. The added 1 also keeps a drawn height below 10 from becoming 0 after the
        // division.
        const int height = std::uniform_int_distribution<int>(1, 700)(random) / (round % 4 == 0 ? 1 : 10) + 1;
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        std::vector<Pixel> pixels(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < pixels.size();) {
            const int kind = std::uniform_int_distribution<int>(0, 3)(random);
            const std::size_t n =
                std::min<std::size_t>(pixels.size() - i, std::uniform_int_distribution<std::size_t>(1, 3000)(random));
            const Pixel a = Pixel(random() & 0x7FFF);
            const int period = std::uniform_int_distribution<int>(2, 16)(random);
            for (std::size_t j = 0; j < n; ++j, ++i) {
                switch (kind) {
                case 0:
                    pixels[i] = a;
                    break;  // a run
                case 1:
                    // The place within the period is multiplied by 97, so the pixels of one period
                    // differ. The mask keeps 15 bits: 0x7FFF + 97 becomes 96 and not a word with
                    // the token bit set.
                    pixels[i] = Pixel((a + int(j) % period * 97) & 0x7FFF);
                    break;  // a pattern
                case 2:
                    pixels[i] = i >= std::size_t(width) ? pixels[i - std::size_t(width)] : a;
                    break;  // a row copy
                default:
                    pixels[i] = Pixel(random() & 0x7FFF);
                    break;  // noise
                }
            }
        }
        const std::vector<Pixel> decoded =
            Decode(vodenc::EncodeVod(std::uint32_t(width), std::uint32_t(height), pixels));
        // Rows are padded: a width of 3 takes 8 bytes, hence 4 pixels. The extra ones must decode
        // to 0.
        const std::size_t rowPixels = vod::RowBytes(std::uint32_t(width)) / 2;
        ASSERT_EQ(decoded.size(), rowPixels * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < int(rowPixels); ++x) {
                const Pixel expected = x < width ? pixels[std::size_t(y * width + x)] : Pixel(0);
                ASSERT_EQ(decoded[std::size_t(y) * rowPixels + std::size_t(x)], expected) << x << "," << y;
            }
        }
    }
}

TEST(VodencTest, ChoosesEachTokenKindWhereItPays)
{
    struct Case {
        const char* what;
        std::vector<Pixel> pixels;
        bool runs, patterns, copies;
    };
    // Sixteen different values from 0 to 15000, forty times over: no shorter period fits, so the
    // length of 16 asked for below needs one token of full length.
    std::vector<Pixel> pattern16;
    for (int i = 0; i < 16 * 40; ++i) {
        pattern16.push_back(Pixel(i % 16 * 1000));
    }
    std::mt19937 random(7);
    std::vector<Pixel> noiseTwice(3000);
    for (std::size_t i = 0; i < 1500; ++i) {
        noiseTwice[i] = noiseTwice[i + 1500] = Pixel(random() & 0x7FFF);
    }
    std::vector<Pixel> farCopy(70000, 0);
    // The 100 noise pixels recur 65,000 pixels later, further than a signed 16-bit distance could
    // reach. The zeros between them are what makes the runs.
    for (std::size_t i = 0; i < 100; ++i) {
        farCopy[i] = farCopy[i + 65000] = Pixel(random() & 0x7FFF);
    }
    const Case cases[] = {
        {"one colour", std::vector<Pixel>(500, 0x1F), true, false, false},
        {"a 16-pixel pattern", pattern16, false, true, false},
        {"noise seen before", noiseTwice, false, false, true},
        {"a match 65,000 pixels back", farCopy, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint16_t> words = vodenc::EncodeTokens(c.pixels);
        const TokenCounts counts = CountTokens(words);
        EXPECT_EQ(counts.ends, 1);
        EXPECT_EQ(words.back(), 0xFFFF);
        EXPECT_EQ(counts.runs > 0, c.runs);
        EXPECT_EQ(counts.patterns > 0, c.patterns);
        if (c.patterns) {
            EXPECT_EQ(counts.longestPattern, 16);
        }
        EXPECT_EQ(counts.copies > 0, c.copies);
        std::vector<Pixel> decoded(c.pixels.size());
        std::vector<std::uint8_t> bytes;
        for (const std::uint16_t w : words) {
            bytes.push_back(std::uint8_t(w));
            bytes.push_back(std::uint8_t(w >> 8));
        }
        EXPECT_EQ(vod::DecodeVodStream(bytes, decoded), c.pixels.size());
        EXPECT_EQ(decoded, c.pixels);
    }
}

TEST(VodencTest, AScreenDecodesToExactlyItsPixelsAndEndsWithTheEndWord)
{
    std::vector<Pixel> screen(640 * 480);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        // * and % bind tighter than ^, so a row has one value, 31 times its number, with the low
        // five bits flipped in the left half. Row 1 is 0 on the left and 31 on the right.
        screen[i] = Pixel((i / 640) * 31 % 0x7FFF ^ (i % 640 < 320 ? 0x1F : 0));
    }
    const std::vector<std::uint8_t> file = vodenc::EncodeVod(640, 480, screen);
    // 20 bytes of header and the two of the end word are the least this file can have. Without the
    // stop here, the indexes and the subspan below could leave the file.
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xFF);
    std::vector<Pixel> pixels(640 * 480);
    EXPECT_EQ(vod::DecodeVodStream(std::span(file).subspan(20), pixels), 307200u);
    EXPECT_EQ(pixels, screen);
}

// An RGBA PNG written with libpng for the command-line runs.
std::string WriteRgbaPng(const datatest::HostFolder& folder, const char* name, std::uint32_t width,
                         std::uint32_t height, const std::vector<std::uint8_t>& rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = folder.Path(name);
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr), 0);
    return path;
}

int RunTool(const std::vector<std::string>& args, std::string* messages = nullptr)
{
    std::ostringstream err;
    const int result = RunVodenc(args, err);
    if (messages != nullptr) {
        *messages = err.str();
    }
    return result;
}

TEST(VodencTest, CommandLineEncodesImageAndMaskAndDecodesBack)
{
    const datatest::HostFolder folder;
    // 3 x 1: opaque orange-ish, alpha exactly 128, alpha 127.
    const std::vector<std::uint8_t> rgba = {0xFF, 0x87, 0x08, 0xFF, 0x10, 0x20, 0x30, 128, 0x40, 0x50, 0x60, 127};
    const std::string png = WriteRgbaPng(folder, "in.png", 3, 1, rgba);
    ASSERT_EQ(RunTool({"-o", folder.Path("a.vod"), "--mask", folder.Path("aM.vod"), png}), 0);
    const std::vector<std::uint8_t> image = datatest::HostFolder::Read(folder.Path("a.vod"));
    const std::optional<vod::VodHeader> header = vod::ReadVodHeader(image);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->flags, 1u);
    EXPECT_EQ(header->width, 3u);
    EXPECT_EQ(header->height, 1u);
    EXPECT_EQ(header->bytesPerRow, 8u);
    EXPECT_EQ(header->planesAndBits, 0x00100001u);
    // Red is in the low five bits and blue in the top five. For FF 87 08 that is 31, 16 and 1, so
    // 1 << 10 | 16 << 5 | 31 = 0x61F.
    const Pixel orange = Pixel((0x08 >> 3) << 10 | (0x87 >> 3) << 5 | (0xFF >> 3));
    const Pixel second = Pixel((0x30 >> 3) << 10 | (0x20 >> 3) << 5 | (0x10 >> 3));
    // Alpha 128 still counts as opaque and 127 does not, so the third pixel is 0 here and 0x7FFF
    // in the mask. The fourth is row padding in both.
    EXPECT_EQ(Decode(image), (std::vector<Pixel>{orange, second, 0, 0}));
    EXPECT_EQ(Decode(datatest::HostFolder::Read(folder.Path("aM.vod"))), (std::vector<Pixel>{0, 0, 0x7FFF, 0}));

    // Without --mask alpha is ignored.
    ASSERT_EQ(RunTool({"-o", folder.Path("b.vod"), png}), 0);
    const Pixel third = Pixel((0x60 >> 3) << 10 | (0x50 >> 3) << 5 | (0x40 >> 3));
    EXPECT_EQ(Decode(datatest::HostFolder::Read(folder.Path("b.vod"))), (std::vector<Pixel>{orange, second, third, 0}));

    // --decode writes the visible pixels, each channel widened back to 8 bits.
    ASSERT_EQ(RunTool({"--decode", folder.Path("b.png"), folder.Path("b.vod")}), 0);
    std::string error;
    const std::optional<vodenc::RgbaPicture> back =
        vodenc::DecodePng(datatest::HostFolder::Read(folder.Path("b.png")), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3u);
    EXPECT_EQ(back->height, 1u);
    // Five bits come back as eight with their top bits repeated below: 0x87 was cut to 16 and
    // returns as 16 << 3 | 16 >> 2 = 0x84. Alpha returns as fully opaque.
    EXPECT_EQ(std::vector<std::uint8_t>(back->rgba.begin(), back->rgba.begin() + 4),
              (std::vector<std::uint8_t>{0xFF, 0x84, 0x08, 0xFF}));
}

TEST(VodencTest, CommandLineRefusesBadArgumentsAndInputs)
{
    const datatest::HostFolder folder;
    const std::string notPng = folder.Write("x.png", "not a picture");
    const std::string notVod = folder.Write("x.vod", "short");
    const std::string png = WriteRgbaPng(folder, "ok.png", 1, 1, {1, 2, 3, 255});
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int result;
    };
    // 2 stands for bad arguments or a file that cannot be opened or created, 1 for an input that
    // opens but is not of the expected format.
    const Case cases[] = {
        {"no arguments", {}, 2},
        {"no input", {"-o", folder.Path("o.vod")}, 2},
        {"two inputs", {"-o", folder.Path("o.vod"), png, png}, 2},
        {"unknown option", {"-x", "-o", folder.Path("o.vod"), png}, 2},
        {"decode with -o", {"--decode", folder.Path("o.png"), "-o", folder.Path("o.vod"), notVod}, 2},
        {"missing input", {"-o", folder.Path("o.vod"), folder.Path("missing.png")}, 2},
        {"not a PNG", {"-o", folder.Path("o.vod"), notPng}, 1},
        {"not a VOD", {"--decode", folder.Path("o.png"), notVod}, 1},
        {"unwritable output", {"-o", folder.Path("no/such/o.vod"), png}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string messages;
        EXPECT_EQ(RunTool(c.args, &messages), c.result);
        EXPECT_FALSE(messages.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("o.vod")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("o.png")));
}

}  // namespace
