/*
 * Holds the shared framebuffer and passes change reports to the display, using two locks: m_mutex
 * for pixels and caret, m_displayMutex for the back-end pointer.
 */
#include "platform/ui/CScreen.h"

#include "platform/ui/IDisplayBackend.h"

#include <cstring>

namespace platform {

CScreen::CScreen() { (void)m_surface.Create(kWidth, kHeight); }

void CScreen::SetDisplay(IDisplayBackend* display)
{
    std::lock_guard lock(m_displayMutex);
    m_display = display;
}

// Present runs under m_displayMutex, so once SetDisplay returns, no call into the previous
// back-end is still in progress.
void CScreen::Changed(const RECT& area)
{
    std::lock_guard lock(m_displayMutex);
    if (m_display != nullptr)
        m_display->Present(area);
}

void CScreen::SetCaret(const CRegion& area)
{
    CRegion changed;
    {
        std::lock_guard lock(m_mutex);
        changed = m_caret;
        m_caret = area;
        m_caret.Intersect(m_surface.Bounds());
        // Covers the old and new places, so the old caret vanishes in the same update. The lock is
        // released before Changed, so that a back-end may call Compose from Present.
        changed.Union(m_caret);
    }
    if (!changed.IsEmpty())
        Changed(changed.Bounds());
}

CRegion CScreen::Caret()
{
    std::lock_guard lock(m_mutex);
    return m_caret;
}

void CScreen::Compose(CSurface& out, const RECT& area)
{
    if (out.Width() != m_surface.Width() || out.Height() != m_surface.Height())
        return;
    std::lock_guard lock(m_mutex);
    const RECT part = IntersectRect(area, m_surface.Bounds());
    if (IsRectEmpty(part))
        return;
    for (LONG y = part.top; y < part.bottom; ++y)
        std::memcpy(out.Row(y) + part.left, m_surface.Row(y) + part.left, std::size_t(RectWidth(part)) * sizeof(Pixel));
    for (const RECT& r : m_caret.Rects()) {
        const RECT c = IntersectRect(r, part);
        for (LONG y = c.top; y < c.bottom; ++y) {
            Pixel* row = out.Row(y);
            // Flips the 15 colour bits, so black 0x0000 becomes white 0x7FFF.
            for (LONG x = c.left; x < c.right; ++x)
                row[x] = Pixel(row[x] ^ 0x7FFF);
        }
    }
}

}  // namespace platform
