// Any bytes as one of the Updater's pictures: a ".vod" file or resource and a bitmap file.

#include "platform/gdi/CSurface.h"
#include "updater/ImageLoading.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    platform::CSurface surface;
    (void)LoadVodBytes(bytes, surface);
    (void)LoadBmpBytes(bytes, surface);
    return 0;
}
