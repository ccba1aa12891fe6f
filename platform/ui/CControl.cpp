/*
 * Handles the font, text and enable messages that controls share and leaves the rest to
 * DefWindowProc; SetFont takes the same message path, so an override of WindowProc can see it too.
 */
#include "platform/ui/CControl.h"

#include "platform/ui/ControlFont.h"
#include "platform/ui/WindowApi.h"

namespace platform {

void CControl::SetFont(CFont* font, bool redraw)
{
    SendMessage(GetSafeHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
}

CFont* CControl::DrawingFont() const { return m_font != nullptr ? m_font : GetDefaultGuiFont(); }

LRESULT CControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_SETFONT:
        m_font = reinterpret_cast<CFont*>(wParam);
        // The new font is already stored, so an override that measures text with DrawingFont gets
        // it.
        OnFontChanged();
        if (lParam != 0) {
            InvalidateRect(hwnd, nullptr, false);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETTEXT: {
        // The text is stored first, so the repaint shows the new one.
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, false);
        return result;
    }
    case WM_ENABLE:
        OnEnabled(wParam != 0);
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

}  // namespace platform
