/*
 * Turns touch messages into a pushed state, its drawing, and a click for the parent. WindowProc
 * drives this: m_pushed changes through SetPushed, which redraws at once, except on disabling,
 * where OnEnabled clears it. Draw describes the button in a DRAWITEMSTRUCT for DrawItem, while
 * PaintPlain draws it here. Holding the capture marks a touch in progress, so moves and releases
 * without it have no effect.
 */
#include "platform/ui/CButton.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/WindowApi.h"

namespace platform {

bool CButton::Create(WStringView text, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, u"BUTTON", text, style | WS_CHILD, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                    parent, id);
}

void CButton::OnEnabled(bool enabled)
{
    // Cleared directly rather than through SetPushed, since CControl asks for a repaint right
    // after this call and that one repaint shows both changes.
    if (!enabled)
        m_pushed = false;
}

bool CButton::IsOwnerDraw() const { return (GetWindowStyle(GetSafeHwnd()) & BS_TYPEMASK) == BS_OWNERDRAW; }

void CButton::SetPushed(bool pushed)
{
    // Repeated moves on the same side of the button's edge stop here, so they cause no redrawing.
    if (pushed == m_pushed)
        return;
    m_pushed = pushed;
    const HWND hwnd = GetSafeHwnd();
    if (IsOwnerDraw()) {
        if (auto dc = GetDC(hwnd))
            Draw(*dc, ODA_SELECT);
    } else {
        InvalidateRect(hwnd, nullptr, false);
        UpdateWindow(hwnd);
    }
}

void CButton::Draw(CDC& dc, UINT action)
{
    const HWND hwnd = GetSafeHwnd();
    // The structure lives on the stack and hDC points at the caller's device context, so a handler
    // must not keep either after DrawItem returns.
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(hwnd));
    item.itemAction = action;
    item.itemState = (m_pushed ? ODS_SELECTED : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED | ODS_GRAYED) |
                     (GetFocus() == hwnd ? ODS_FOCUS : 0);
    item.hwndItem = hwnd;
    item.hDC = &dc;
    GetClientRect(hwnd, item.rcItem);
    DrawItem(item);
}

void CButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    SendMessage(GetParent(GetSafeHwnd()), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void CButton::PaintPlain(CDC& dc)
{
    const HWND hwnd = GetSafeHwnd();
    RECT client;
    GetClientRect(hwnd, client);
    dc.SetBkMode(TRANSPARENT);
    const CBrush* brush = nullptr;
    if (const HWND parent = GetParent(hwnd))
        brush = BrushFromResult(SendMessage(parent, WM_CTLCOLORBTN, DcToWParam(&dc), LPARAM(hwnd)));
    else
        dc.SetTextColor(RGB(0, 0, 0));
    if (brush == nullptr)
        brush = GetStockBrush(LTGRAY_BRUSH);
    dc.FillRect(client, *brush);
    dc.FrameRect(client, *GetStockBrush(BLACK_BRUSH));
    RECT text = client;
    if (m_pushed) {
        dc.FrameRect(InflateRect(client, -1, -1), *GetStockBrush(DKGRAY_BRUSH));
        text = OffsetRect(text, 1, 1);
    }
    // Set after the parent has answered WM_CTLCOLORBTN, so the grey replaces whatever text colour
    // the parent chose.
    if (!IsWindowEnabled(hwnd))
        dc.SetTextColor(RGB(128, 128, 128));
    CFont* font = DrawingFont();
    if (font != nullptr) {
        dc.SelectFont(font);
        dc.DrawText(GetWindowText(hwnd), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        SetPushed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd) {
            RECT client;
            GetClientRect(hwnd, client);
            SetPushed(PtInRect(client, POINT{PointX(lParam), PointY(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != hwnd)
            return 0;
        RECT client;
        GetClientRect(hwnd, client);
        const bool over = PtInRect(client, POINT{PointX(lParam), PointY(lParam)});
        // The pushed look ends before the click is sent, so the parent's handler finds the button
        // released.
        SetPushed(false);
        ReleaseCapture();
        // The parent may destroy the button while handling the click: nothing is touched after.
        if (over)
            SendMessage(GetParent(hwnd), WM_COMMAND, MakeCommandWParam(UINT(GetDlgCtrlID(hwnd)), BN_CLICKED),
                        LPARAM(hwnd));
        return 0;
    }
    // The capture can be lost without a release; the button then goes back to rest and sends no
    // click.
    case WM_CAPTURECHANGED:
        SetPushed(false);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers the whole button
    case WM_PAINT: {
        PAINTSTRUCT paint;
        auto dc = BeginPaint(hwnd, paint);
        if (dc) {
            if (IsOwnerDraw())
                Draw(*dc, ODA_DRAWENTIRE);
            else
                PaintPlain(*dc);
        }
        // Pairs with BeginPaint even when that gave no device context to draw on.
        EndPaint(hwnd, paint);
        return 0;
    }
    case BM_GETSTATE:
        return m_pushed ? BST_PUSHED : 0;
    case BM_SETSTATE:
        // Changes the pushed state alone: it takes no capture and sends no WM_COMMAND.
        SetPushed(wParam != 0);
        return 0;
    default:
        return CControl::WindowProc(message, wParam, lParam);
    }
}

}  // namespace platform
