#pragma once

// ".vod" fixtures for tests, encoded through vodenc_lib: pictures given pixel by pixel, strips of
// flat-coloured cells, and masks that keep the background around an opaque inner rectangle.
//
//     TempRoot root;
//     ASSERT_TRUE(WriteVodWithMask(root, u"\\NandFlash\\Brindlewick\\Images\\Btn.vod",
//                                  FlatStrip(50, 40, {kRed, kGreen}), InsetMask(100, 40, 4)));

#include "platform/text/WideString.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

class TempRoot;

namespace image_fixture {

using Pixel = std::uint16_t;

inline constexpr Pixel kBlack = 0x0000;
inline constexpr Pixel kWhite = 0x7FFF;
inline constexpr Pixel kRed = 0x001F;
inline constexpr Pixel kGreen = 0x03E0;
inline constexpr Pixel kBlue = 0x7C00;

// A picture of width x height visible pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Pixel At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

Picture Flat(int width, int height, Pixel colour);
// Cells of cellWidth x height side by side, cell i in colours[i].
Picture FlatStrip(int cellWidth, int height, std::initializer_list<Pixel> colours);
// A mask: 0x7FFF (background kept) in a frame `inset` pixels wide, 0 (cleared) inside it.
Picture InsetMask(int width, int height, int inset);
// The image as drawn with a mask: black wherever the mask keeps the background, as vodenc's
// --mask makes it.
Picture Cutout(Picture image, const Picture& mask);

// The ".vod" file of a picture.
std::vector<std::uint8_t> EncodeVod(const Picture& picture);
std::string_view AsText(const std::vector<std::uint8_t>& bytes);

// The mask's name of an image name: "M" before the last four characters ("A.vod" -> "AM.vod").
WString MaskName(WStringView imageName);

// Writes the picture's ".vod" file at a panel path of the root (folders made as needed).
bool WriteVod(const TempRoot& root, WStringView panelPath, const Picture& picture);
// Writes the image and, under MaskName(panelPath), its mask.
bool WriteVodWithMask(const TempRoot& root, WStringView panelPath, const Picture& image, const Picture& mask);

}  // namespace image_fixture
