/*
 * Paints the label in one pass on WM_PAINT: background from the parent's brush, then text laid out
 * by the style bits. Nothing is cached, so each paint reads the current text, style, font and
 * enabled state.
 */
#include "platform/ui/CStatic.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/WindowApi.h"

namespace platform {

bool CStatic::Create(WStringView text, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, u"STATIC", text, style | WS_CHILD, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                    parent, id);
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the paint fills the whole control
    case WM_PAINT: {
        PAINTSTRUCT paint;
        auto dc = BeginPaint(hwnd, paint);
        if (dc) {
            RECT client;
            GetClientRect(hwnd, client);
            const CBrush* brush = nullptr;
            // The parent receives the context itself, so text settings it makes there apply to the
            // DrawText below; this must therefore come before any drawing.
            if (const HWND parent = GetParent(hwnd))
                brush = BrushFromResult(SendMessage(parent, WM_CTLCOLORSTATIC, DcToWParam(dc.get()), LPARAM(hwnd)));
            if (brush == nullptr)
                brush = GetStockBrush(LTGRAY_BRUSH);
            dc->FillRect(client, *brush);
            const DWORD style = GetWindowStyle(hwnd);
            std::uint32_t format = 0;
            switch (style & SS_TYPEMASK) {
            case SS_CENTER:
                format = DT_CENTER | DT_WORDBREAK;
                break;
            case SS_RIGHT:
                format = DT_RIGHT | DT_WORDBREAK;
                break;
            case SS_LEFTNOWORDWRAP:
                format = DT_LEFT;
                break;
            default:
                format = DT_LEFT | DT_WORDBREAK;
                break;
            }
            // Replaces wrapping but keeps the horizontal alignment: SS_CENTER with SS_CENTERIMAGE
            // ends as DT_CENTER, DT_VCENTER and DT_SINGLELINE.
            if (style & SS_CENTERIMAGE)
                format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
            if (style & SS_NOPREFIX)
                format |= DT_NOPREFIX;
            // Set after the parent's answer, so grey wins over the parent's colour while the
            // control is disabled.
            if (!IsWindowEnabled(hwnd))
                dc->SetTextColor(RGB(128, 128, 128));
            if (CFont* font = DrawingFont()) {
                dc->SelectFont(font);
                dc->DrawText(GetWindowText(hwnd), client, format);
            }
        }
        // Runs even when BeginPaint gave no context, keeping the two calls paired.
        EndPaint(hwnd, paint);
        return 0;
    }
    default:
        return CControl::WindowProc(message, wParam, lParam);
    }
}

}  // namespace platform
