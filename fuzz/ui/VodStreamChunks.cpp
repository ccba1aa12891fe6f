// The streamed .vod reader, fed in chunks of random sizes, must decode exactly as the one-shot
// decoder does, and both must stay inside the image. The first four bytes choose the image's
// size and the chunk sizes; the rest is the pixel stream.

#include "foundation/files/VodImage.h"
#include "ui/images/VodStreamReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return 0;
    }
    const std::size_t pixelCount = std::size_t(data[0] | (data[1] << 8)) * 4 + 1;
    std::uint32_t seed = data[2] | (data[3] << 8);
    const std::span<const std::uint8_t> stream(data + 4, size - 4);

    std::vector<vod::Pixel> whole(pixelCount);
    const std::size_t written = vod::DecodeVodStream(stream, whole);

    // Chunks of 1 to 200 bytes, the buffer just large enough for the reader's rule.
    std::vector<vod::Pixel> streamed(pixelCount, 0xABCD);
    std::vector<std::uint8_t> buffer(256);
    std::size_t offset = 0;
    const VodChunkSource source = [&](std::span<std::uint8_t> out) -> std::int64_t {
        seed = seed * 1103515245u + 12345u;
        const std::size_t want = std::min<std::size_t>({out.size(), 1 + (seed >> 16) % 200, stream.size() - offset});
        std::copy_n(stream.begin() + std::ptrdiff_t(offset), want, out.begin());
        offset += want;
        return std::int64_t(want);
    };
    vod::Pixel* begin = streamed.data();
    const std::size_t produced = ReadVodStream(source, buffer, vod::VodOutput{begin, begin, begin + pixelCount});
    if (produced != written || streamed != whole) {
        std::abort();
    }
    return 0;
}
