/*
 * Converts the whole surface to RGB bytes in memory, then has libpng encode them through a table
 * of row pointers. libpng reports an error by jumping back to the setjmp, so the buffers are built
 * before it and the clean-up after it serves success and failure alike.
 */
#include "platform/display/PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace platform {

bool WritePngFile(const CSurface& surface, const std::string& hostPath)
{
    // Tested before fopen, so an empty surface neither creates nor truncates a file.
    if (surface.IsEmpty())
        return false;
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Stays null when either structure could not be made, so testing `info` alone covers both
    // below.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // Rows are made before libpng may jump back, so that no destructor is skipped.
    std::vector<png_byte> rows(std::size_t(surface.Width()) * 3 * std::size_t(surface.Height()));
    for (int y = 0; y < surface.Height(); ++y) {
        const Pixel* in = surface.Row(y);
        // Rows are packed without padding: at a width of 640, row 2 starts at byte 2 * 640 * 3 =
        // 3840.
        png_byte* out = rows.data() + std::size_t(y) * std::size_t(surface.Width()) * 3;
        for (int x = 0; x < surface.Width(); ++x) {
            const COLORREF c = PixelToColor(in[x]);
            out[3 * x] = png_byte(GetRValue(c));
            out[3 * x + 1] = png_byte(GetGValue(c));
            out[3 * x + 2] = png_byte(GetBValue(c));
        }
    }
    std::vector<png_bytep> rowPointers(std::size_t(surface.Height()));
    for (int y = 0; y < surface.Height(); ++y)
        rowPointers[std::size_t(y)] = rows.data() + std::size_t(y) * std::size_t(surface.Width()) * 3;
    // An error inside libpng returns here a second time with a value other than 0, which skips the
    // block and leaves `ok` false.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(surface.Width()), png_uint_32(surface.Height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rowPointers.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Closing writes out buffered bytes, so a full disk may show only now. A failed write leaves
    // the partial file in place.
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
}

}  // namespace platform
