/*
 * Keeps a context's drawing state and carries out fills, inversions, copies, stretches and
 * single-pixel access on its target surface. A drawing call adds m_origin to its logical
 * coordinates, cuts the result to the surface, and then works through the rectangles of
 * m_state.clip one at a time. Calls that write create an Access first: it holds the lock of a
 * shared surface until the call returns, then reports the changed area. The clip is stored in
 * target coordinates, so it fits only the surface it was made for, and SelectSurface has to
 * replace it in the saved states too.
 */
#include "platform/gdi/CDC.h"
#include "platform/gdi/CDCAccess.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {

CDC::CDC(CSurface* surface) { (void)SelectSurface(surface); }

// With a null `shared` the surface stays null, so HasTarget() is false and drawing calls return
// early.
CDC::CDC(std::shared_ptr<CSharedSurface> shared, POINT origin, const CRegion& clip)
    : m_shared(std::move(shared)), m_origin(origin)
{
    if (m_shared) {
        // The raw pointer stays valid because m_shared keeps the surface's owner alive as long as
        // the context.
        m_surface = &m_shared->Surface();
        m_state.clip = clip;
        m_state.clip.Intersect(m_surface->Bounds());
    }
}

CSurface* CDC::SelectSurface(CSurface* surface)
{
    if (m_shared)
        return nullptr;
    CSurface* previous = m_surface;
    m_surface = surface;
    m_origin = POINT{};
    if (surface != nullptr)
        m_state.clip.Set(surface->Bounds());
    else
        m_state.clip.Clear();
    // A saved clip describes the old surface. Without this, RestoreDC would bring back rectangles
    // that may lie outside the new one. A clip narrowed before the save is therefore lost once
    // another surface is selected.
    for (State& saved : m_saved)
        saved.clip = m_state.clip;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_state.textColor;
    // Only the three colour bytes are kept: 0x01FF8040 is stored as 0x00FF8040.
    m_state.textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_state.bkColor;
    m_state.bkColor = color & 0x00FFFFFF;
    return previous;
}

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    const int previous = m_state.bkMode;
    m_state.bkMode = mode;
    return previous;
}

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int previous = m_state.stretchMode;
    m_state.stretchMode = mode;
    return previous;
}

POINT CDC::SetBrushOrg(POINT origin)
{
    const POINT previous = m_state.brushOrg;
    m_state.brushOrg = origin;
    return previous;
}

CFont* CDC::SelectFont(CFont* font)
{
    CFont* previous = m_state.font;
    m_state.font = font;
    return previous;
}

// The level is the number of saves so far, so level n sits at index n - 1.
int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool CDC::RestoreDC(int level)
{
    // Negative levels count back from the latest save: with three saves, -1 becomes 3 and -3
    // becomes 1. Level 0 is refused below.
    if (level < 0)
        level = int(m_saved.size()) + 1 + level;
    if (level < 1 || level > int(m_saved.size()))
        return false;
    m_state = m_saved[std::size_t(level - 1)];
    // Drops the restored save together with all later ones, so each level can be restored once.
    // The state must be copied out before this.
    m_saved.resize(std::size_t(level - 1));
    return true;
}

int CDC::ExcludeClipRect(const RECT& r)
{
    m_state.clip.Subtract(OffsetRect(r, m_origin.x, m_origin.y));
    return m_state.clip.Kind();
}

int CDC::IntersectClipRect(const RECT& r)
{
    m_state.clip.Intersect(OffsetRect(r, m_origin.x, m_origin.y));
    return m_state.clip.Kind();
}

int CDC::GetClipBox(RECT& box) const
{
    const RECT bounds = m_state.clip.Bounds();
    // An empty box is returned as all zeros; shifting it by an origin of (10, 20) would give (-10,
    // -20, -10, -20).
    box = IsRectEmpty(bounds) ? RECT{} : OffsetRect(bounds, -m_origin.x, -m_origin.y);
    return m_state.clip.Kind();
}

bool CDC::PtVisible(POINT p) const { return m_state.clip.Contains(POINT{p.x + m_origin.x, p.y + m_origin.y}); }

// Dereferences m_surface, so callers must have checked HasTarget() first.
RECT CDC::TargetArea(const RECT& r) const
{
    return IntersectRect(OffsetRect(r, m_origin.x, m_origin.y), m_surface->Bounds());
}

bool CDC::FillRect(const RECT& r, const CBrush& brush)
{
    if (!HasTarget())
        return false;
    // A hollow brush counts as success, but takes no lock and reports no change.
    if (brush.IsHollow())
        return true;
    const RECT area = TargetArea(r);
    const Pixel value = brush.PixelValue();
    Access access(*this);
    // Each part lies inside `area`, which is already cut to the surface, so the raw row pointers
    // need no further check.
    access.ForEachPart(m_state.clip.Rects(), area, [&](const RECT& part) {
        for (LONG y = part.top; y < part.bottom; ++y) {
            Pixel* row = m_surface->Row(y);
            std::fill(row + part.left, row + part.right, value);
        }
    });
    return true;
}

bool CDC::FrameRect(const RECT& r, const CBrush& brush)
{
    if (IsRectEmpty(r))
        return HasTarget();
    // The top and bottom rows take the full width and the sides leave out the corners: for (0, 0,
    // 4, 3) the sides cover row 1 only. Each edge is a separate FillRect with its own lock, so
    // another thread can draw between them.
    bool ok = FillRect(RECT{r.left, r.top, r.right, r.top + 1}, brush);
    // The call stands before `&& ok` so that every edge is attempted even after one has failed.
    ok = FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush) && ok;
    ok = FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush) && ok;
    ok = FillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush) && ok;
    return ok;
}

bool CDC::InvertRect(const RECT& r)
{
    if (!HasTarget())
        return false;
    const RECT area = TargetArea(r);
    Access access(*this);
    access.ForEachPart(m_state.clip.Rects(), area, [&](const RECT& part) {
        for (LONG y = part.top; y < part.bottom; ++y) {
            Pixel* row = m_surface->Row(y);
            // Flips the fifteen colour bits and leaves bit 15 alone, so 0x7C00 becomes 0x03FF and
            // a second inversion restores the pixel.
            for (LONG x = part.left; x < part.right; ++x)
                row[x] = Pixel(row[x] ^ 0x7FFF);
        }
    });
    return true;
}

namespace {

bool IsSupportedRop(std::uint32_t rop) { return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT; }

// Any operation other than SRCCOPY and SRCAND is treated as SRCPAINT, so IsSupportedRop must have
// accepted it. The rows must not overlap, as memcpy requires.
void ApplyRow(Pixel* dst, const Pixel* src, LONG count, std::uint32_t rop)
{
    if (rop == SRCCOPY) {
        std::memcpy(dst, src, std::size_t(count) * sizeof(Pixel));
    } else if (rop == SRCAND) {
        for (LONG i = 0; i < count; ++i)
            dst[i] = Pixel(dst[i] & src[i]);
    } else {
        for (LONG i = 0; i < count; ++i)
            dst[i] = Pixel(dst[i] | src[i]);
    }
}

}  // namespace

bool CDC::BitBlt(int x, int y, int cx, int cy, CDC& source, int sx, int sy, std::uint32_t rop)
{
    if (!HasTarget() || !source.HasTarget() || !IsSupportedRop(rop))
        return false;
    if (cx <= 0 || cy <= 0)
        return true;
    CSurface& src = *source.m_surface;
    CSurface& dst = *m_surface;
    // Clip the source rectangle to its surface, moving the destination along.
    const RECT wantSource = MakeRect(sx + source.m_origin.x, sy + source.m_origin.y, cx, cy);
    const RECT haveSource = IntersectRect(wantSource, src.Bounds());
    if (IsRectEmpty(haveSource))
        return true;
    // The shift from source to target coordinates. With zero origins, x = 10, sx = -2 and cx = 5,
    // the source is cut to columns 0..2 and dx is 12, so columns 12..14 are written and 10 and 11
    // stay as they were.
    const LONG dx = x + m_origin.x - wantSource.left;
    const LONG dy = y + m_origin.y - wantSource.top;
    const RECT area = IntersectRect(OffsetRect(haveSource, dx, dy), dst.Bounds());

    // Locks both surfaces when they are different shared ones; taking them together keeps two
    // opposite blits from deadlocking.
    Access access(*this, &source);
    // Within one surface the source is read whole before anything is written, as the clipping
    // rectangles are copied one after the other.
    const CSurface* from = &src;
    POINT fromOrigin{};  // where `from`'s (0, 0) lies in the source surface
    CSurface copy;
    if (&src == &dst) {
        if (!copy.Create(RectWidth(haveSource), RectHeight(haveSource)))
            return false;
        for (LONG row = haveSource.top; row < haveSource.bottom; ++row)
            std::memcpy(copy.Row(row - haveSource.top), src.Row(row) + haveSource.left,
                        std::size_t(RectWidth(haveSource)) * sizeof(Pixel));
        from = &copy;
        fromOrigin = POINT{haveSource.left, haveSource.top};
    }
    access.ForEachPart(m_state.clip.Rects(), area, [&](const RECT& part) {
        for (LONG row = part.top; row < part.bottom; ++row) {
            // Undoes the shift to find the source pixel, then subtracts fromOrigin because `copy`
            // holds only the visible source rectangle.
            const Pixel* pixels = from->Row(row - dy - fromOrigin.y) + (part.left - dx - fromOrigin.x);
            ApplyRow(dst.Row(row) + part.left, pixels, RectWidth(part), rop);
        }
    });
    return true;
}

bool CDC::StretchBlt(int x, int y, int cx, int cy, CDC& source, int sx, int sy, int scx, int scy, std::uint32_t rop)
{
    // Equal sizes need no scaling. Equal sizes of zero or less also go this way, and BitBlt draws
    // nothing for them.
    if (cx == scx && cy == scy)
        return BitBlt(x, y, cx, cy, source, sx, sy, rop);
    if (!HasTarget() || !source.HasTarget() || !IsSupportedRop(rop))
        return false;
    if (cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0)
        return true;
    CSurface& src = *source.m_surface;
    CSurface& dst = *m_surface;
    // The destination rectangle in 64 bits, as only its part on the target is worked on.
    const std::int64_t left = std::int64_t(x) + m_origin.x;
    const std::int64_t top = std::int64_t(y) + m_origin.y;
    const RECT area{LONG(std::clamp<std::int64_t>(left, 0, dst.Width())),
                    LONG(std::clamp<std::int64_t>(top, 0, dst.Height())),
                    LONG(std::clamp<std::int64_t>(left + cx, 0, dst.Width())),
                    LONG(std::clamp<std::int64_t>(top + cy, 0, dst.Height()))};
    if (IsRectEmpty(area))
        return true;
    const std::int64_t srcLeft = std::int64_t(sx) + source.m_origin.x;
    const std::int64_t srcTop = std::int64_t(sy) + source.m_origin.y;
    // The source column of each destination column on the target (-1: outside the source).
    std::vector<LONG> columns(static_cast<std::size_t>(RectWidth(area)));
    for (LONG col = area.left; col < area.right; ++col) {
        // col - left is never negative, so the division rounds down: stretching 2 columns onto 4
        // gives source columns 0, 0, 1, 1. The 64-bit product cannot overflow.
        const std::int64_t s = srcLeft + (col - left) * scx / cx;
        columns[std::size_t(col - area.left)] = s >= 0 && s < src.Width() ? LONG(s) : -1;
    }

    Access access(*this, &source);
    const CSurface* from = &src;
    CSurface copy;
    // Reading the source whole first keeps a stretch within one surface correct.
    if (&src == &dst) {
        // The whole surface is copied, so source rows and columns mean the same in `copy` as in
        // `src`.
        if (!copy.Create(src.Width(), src.Height()))
            return false;
        std::memcpy(copy.Data(), src.Data(), src.SizeBytes());
        from = &copy;
    }
    access.ForEachPart(m_state.clip.Rects(), area, [&](const RECT& part) {
        for (LONG row = part.top; row < part.bottom; ++row) {
            const std::int64_t srcRow = srcTop + (row - top) * scy / cy;
            // Target rows without a source row keep their pixels, though the part is still
            // reported as changed.
            if (srcRow < 0 || srcRow >= from->Height())
                continue;
            const Pixel* srcPixels = from->Row(int(srcRow));
            Pixel* dstPixels = dst.Row(row);
            for (LONG col = part.left; col < part.right; ++col) {
                const LONG s = columns[std::size_t(col - area.left)];
                if (s < 0)
                    continue;
                const Pixel value = srcPixels[s];
                if (rop == SRCCOPY)
                    dstPixels[col] = value;
                else if (rop == SRCAND)
                    dstPixels[col] = Pixel(dstPixels[col] & value);
                else
                    dstPixels[col] = Pixel(dstPixels[col] | value);
            }
        }
    });
    return true;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!HasTarget())
        return CLR_INVALID;
    const POINT p{x + m_origin.x, y + m_origin.y};
    if (!m_state.clip.Contains(p))
        return CLR_INVALID;
    // Access needs a non-const context, so the lock is taken directly here; for a memory context
    // it stays empty.
    std::unique_lock<std::mutex> lock;
    if (m_shared)
        lock = std::unique_lock(m_shared->Mutex());
    return PixelToColor(m_surface->GetPixel(p.x, p.y));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!HasTarget())
        return CLR_INVALID;
    const POINT p{x + m_origin.x, y + m_origin.y};
    if (!m_state.clip.Contains(p))
        return CLR_INVALID;
    Access access(*this);
    const Pixel value = ColorToPixel(color);
    m_surface->SetPixel(p.x, p.y, value);
    // This write bypasses ForEachPart, so the pixel has to be marked changed by hand.
    access.Touch(RECT{p.x, p.y, p.x + 1, p.y + 1});
    return PixelToColor(value);
}

}  // namespace platform
