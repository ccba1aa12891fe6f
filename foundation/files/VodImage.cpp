/*
 * Decodes run-length coded 16-bit images and reads, writes and sizes their 20-byte headers.
 * DecodeVodFile reads the header, has VodImageBytes accept it before memory is allocated, then
 * hands the bytes after it to DecodeVodStream, which runs DecodeVodRle once over the whole stream.
 * DecodeVodRle can also be fed piecewise: the VodOutput carries the write position from call to
 * call, and leftover words must be presented again.
 */
#include "foundation/files/VodImage.h"

#include "foundation/files/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace vod {

namespace {

// The index counts words, not bytes: index 3 reads bytes 6 and 7, the low byte first.
inline Pixel Word(const std::uint8_t* data, std::size_t index)
{
    return Pixel(data[2 * index] | (data[2 * index + 1] << 8));
}

// Copies `count` pixels, each from `distance` places before it, front to back, so that a
// distance shorter than the count repeats the last `distance` pixels.
inline void CopyBack(Pixel* to, std::size_t distance, std::size_t count)
{
    const Pixel* from = to - distance;
    // Source and destination do not overlap here, which memcpy requires; a shorter distance takes
    // the paths below.
    if (distance >= count) {
        std::memcpy(to, from, count * sizeof(Pixel));
        return;
    }
    if (distance == 1) {
        std::fill_n(to, count, from[0]);
        return;
    }
    // Once `distance` pixels are written the output repeats with that period from `to` on, so
    // every further piece can be copied from the start of the run, doubling each time.
    std::memcpy(to, from, distance * sizeof(Pixel));
    // With distance 3 and count 10, the first copy gives 3 pixels, then the loop adds 3 and, cut
    // by count - done, 4. A piece is never longer than what is already written, so its source and
    // destination do not overlap.
    std::size_t done = distance;
    while (done < count) {
        const std::size_t n = std::min(done, count - done);
        std::memcpy(to + done, to, n * sizeof(Pixel));
        done += n;
    }
}

}  // namespace

std::optional<VodHeader> ReadVodHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderBytes) {
        return std::nullopt;
    }
    const std::uint8_t* p = bytes.data();
    return VodHeader{files_le::ReadU32(p), files_le::ReadU32(p + 4), files_le::ReadU32(p + 8),
                     files_le::ReadU32(p + 12), files_le::ReadU32(p + 16)};
}

void WriteVodHeader(const VodHeader& header, std::span<std::uint8_t, kHeaderBytes> out)
{
    std::uint8_t* p = out.data();
    files_le::WriteU32(p, header.flags);
    files_le::WriteU32(p + 4, header.width);
    files_le::WriteU32(p + 8, header.height);
    files_le::WriteU32(p + 12, header.bytesPerRow);
    files_le::WriteU32(p + 16, header.planesAndBits);
}

VodHeader MakeVodHeader(std::uint32_t width, std::uint32_t height)
{
    return VodHeader{kFlagRle, width, height, RowBytes(width), kPlanesAndBits};
}

std::uint64_t VodImageBytes(const VodHeader& header, std::uint64_t limit)
{
    // The range test comes first, so RowBytes sees at most 8192 and its width + 1 cannot wrap. A
    // width of 5 needs 12 bytes per row: 6 pixels, the last one padding.
    if (header.width < 1 || header.width > kMaxSide || header.height < 1 || header.height > kMaxSide ||
        header.bytesPerRow != RowBytes(header.width)) {
        return 0;
    }
    // The product is formed in 64 bits before the limit is applied; the largest image is 8192 x
    // 16384 + 20 = 134217748 bytes.
    const std::uint64_t bytes = std::uint64_t(header.height) * header.bytesPerRow + kHeaderBytes;
    return bytes <= limit ? bytes : 0;
}

// Each round handles one token. `i` moves past a token only once its operand words are known to be
// present, so on an early stop words - i counts from the token itself. The cursor is kept in a
// local and stored back on every way out of the loop.
int DecodeVodRle(const std::uint8_t* data, std::size_t words, VodOutput& out)
{
    std::size_t i = 0;
    Pixel* cursor = out.cursor;
    Pixel* const end = out.end;
    int result = 0;
    while (i < words) {
        const Pixel word = Word(data, i);
        if (word < 0x8000) {
            if (cursor == end) {
                result = kDecodeDamaged;
                break;
            }
            *cursor++ = word;
            ++i;
            continue;
        }
        // The end word has both top bits set like a copy token, so it must be tested before the
        // copy branch.
        if (word == kEndWord) {
            result = kDecodeEnd;
            break;
        }
        const std::size_t room = std::size_t(end - cursor);
        if (word < 0xC000) {
            const std::size_t k = (word >> 10) & 0x0F;
            const std::size_t count = word & 0x03FF;
            // The token and its k + 1 operands take k + 2 words. If some are still to come,
            // nothing of the token is written and the caller gets the words from the token on, at
            // least 1 and at most k + 1.
            if (i + k + 2 > words) {
                result = int(words - i);
                break;
            }
            if (k == 0) {
                const std::size_t n = std::min(count, room);
                std::fill_n(cursor, n, Word(data, i + 1));
                cursor += n;
                i += 2;
                if (n < count) {
                    result = kDecodeDamaged;
                    break;
                }
                continue;
            }
            // Token 0x8403 has k = 1 and c = 3: period 2, total 6. The two operands A B are
            // written first, then CopyBack extends them by 4 pixels to A B A B A B. A count of 0
            // writes nothing but still skips the operands.
            const std::size_t period = k + 1;
            const std::size_t total = count * period;
            const std::size_t n = std::min(total, room);
            const std::size_t first = std::min(period, n);
            for (std::size_t j = 0; j < first; ++j) {
                cursor[j] = Word(data, i + 1 + j);
            }
            if (n > period) {
                CopyBack(cursor + period, period, n - period);
            }
            cursor += n;
            i += k + 2;
            if (n < total) {
                result = kDecodeDamaged;
                break;
            }
            continue;
        }
        if (i + 2 > words) {
            result = int(words - i);
            break;
        }
        const std::size_t count = word & 0x3FFF;
        const std::size_t distance = Word(data, i + 1);
        i += 2;
        // An empty copy is skipped before its distance is looked at, so even a distance of 0 is
        // accepted here.
        if (count == 0) {
            continue;
        }
        // The distance is measured from the start of the image, not of this call, so a copy may
        // reach pixels decoded by earlier calls.
        if (distance == 0 || distance > std::size_t(cursor - out.begin)) {
            result = kDecodeDamaged;
            break;
        }
        const std::size_t n = std::min(count, room);
        CopyBack(cursor, distance, n);
        cursor += n;
        if (n < count) {
            result = kDecodeDamaged;
            break;
        }
    }
    out.cursor = cursor;
    return result;
}

std::size_t DecodeVodStream(std::span<const std::uint8_t> stream, std::span<Pixel> pixels)
{
    // Halving the size drops an odd last byte. The decoder's result is not needed: however it
    // stopped, the cursor tells how many pixels are valid and the rest is cleared.
    VodOutput out{pixels.data(), pixels.data(), pixels.data() + pixels.size()};
    (void)DecodeVodRle(stream.data(), stream.size() / 2, out);
    const std::size_t written = out.Written();
    std::fill(pixels.begin() + std::ptrdiff_t(written), pixels.end(), Pixel(0));
    return written;
}

std::optional<VodPicture> DecodeVodFile(std::span<const std::uint8_t> file, std::uint64_t limit, VodRleUse use)
{
    const std::optional<VodHeader> header = ReadVodHeader(file);
    // `limit` covers the 20 header bytes as well as the pixels. This check must precede the
    // allocation below, whose size comes straight from the header.
    if (!header || VodImageBytes(*header, limit) == 0) {
        return std::nullopt;
    }
    VodPicture picture{*header, {}};
    picture.pixels.assign(std::size_t(header->bytesPerRow / 2) * header->height, Pixel(0));
    if (use == VodRleUse::Always || (header->flags & kFlagRle) != 0) {
        (void)DecodeVodStream(file.subspan(kHeaderBytes), picture.pixels);
    }
    return picture;
}

}  // namespace vod
