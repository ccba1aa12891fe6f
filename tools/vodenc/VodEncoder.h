#pragma once

// The encoder of the system's ".vod" images (the format: foundation/files/VodImage.h). The
// system itself only reads the format; this encoder makes the shipped pictures and the tests'
// fixtures.
//
// Tokens are chosen greedily at each pixel by the number of words they save over literals:
// repeats for runs of one value, patterns of 2 to 16 pixels, copies of earlier pixels found by
// hashing within 65,535 pixels, and literals for the rest.

#include <cstdint>
#include <span>
#include <vector>

namespace vodenc {

using Pixel = std::uint16_t;

// The token words (ending with the end word) of `pixels`, the decoded image as it lies in memory
// (rows with their padding pixel). Bit 15 of each pixel is dropped.
std::vector<std::uint16_t> EncodeTokens(std::span<const Pixel> pixels);

// A whole ".vod" file for a picture of width x height visible pixels given row by row
// (width x height values): header, tokens and end word. An odd width gets one padding pixel of
// 0 per row. The size must be 1 to 8192 on both sides (the caller checks).
std::vector<std::uint8_t> EncodeVod(std::uint32_t width, std::uint32_t height, std::span<const Pixel> pixels);

// An 8-bit RGBA picture as the image and its mask (each width x height 5-5-5 pixels, the top five
// bits of each channel). Without a mask every colour is kept. With one, an alpha of 128 or more
// gives mask 0 and keeps the colour; below that the mask is 0x7FFF and the colour 0.
struct ImageAndMask {
    std::vector<Pixel> image;
    std::vector<Pixel> mask;
};
ImageAndMask SplitRgba(std::span<const std::uint8_t> rgba, bool withMask);

}  // namespace vodenc
