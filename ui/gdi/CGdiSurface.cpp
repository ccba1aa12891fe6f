/*
 * Keeps a bitmap, a memory context on it and, after a load, the handle of the cache entry it came
 * from. Load and Create fill the bitmap and then call Select, so drawing starts with a fresh
 * context. The blits read through that context and finish in Excluded, which applies the exclude
 * flag to the destination.
 */
#include "ui/gdi/CGdiSurface.h"

#include "platform/gdi/CRegion.h"
#include "ui/images/SystemImageCache.h"

bool CGdiSurface::Load(WStringView name)
{
    // The old entry is given back before m_image is overwritten below; otherwise its lock would
    // never be released.
    ReleaseImage();
    m_exclude = false;
    CImageCache* cache = SystemImageCache();
    CImageHandle image;
    if (name.empty() || cache == nullptr || !cache->LoadVod(name, image)) {
        Release();
        return false;
    }
    // A bitmap of the same size is filled again in place: loading is then one copy.
    if ((m_bitmap.Width() != image.Width() || m_bitmap.Height() != image.Height()) &&
        !m_bitmap.Create(image.Width(), image.Height())) {
        // m_image does not hold this handle yet, so Release would not reach it and it is given
        // back here.
        cache->Release(image);
        Release();
        return false;
    }
    (void)m_bitmap.SetBits(image.Pixels(), std::size_t(image.BytesPerRow()) * std::size_t(image.Height()));
    m_image = image;
    Select();
    return true;
}

bool CGdiSurface::Create(int width, int height)
{
    Release();
    if (!m_bitmap.Create(width, height))
        return false;
    Select();
    return true;
}

void CGdiSurface::Release()
{
    m_exclude = false;
    // The context goes first because it draws on the bitmap released next.
    m_dc.reset();
    m_bitmap.Release();
    ReleaseImage();
}

void CGdiSurface::ReleaseImage()
{
    // A negative index means no entry is held, which makes repeated releases harmless.
    if (m_image.index < 0)
        return;
    if (CImageCache* cache = SystemImageCache())
        cache->Release(m_image);
    m_image = CImageHandle{};
}

// The new context also drops the clip exclusions that ClipToBlit put on the former one.
void CGdiSurface::Select()
{
    m_dc.reset();
    m_dc.emplace(&m_bitmap);
}

void CGdiSurface::Excluded(platform::CDC& destination, const RECT& drawn)
{
    if (m_exclude)
        (void)destination.ExcludeClipRect(drawn);
}

void CGdiSurface::BlitTo(platform::CDC* destination, int x, int y, std::uint32_t rop)
{
    BlitPart(destination, m_bitmap.Bounds(), x, y, rop);
}

void CGdiSurface::BlitPart(platform::CDC* destination, const RECT& source, int x, int y, std::uint32_t rop)
{
    if (IsEmpty() || destination == nullptr)
        return;
    const int cx = platform::RectWidth(source);
    const int cy = platform::RectHeight(source);
    (void)destination->BitBlt(x, y, cx, cy, *m_dc, source.left, source.top, rop);
    Excluded(*destination, platform::MakeRect(x, y, cx, cy));
}

void CGdiSurface::ClipToBlit(const platform::CDC& destination, int x, int y)
{
    if (IsEmpty())
        return;
    platform::CRegion shown = destination.ClipRegion();
    const POINT origin = destination.Origin();
    // Brings the destination's clipping into surface coordinates: with origin 10 and x 5, a device
    // column of 40 is column 25 of the surface.
    shown.Offset(-origin.x - x, -origin.y - y);
    platform::CRegion outside(m_bitmap.Bounds());
    // What remains is the part of the surface that the blit would not show; each of its rectangles
    // is excluded in turn.
    outside.Subtract(shown);
    for (const RECT& r : outside.Rects())
        (void)m_dc->ExcludeClipRect(r);
}

// The brush origin is set after the mode, as halftone stretching requires. Both settings stay on
// the destination afterwards.
void CGdiSurface::StretchPart(platform::CDC* destination, const RECT& source, const RECT& target, std::uint32_t rop,
                              int stretchMode)
{
    if (IsEmpty() || destination == nullptr)
        return;
    (void)destination->SetStretchBltMode(stretchMode);
    (void)destination->SetBrushOrg(POINT{0, 0});
    (void)destination->StretchBlt(target.left, target.top, platform::RectWidth(target), platform::RectHeight(target),
                                  *m_dc, source.left, source.top, platform::RectWidth(source),
                                  platform::RectHeight(source), rop);
    Excluded(*destination, target);
}
