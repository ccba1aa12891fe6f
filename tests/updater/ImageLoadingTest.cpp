/*
 * Makes small VOD and bitmap files in a temporary root, loads them by panel path and checks the
 * size and single pixels of the resulting surface. The pictures that should load mostly carry
 * their position in the pixel values, so a flipped or shifted row shows up as a wrong number. A
 * failed load must also empty the surface, so the refusal tests start from one that already has a
 * size. The resource test at the end reads from the program itself and needs no root.
 */
#include "foundation/files/VodImage.h"
#include "platform/text/Encoding.h"
#include "support/ImageFixture.h"
#include "support/TempRoot.h"
#include "updater/ImageLoading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using image_fixture::Pixel;

// A bitmap file of width x height with 3 bytes per pixel (blue, green, red), rows padded to 4.
std::string Bitmap(int width, int height, std::uint16_t bits = 24, std::uint32_t compression = 0)
{
    // Rounds the row up to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12, while a
    // width of 4 needs 12 and stays at 12.
    const int stride = (width * 3 + 3) & ~3;
    // The pixels start after 54 header bytes, so a 3 x 2 file is 54 + 2 * 12 = 78 bytes long. The
    // height may be negative, hence the absolute value.
    std::string file(54 + std::size_t(stride) * std::size_t(std::abs(height)), '\0');
    // Writes the low n bytes of v with the lowest first, as the bitmap format stores its numbers.
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            file[at + std::size_t(i)] = char(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, std::uint32_t(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    // A height of -2 wraps to 0xFFFFFFFE, which reads back as -2 and marks the rows as stored top
    // first.
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);
    // The depth and compression change the header only; the pixel data stays 24-bit, so a refusal
    // rests on these two fields.
    put(28, bits, 2);
    put(30, compression, 4);
    for (int row = 0; row < std::abs(height); ++row) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 54 + std::size_t(row) * std::size_t(stride) + std::size_t(x) * 3;
            // Steps of 8 survive the cut to five bits unchanged: 8 * row >> 3 is row again, for
            // rows and columns below 32.
            file[at] = char(8 * row);    // blue: the file's row number
            file[at + 1] = char(8 * x);  // green: the column
            file[at + 2] = char(0xF8);   // red
        }
    }
    return file;
}

// The surface pixel for a place in the file, with blue in the high five bits and red in the low
// ones: row 1, column 2 gives 1024 + 64 + 31 = 1119.
Pixel Expected(int fileRow, int x) { return Pixel((fileRow << 10) | (x << 5) | 31); }

class ImageLoadingTest : public TempRootTest {};

TEST_F(ImageLoadingTest, LoadsVodFilesWhateverTheCaseOfTheExtension)
{
    image_fixture::Picture picture = image_fixture::Flat(5, 3, 0);
    // Numbers the pixels from 1 to 15 row by row, so the last one, at (4, 2), is 2 * 5 + 4 + 1 =
    // 15.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = Pixel(i + 1);
    }
    for (const WString& name :
         {WString(u"\\Temp\\Back.VOD"), WString(u"\\Temp\\back.vod"), WString(u"\\Temp\\a.b.Vod")}) {
        SCOPED_TRACE(platform::WideToUtf8(name));
        ASSERT_TRUE(image_fixture::WriteVod(m_root, name, picture));
        platform::CSurface surface;
        ASSERT_TRUE(LoadImageFile(name, surface));
        EXPECT_EQ(surface.Width(), 5);
        EXPECT_EQ(surface.Height(), 3);
        EXPECT_EQ(surface.GetPixel(0, 0), 1);
        EXPECT_EQ(surface.GetPixel(4, 2), 15);
        // A value of 6 here would be the first pixel of the next row, meaning that the rows had
        // run together.
        EXPECT_EQ(surface.Row(0)[5], 0) << "the padding pixel";
    }
}

TEST_F(ImageLoadingTest, VodWithoutTheRunLengthFlagStaysBlack)
{
    std::vector<std::uint8_t> bytes = image_fixture::EncodeVod(image_fixture::Flat(4, 4, 0x1234));
    // The load still succeeds without the flag, but none of the 0x1234 pixels may reach the
    // surface.
    bytes[0] = 0;
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Plain.vod", image_fixture::AsText(bytes)));
    platform::CSurface surface;
    ASSERT_TRUE(LoadImageFile(u"\\Temp\\Plain.vod", surface));
    EXPECT_EQ(surface.GetPixel(1, 1), 0);
}

TEST_F(ImageLoadingTest, LoadsUncompressed24BitBitmapsBothWaysUp)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Up.BMP", Bitmap(3, 2)));
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Down.bmp", Bitmap(3, -2)));
    platform::CSurface surface;
    ASSERT_TRUE(LoadImageFile(u"\\Temp\\Up.BMP", surface));
    EXPECT_EQ(surface.Width(), 3);
    EXPECT_EQ(surface.Height(), 2);
    EXPECT_EQ(surface.GetPixel(2, 0), Expected(1, 2)) << "the last row of the file is the top";
    EXPECT_EQ(surface.GetPixel(2, 1), Expected(0, 2));
    // Loads into the surface that still holds the first picture, so the new one has to replace it.
    ASSERT_TRUE(LoadImageFile(u"\\Temp\\Down.bmp", surface));
    EXPECT_EQ(surface.GetPixel(1, 0), Expected(0, 1));
}

TEST_F(ImageLoadingTest, RefusesWhatItCannotLoadAndLeavesTheSurfaceEmpty)
{
    std::string truncated = Bitmap(3, 2);
    // The lost byte is only padding of the last row, yet 77 bytes instead of 78 are enough for a
    // refusal.
    truncated.resize(truncated.size() - 1);
    std::vector<std::uint8_t> badVod = image_fixture::EncodeVod(image_fixture::Flat(4, 4, 1));
    badVod[12] = 4;  // bytes per row of a width of 4 must be 8
    struct Case {
        const char* what;
        const char16_t* name;
        std::string bytes;
    };
    // The .png case holds a sound VOD picture, so only its extension can be the reason for the
    // refusal.
    const Case cases[] = {
        {"another extension", u"\\Temp\\x.png",
         std::string(image_fixture::AsText(image_fixture::EncodeVod(image_fixture::Flat(2, 2, 1))))},
        {"no extension", u"\\Temp\\vod", "x"},
        {"8-bit bitmap", u"\\Temp\\8.bmp", Bitmap(3, 2, 8)},
        {"compressed bitmap", u"\\Temp\\rle.bmp", Bitmap(3, 2, 24, 1)},
        {"truncated bitmap", u"\\Temp\\cut.bmp", truncated},
        {"not a bitmap", u"\\Temp\\no.bmp", std::string(60, 'x')},
        {"short vod", u"\\Temp\\short.vod", std::string(19, '\0')},
        {"unsound vod header", u"\\Temp\\bad.vod", std::string(image_fixture::AsText(badVod))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_root.MakeFile(c.name, c.bytes));
        // Starts with a size of 4 x 4; an empty surface afterwards proves that the failed load
        // cleared it.
        platform::CSurface surface(4, 4);
        EXPECT_FALSE(LoadImageFile(c.name, surface));
        EXPECT_TRUE(surface.IsEmpty());
    }
    platform::CSurface surface(4, 4);
    EXPECT_FALSE(LoadImageFile(u"\\Temp\\Missing.vod", surface));
    EXPECT_TRUE(surface.IsEmpty());
}

TEST(ImageLoadingResourceTest, LoadsTheProgramsVodResourceOnly)
{
    platform::CSurface surface;
    ASSERT_TRUE(LoadVodResource(130, "VOD", surface));
    EXPECT_EQ(surface.Width(), 6);
    EXPECT_EQ(surface.Height(), 4);
    // Red x * 40, green y * 80, blue 200, in five bits.
    EXPECT_EQ(surface.GetPixel(5, 3), Pixel((25 << 10) | (30 << 5) | 25));
    // The type is matched with its case, and the failed lookup drops the picture loaded just
    // before.
    EXPECT_FALSE(LoadVodResource(130, "vod", surface));
    EXPECT_TRUE(surface.IsEmpty());
    EXPECT_FALSE(LoadVodResource(999, "VOD", surface));
    EXPECT_FALSE(LoadVodResource(130, "BMP", surface));
}

}  // namespace
