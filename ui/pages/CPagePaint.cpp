/*
 * Prepares the off-screen surface in the constructor and copies it to the window in Present. Any
 * failed step leaves m_dc null, which turns Present into a no-op.
 */
#include "ui/pages/CPagePaint.h"

#include "ui/pages/PageDrawing.h"

CPagePaint::CPagePaint(HWND window, WStringView background, SIZE size, const platform::CBrush& brush, bool& noted)
    : m_paint(window, CGdiPaintDC::Mode::Paint)
{
    platform::CDC* screen = m_paint.DC();
    if (screen == nullptr || !LoadPageBackground(m_surface, background, size, brush, noted)) {
        return;
    }
    m_dc = m_surface.DC();
    (void)m_dc->SetBkMode(TRANSPARENT);
    m_surface.ClipToBlit(*screen, 0, 0);
}

void CPagePaint::Present()
{
    if (m_dc != nullptr) {
        m_surface.BlitTo(m_paint.DC(), 0, 0, SRCCOPY);
    }
}
