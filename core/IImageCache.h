#pragma once

// The image cache as the central system object reaches it (CImageCache implements it): set-up at
// start, decoding the scanner's JPEG images, and the two maintenance requests of the scanner that
// reach the cache from a link thread. The cache guards every operation with its own lock.

#include "foundation/link/IScanHost.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class IImageCache {
public:
    virtual ~IImageCache() = default;

    // Sets up the arena (bytes), the eviction target, the warning level and the entry table.
    virtual void Start(std::uint32_t arenaSize, std::uint32_t evictionTarget, std::uint32_t warningLevel,
                       std::uint32_t entries) = 0;
    // The image's 24-byte information block: the first 24 bytes of the cached image (its header:
    // width at byte 4, height at 8, bytes per row at 12), else the first 24 bytes of the file of
    // that name. False when the image is not cached and its file cannot be read that far.
    [[nodiscard]] virtual bool GetImageInfo(WStringView name, std::span<std::uint8_t, 24> info) = 0;
    // Decodes a JPEG image into the entry of that name; false when the decoder failed.
    [[nodiscard]] virtual bool AddJpeg(WStringView name, std::span<const std::uint8_t> jpeg) = 0;

    // Any thread: "<path>.vod" and its mask "<path>M.vod" as screen surfaces; null when the image
    // cannot be loaded.
    virtual std::unique_ptr<IScreenImage> LoadScreenImage(WStringView path) = 0;
    // Any thread: draws on the whole screen's device context under the screen's lock.
    virtual void DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits) = 0;
    // Any thread: the cache's report on the program's standard error.
    virtual void Dump() = 0;
};
