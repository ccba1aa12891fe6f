#pragma once

// The Updater's pictures: ".vod" files and "VOD" resources decoded in one piece, and plain
// bitmap files, into a memory surface of the display's 5-5-5 pixels.

#include "platform/gdi/CSurface.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <span>
#include <string_view>

// Loads a ".VOD" or ".BMP" file (the extension after the last "." compared without regard to
// case) into `surface`. A ".vod" file's stream is decoded when its flags say it is run-length
// coded (else the picture stays black); a bitmap must be uncompressed 24-bit. False, with the
// surface left empty, for another extension, a file that cannot be read, or a header that is
// short, damaged or beyond the surface's limits.
[[nodiscard]] bool LoadImageFile(WStringView path, platform::CSurface& surface);

// Loads the program's resource of `type` "VOD" (exactly) with the numeric identifier `id` into
// `surface`. False, with the surface left empty, for another type, a missing resource or a
// damaged one.
[[nodiscard]] bool LoadVodResource(std::uint32_t id, std::string_view type, platform::CSurface& surface);

// The ".vod" bytes of a file or resource into `surface`, as both loaders use it.
[[nodiscard]] bool LoadVodBytes(std::span<const std::uint8_t> bytes, platform::CSurface& surface);
// The bytes of an uncompressed 24-bit bitmap file into `surface`.
[[nodiscard]] bool LoadBmpBytes(std::span<const std::uint8_t> bytes, platform::CSurface& surface);
