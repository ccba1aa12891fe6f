#pragma once

// A user's hold on an image of the cache: the entry index (-1 none), the payload size the image
// needs, and while locked the address of the block's payload (the 20-byte image header, then the
// pixels). The pointer stays valid while the handle holds a lock: locked blocks never move.

#include "foundation/files/VodImage.h"
#include "foundation/files/LittleEndian.h"

#include <cstdint>

struct CImageHandle {
    int index = -1;
    int size = 0;
    std::uint8_t* payload = nullptr;

    bool HasPixels() const { return payload != nullptr; }
    int Width() const { return int(files_le::ReadU32(payload + 4)); }
    int Height() const { return int(files_le::ReadU32(payload + 8)); }
    int BytesPerRow() const { return int(files_le::ReadU32(payload + 12)); }
    std::uint16_t* Pixels() const { return reinterpret_cast<std::uint16_t*>(payload + vod::kHeaderBytes); }
};
