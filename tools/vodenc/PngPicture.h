#pragma once

// PNG files for vodenc, read and written through libpng's simplified interface.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vodenc {

// 8-bit RGBA pixels, row by row, four bytes each.
struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Any PNG (palette, grey, 16-bit, with or without alpha) as 8-bit RGBA; nullopt with `error` set
// when the bytes are not a readable PNG.
std::optional<RgbaPicture> DecodePng(std::span<const std::uint8_t> bytes, std::string& error);

// An 8-bit RGB PNG of 5-5-5 pixels (each channel widened to 8 bits), `width` pixels of each row
// of `rowPixels`; false with `error` set when libpng fails.
[[nodiscard]] bool EncodePng(std::uint32_t width, std::uint32_t height, std::size_t rowPixels,
                             std::span<const std::uint16_t> pixels, std::vector<std::uint8_t>& png, std::string& error);

}  // namespace vodenc
