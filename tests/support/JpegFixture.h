#pragma once

// JPEG fixtures for the decoder's tests and benchmarks, written at run time by libjpeg-turbo's
// compressor, and libjpeg-turbo's decompressor as the oracle (RGB, the integer inverse DCT, no
// fancy upsampling). Header-only: the user links libjpeg (JPEG::JPEG).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace jpeg_fixture {

enum class Sampling {
    S420,
    S444,
    S422
};

struct Options {
    int quality = 75;
    Sampling sampling = Sampling::S420;
    unsigned restartInterval = 0;  // in MCUs
    bool progressive = false;
};

// width x height RGB pixels, 3 bytes each.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

inline Rgb Flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Rgb image{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 3)};
    for (std::size_t i = 0; i < image.bytes.size(); i += 3) {
        image.bytes[i] = r;
        image.bytes[i + 1] = g;
        image.bytes[i + 2] = b;
    }
    return image;
}

// A page as a scanner sees it: paper with a little grain, dark lines of "text", a coloured
// stamp and a gradient band.
inline Rgb ScanLike(int width, int height, std::uint32_t seed = 1)
{
    Rgb image = Flat(width, height, 0, 0, 0);
    std::uint32_t state = seed * 2654435761u + 1;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 28) - 8;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.bytes.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            int r = 236 + noise(), g = 232 + noise(), b = 222 + noise();
            const bool textLine = (y % 24) >= 6 && (y % 24) < 16 && x > width / 10 && x < width * 9 / 10;
            if (textLine && ((x / 3 + y / 24 * 7) % 11) < 6 && ((x * 7 + y) % 5) != 0) {
                r = g = b = 30 + noise();
            }
            const int dx = x - width * 3 / 4, dy = y - height / 4;
            if (dx * dx + dy * dy < (height / 8) * (height / 8)) {
                r = 200, g = 40 + noise(), b = 60;  // a red stamp
            }
            if (y > height * 7 / 8) {
                r = x * 255 / width, g = 128, b = 255 - x * 255 / width;
            }
            p[0] = std::uint8_t(std::clamp(r, 0, 255));
            p[1] = std::uint8_t(std::clamp(g, 0, 255));
            p[2] = std::uint8_t(std::clamp(b, 0, 255));
        }
    }
    return image;
}

inline std::vector<std::uint8_t> Compress(const Rgb& image, const Options& options = {})
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(image.width);
    c.image_height = JDIMENSION(image.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    const int h = options.sampling == Sampling::S444 ? 1 : 2;
    const int v = options.sampling == Sampling::S420 ? 2 : 1;
    c.comp_info[0].h_samp_factor = h;
    c.comp_info[0].v_samp_factor = v;
    c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
    c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    c.restart_interval = options.restartInterval;
    if (options.progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(image.bytes.data() + std::size_t(c.next_scanline) * std::size_t(image.width) * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// The oracle's decoding into `image` (its buffer reused when large enough): RGB with the
// integer inverse DCT and plain (replicating) upsampling.
inline void DecompressInto(const std::vector<std::uint8_t>& jpeg, Rgb& image)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr errors{};
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    d.dct_method = JDCT_ISLOW;
    d.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&d);
    image.width = int(d.output_width);
    image.height = int(d.output_height);
    image.bytes.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = image.bytes.data() + std::size_t(d.output_scanline) * std::size_t(image.width) * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

inline Rgb Decompress(const std::vector<std::uint8_t>& jpeg)
{
    Rgb image;
    DecompressInto(jpeg, image);
    return image;
}

}  // namespace jpeg_fixture
