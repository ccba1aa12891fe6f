/*
 * Turns picture bytes into a memory surface. LoadImageFile picks the decoder by the file's
 * extension and LoadVodResource looks the bytes up in the program; both end in the byte loaders,
 * which check the header before they create the surface. Every refusal goes through Fail, so a
 * caller that gets false holds no earlier picture either.
 */
#include "updater/ImageLoading.h"

#include "foundation/files/LittleEndian.h"
#include "foundation/files/VodImage.h"
#include "platform/fs/Files.h"
#include "platform/sys/Resources.h"
#include "platform/text/CaseFold.h"

namespace {

// Header plus pixel rows of a square picture with the longest side a surface allows; this is the
// limit handed to VodImageBytes.
constexpr std::uint64_t kLargestVod =
    std::uint64_t(platform::CSurface::kMaxSide) * vod::RowBytes(platform::CSurface::kMaxSide) + vod::kHeaderBytes;

std::int32_t ReadI32(const std::uint8_t* p) { return std::int32_t(files_le::ReadU32(p)); }
std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool Fail(platform::CSurface& surface)
{
    surface.Release();
    return false;
}

}  // namespace

bool LoadVodBytes(std::span<const std::uint8_t> bytes, platform::CSurface& surface)
{
    const std::optional<vod::VodHeader> header = vod::ReadVodHeader(bytes);
    if (!header || vod::VodImageBytes(*header, kLargestVod) == 0 ||
        !surface.Create(int(header->width), int(header->height))) {
        return Fail(surface);
    }
    // The surface's rows are laid out as the format's, so the stream decodes straight into it.
    if ((header->flags & vod::kFlagRle) != 0) {
        (void)vod::DecodeVodStream(bytes.subspan(vod::kHeaderBytes),
                                   std::span<vod::Pixel>(surface.Data(), surface.SizeBytes() / 2));
    }
    return true;
}

bool LoadBmpBytes(std::span<const std::uint8_t> bytes, platform::CSurface& surface)
{
    constexpr std::size_t kFileHeader = 14;
    constexpr std::size_t kInfoHeader = 40;
    if (bytes.size() < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') {
        return Fail(surface);
    }
    const std::uint8_t* info = bytes.data() + kFileHeader;
    const std::uint32_t pixelsAt = files_le::ReadU32(bytes.data() + 10);
    const std::int32_t width = ReadI32(info + 4);
    const std::int32_t height = ReadI32(info + 8);
    const bool bottomUp = height > 0;
    // Negated in 64 bits because the lowest 32-bit height, -2147483648, has no positive 32-bit
    // counterpart. A height of 0 gives 0 rows and is refused below.
    const std::int64_t rows = bottomUp ? height : -std::int64_t(height);
    if (files_le::ReadU32(info) < kInfoHeader || ReadU16(info + 12) != 1 || ReadU16(info + 14) != 24 ||
        files_le::ReadU32(info + 16) != 0 || width < 1 || width > platform::CSurface::kMaxSide || rows < 1 ||
        rows > platform::CSurface::kMaxSide) {
        return Fail(surface);
    }
    // Bitmap rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16, width
    // 4 needs 12 and takes 12.
    const std::uint64_t stride = (std::uint64_t(width) * 3 + 3) & ~std::uint64_t(3);
    // The offset is checked first, since the subtraction after it would otherwise wrap round.
    if (pixelsAt > bytes.size() || stride * std::uint64_t(rows) > bytes.size() - pixelsAt ||
        !surface.Create(width, int(rows))) {
        return Fail(surface);
    }
    for (int y = 0; y < int(rows); ++y) {
        // A positive height means that the file stores the bottom row first: with 3 rows, y = 0
        // reads file row 2.
        const std::uint8_t* in = bytes.data() + pixelsAt + std::size_t(bottomUp ? rows - 1 - y : y) * stride;
        platform::Pixel* out = surface.Row(y);
        for (int x = 0; x < width; ++x, in += 3) {
            // The file holds blue, green, red in that order, so the indexes run backwards.
            out[x] = platform::ColorToPixel(RGB(in[2], in[1], in[0]));
        }
    }
    return true;
}

bool LoadImageFile(WStringView path, platform::CSurface& surface)
{
    const std::size_t dot = path.rfind(u'.');
    // A name without a dot gives an empty extension, which matches neither format.
    const WStringView extension = dot == WStringView::npos ? WStringView() : path.substr(dot);
    const bool vodFile = platform::EqualsNoCase(extension, u".VOD");
    if (!vodFile && !platform::EqualsNoCase(extension, u".BMP")) {
        return Fail(surface);
    }
    const platform::FsResult<std::vector<std::uint8_t>> file = platform::ReadWholeFile(path);
    if (!file.Ok()) {
        return Fail(surface);
    }
    return vodFile ? LoadVodBytes(file.value, surface) : LoadBmpBytes(file.value, surface);
}

bool LoadVodResource(std::uint32_t id, std::string_view type, platform::CSurface& surface)
{
    if (type != "VOD") {
        return Fail(surface);
    }
    const std::optional<std::span<const std::uint8_t>> resource = platform::FindResource(type, id);
    if (!resource) {
        return Fail(surface);
    }
    return LoadVodBytes(*resource, surface);
}
