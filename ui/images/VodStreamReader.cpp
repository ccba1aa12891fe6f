#include "ui/images/VodStreamReader.h"

#include <algorithm>
#include <cstring>

std::size_t ReadVodStream(const VodChunkSource& source, std::span<std::uint8_t> buffer, vod::VodOutput out)
{
    std::size_t held = 0;  // bytes in the buffer not yet decoded
    for (;;) {
        const std::int64_t read = source(buffer.subspan(held));
        if (read <= 0) {
            break;
        }
        held += std::size_t(read);
        const std::size_t words = held / 2;
        const int result = vod::DecodeVodRle(buffer.data(), words, out);
        if (result < 0) {
            break;
        }
        // The words of a cut token (at most 17) and an odd byte move to the front.
        const std::size_t used = 2 * (words - std::size_t(result));
        held -= used;
        std::memmove(buffer.data(), buffer.data() + used, held);
    }
    const std::size_t written = out.Written();
    std::fill(out.cursor, out.end, vod::Pixel(0));
    return written;
}
