#pragma once

// An off-screen surface with its own memory device context: made blank of a size, or loaded from
// an image of the image cache (whose entry stays locked while the surface holds it, so the image
// stays cached for the next load). Blits to a destination context do nothing while the surface is
// empty or the destination is missing. With the exclude flag set, every blit also excludes the
// rectangle it drew from the destination's clipping, so that later drawing leaves it alone.
//
// Built and drawn on the user-interface thread (and by a link thread for the scanner's drawing
// request); the cache guards itself.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CSurface.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "ui/images/CImageHandle.h"

#include <cstdint>
#include <optional>

class CGdiSurface {
public:
    CGdiSurface() = default;
    ~CGdiSurface() { Release(); }
    CGdiSurface(const CGdiSurface&) = delete;
    CGdiSurface& operator=(const CGdiSurface&) = delete;

    // Releases what the surface holds and loads the named image (a ".vod" path or a sub-image
    // name) through the system's image cache. False, and the surface empty, for an empty name,
    // no cache, or an image that cannot be loaded.
    [[nodiscard]] bool Load(WStringView name);
    // Releases what the surface holds and makes a blank (black) surface. False, and the surface
    // empty, for a size outside 1 to 8192.
    [[nodiscard]] bool Create(int width, int height);
    // Empties the surface and releases its image's cache entry.
    void Release();

    bool IsEmpty() const { return m_bitmap.IsEmpty(); }
    int Width() const { return m_bitmap.Width(); }
    int Height() const { return m_bitmap.Height(); }
    // The memory context on the surface, to draw into it; null while the surface is empty.
    platform::CDC* DC() { return m_dc ? &*m_dc : nullptr; }
    // Cleared by every Load and Create.
    void SetExclude(bool exclude) { m_exclude = exclude; }
    bool Exclude() const { return m_exclude; }

    // The whole surface at (x, y) of the destination.
    void BlitTo(platform::CDC* destination, int x, int y, std::uint32_t rop = SRCCOPY);
    void BlitTo(platform::CDC* destination, std::uint32_t rop = SRCCOPY) { BlitTo(destination, 0, 0, rop); }
    // The source rectangle of the surface at (x, y) of the destination.
    void BlitPart(platform::CDC* destination, const RECT& source, int x, int y, std::uint32_t rop = SRCCOPY);
    // Limits drawing on the surface to what a blit to (x, y) of `destination` would show (its
    // clipping, such as a paint's invalid area): a control drawn outside it is known not to be.
    void ClipToBlit(const platform::CDC& destination, int x, int y);
    // The source rectangle stretched onto the destination rectangle, with the destination's
    // stretch mode set to `stretchMode` and its brush origin to (0, 0).
    void StretchPart(platform::CDC* destination, const RECT& source, const RECT& target, std::uint32_t rop,
                     int stretchMode);

private:
    void Excluded(platform::CDC& destination, const RECT& drawn);
    void ReleaseImage();
    // A fresh memory context on the bitmap.
    void Select();

    bool m_exclude = false;
    platform::CSurface m_bitmap;
    std::optional<platform::CDC> m_dc;
    CImageHandle m_image;  // the cache entry the surface was loaded from (index -1: none)
};
