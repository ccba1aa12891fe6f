/*
 * Paints a static text inside a margin, straight to the window's device context. The whole client
 * area is filled first, then the text goes on top in the control's font; without a font the
 * background alone is drawn.
 */
#include "updater/CQuestionText.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/WindowApi.h"

using namespace platform;

LRESULT CQuestionText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the paint fills the whole control
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}

void CQuestionText::Paint()
{
    const HWND hwnd = GetSafeHwnd();
    PAINTSTRUCT paint;
    if (auto dc = BeginPaint(hwnd, paint)) {
        RECT client;
        GetClientRect(hwnd, client);
        // The parent gets the same device context that draws the text, so a text colour it sets
        // there applies below.
        const CBrush* brush = nullptr;
        if (const HWND parent = GetParent(hwnd))
            brush = BrushFromResult(SendMessage(parent, WM_CTLCOLORSTATIC, DcToWParam(dc.get()), LPARAM(hwnd)));
        // Light grey serves when there is no parent or it returns no brush.
        dc->FillRect(client, brush != nullptr ? *brush : *GetStockBrush(LTGRAY_BRUSH));
        if (CFont* font = DrawingFont()) {
            dc->SelectFont(font);
            // Lines that do not fit are cut at the margin, not at the frame.
            RECT text = InflateRect(client, -kTextMargin, -kTextMargin);
            dc->DrawText(GetWindowText(hwnd), text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        }
    }
    EndPaint(hwnd, paint);
}
