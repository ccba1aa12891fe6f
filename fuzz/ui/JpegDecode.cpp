// Any bytes as a scanned JPEG image: the header reading and, when it accepts them, the decoding
// into a buffer of exactly the size the header gives (pictures of up to 4 million pixels).

#include "ui/images/CJpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CJpegDecoder decoder;
    const std::span<const std::uint8_t> bytes(data, size);
    CJpegDecoder::Header header;
    if (!decoder.ReadHeader(bytes, header)) {
        return 0;
    }
    const std::size_t pixels = std::size_t((header.width + 1) / 2 * 2) * std::size_t(header.height);
    if (pixels > 4'000'000) {
        return 0;
    }
    std::vector<std::uint16_t> out(pixels);
    (void)decoder.Decode16(bytes.subspan(header.scanOffset), out);
    return 0;
}
