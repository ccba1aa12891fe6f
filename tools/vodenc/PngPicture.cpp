/*
 * Converts between PNG bytes and raw pixels: decoding yields packed RGBA, encoding first expands
 * 5-5-5 pixels to packed RGB and then compresses them in memory. Both directions zero a png_image
 * control structure, set its version and copy its message into error when libpng fails.
 */
#include "tools/vodenc/PngPicture.h"

#include <png.h>

#include <cstring>

namespace vodenc {

namespace {

// The 5-bit channel widened so that 0 stays 0 and 31 becomes 255.
std::uint8_t Widen(unsigned five) { return std::uint8_t((five << 3) | (five >> 2)); }

}  // namespace

std::optional<RgbaPicture> DecodePng(std::span<const std::uint8_t> bytes, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // Set between the two read calls: the format tells libpng what to convert to, and
    // PNG_IMAGE_SIZE computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture picture{image.width, image.height, {}};
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

bool EncodePng(std::uint32_t width, std::uint32_t height, std::size_t rowPixels, std::span<const std::uint16_t> pixels,
               std::vector<std::uint8_t>& png, std::string& error)
{
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Rows are rowPixels apart, so pixels beyond width are skipped; red is in the low five
            // bits, and 0x7C00 becomes blue 255.
            const std::uint16_t p = pixels[y * rowPixels + x];
            std::uint8_t* out = rgb.data() + (y * width + x) * 3;
            out[0] = Widen(p & 0x1F);
            out[1] = Widen((p >> 5) & 0x1F);
            out[2] = Widen((p >> 10) & 0x1F);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first pass only measures; the second writes and sets size to the bytes really used.
    if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) == 0) {
        error = image.message;
        return false;
    }
    png.resize(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        error = image.message;
        return false;
    }
    png.resize(size);
    return true;
}

}  // namespace vodenc
