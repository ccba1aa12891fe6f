#pragma once

// The system's 16-bit run-length image format (".vod" files and the Updater's "VOD" resources).
//
// A file is a 20-byte header of little-endian words (flags, width, height, bytes per row,
// planes and bits) followed by a stream of 16-bit little-endian words, the tokens:
//
//     0x0000-0x7FFF          literal: the word is one pixel
//     10 kkkk cccccccccc     repeat: k = 0, the next word written c times; k = 1..15, the next
//                            k + 1 words written c times one after the other
//     11 cccccccccccccc      copy (c < 0x3FFF): the next word is a distance d; each of the c
//                            pixels is copied from the pixel d places before it
//     0xFFFF                 end of the image
//
// Pixels are 5-5-5 (blue in bits 14-10, red in bits 4-0, bit 15 zero). The decoded image is
// height rows of (bytes per row / 2) pixels: an odd width carries one padding pixel per row.
//
// Both decoders here never write past the image's pixels and never read past their input; a
// copy that reaches before the first pixel, a zero distance and a token that would overrun the
// image end the decoding as damaged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vod {

using Pixel = std::uint16_t;

inline constexpr std::size_t kHeaderBytes = 20;
inline constexpr std::uint32_t kFlagRle = 1;
inline constexpr std::uint32_t kPlanesAndBits = 0x00100001;
inline constexpr std::uint16_t kEndWord = 0xFFFF;
inline constexpr std::uint32_t kMaxSide = 8192;

// Result of DecodeVodRle besides the number of words left over (0 or more).
inline constexpr int kDecodeEnd = -1;      // the end word was decoded
inline constexpr int kDecodeDamaged = -2;  // a bad token or an overrun ended the decoding

struct VodHeader {
    std::uint32_t flags = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerRow = 0;
    std::uint32_t planesAndBits = 0;
};

// Bytes per row of an image `width` pixels wide: the width rounded up to even, times 2.
constexpr std::uint32_t RowBytes(std::uint32_t width) { return ((width + 1) / 2) * 4; }

// The five header words of the first 20 bytes, as stored (unchecked); nullopt when shorter.
std::optional<VodHeader> ReadVodHeader(std::span<const std::uint8_t> bytes);
void WriteVodHeader(const VodHeader& header, std::span<std::uint8_t, kHeaderBytes> out);
// A header for a picture of this size, run-length coded.
VodHeader MakeVodHeader(std::uint32_t width, std::uint32_t height);

// The bytes that the decoded image occupies with its header (height x bytes per row + 20) when
// the header is sound: width and height 1 to 8192, bytes per row exactly RowBytes(width), and
// the total at most `limit`. 0 otherwise, so a damaged header never leads to an allocation.
std::uint64_t VodImageBytes(const VodHeader& header, std::uint64_t limit);

// Where decoded pixels go: [begin, end) is the whole image and `cursor` the next pixel.
struct VodOutput {
    Pixel* begin = nullptr;
    Pixel* cursor = nullptr;
    Pixel* end = nullptr;

    std::size_t Written() const { return std::size_t(cursor - begin); }
};

// The streamed decoder: decodes the whole tokens among the first `words` little-endian words of
// `data` into `out`, advancing its cursor. Returns kDecodeEnd after the end word, kDecodeDamaged
// when a token was bad or would overrun the image (the pixels that fit are written), or else the
// number of words at the end that do not yet make a whole token: they must be presented again,
// followed by the words after them, at the next call.
[[nodiscard]] int DecodeVodRle(const std::uint8_t* data, std::size_t words, VodOutput& out);

// Decodes a whole pixel stream into `pixels` and zero-fills every pixel that the stream did not
// reach (truncated or damaged data). Returns the number of pixels the stream produced.
std::size_t DecodeVodStream(std::span<const std::uint8_t> stream, std::span<Pixel> pixels);

// A ".vod" file decoded in memory: its header and (bytes per row / 2) x height pixels.
struct VodPicture {
    VodHeader header;
    std::vector<Pixel> pixels;
};

enum class VodRleUse : std::uint8_t {
    Always,      // decode the stream whatever the flags say (the main program)
    WhenFlagged  // decode only when flags bit 0 is set, else the pixels stay 0 (the Updater)
};

// The one-shot reader: nullopt when the header is short or unsound (see VodImageBytes, with
// `limit` as the largest image accepted).
std::optional<VodPicture> DecodeVodFile(std::span<const std::uint8_t> file, std::uint64_t limit,
                                        VodRleUse use = VodRleUse::Always);

}  // namespace vod
