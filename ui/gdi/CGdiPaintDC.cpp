/*
 * Obtains the window's context on construction and ends a begun paint on destruction.
 */
#include "ui/gdi/CGdiPaintDC.h"

#include "platform/ui/WindowApi.h"

CGdiPaintDC::CGdiPaintDC(HWND window, Mode mode)
    : m_window(window),
      m_mode(mode),
      m_dc(mode == Mode::Paint ? platform::BeginPaint(window, m_paint) : platform::GetDC(window))
{
}

CGdiPaintDC::~CGdiPaintDC()
{
    // EndPaint runs in the destructor's body, before the member m_dc is destroyed.
    if (m_mode == Mode::Paint && m_dc != nullptr)
        platform::EndPaint(m_window, m_paint);
}
