/*
 * Keeps the rows in m_items and works out all geometry afresh from the client size, the font and
 * m_top, so painting, hit testing and dragging agree without stored rectangles. Edits to the rows
 * or the selection finish in Changed, which brings m_top back into range and asks for a repaint.
 * Touches go from WindowProc to OnTouchDown, which scrolls, starts a thumb drag or selects a row
 * and then tells the parent. Only that path notifies; a selection made through SetCurSel or
 * LB_SETCURSEL stays silent.
 */
#include "platform/ui/CListBox.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/WindowApi.h"

#include <algorithm>

namespace platform {
namespace {

constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kTrack = RGB(224, 224, 224);
constexpr COLORREF kThumb = RGB(128, 128, 128);
constexpr COLORREF kArrow = RGB(0, 0, 0);

// A small solid triangle pointing up or down, centred in `box`.
void DrawArrow(CDC& dc, const RECT& box, bool up)
{
    const LONG cx = (box.left + box.right) / 2;
    const LONG cy = (box.top + box.bottom) / 2;
    const CBrush ink(kArrow);
    // Row 0 is the one-pixel tip and row 3 the seven-pixel base; pointing up, they lie at cy - 2
    // and cy + 1, pointing down the other way round.
    for (LONG row = 0; row < 4; ++row) {
        const LONG y = up ? cy - 2 + row : cy + 1 - row;
        dc.FillRect(RECT{cx - row, y, cx + row + 1, y + 1}, ink);
    }
}

}  // namespace

bool CListBox::Create(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, u"LISTBOX", u"", style | WS_CHILD, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                    parent, id);
}

// Never less than 1, because VisibleRows and OnTouchDown divide by it.
int CListBox::RowHeight() const
{
    const CFont* font = DrawingFont();
    return font != nullptr ? std::max<LONG>(1, font->Metrics().tmHeight + 2) : 16;
}

// Counts whole rows only: a client height of 100 with rows of 18 gives 5, although Paint also
// draws the cut-off sixth. The minimum of 1 keeps paging and MaxTop meaningful in a very low
// control.
int CListBox::VisibleRows() const
{
    RECT client{};
    GetClientRect(GetSafeHwnd(), client);
    return std::max(1, int(RectHeight(client)) / RowHeight());
}

bool CListBox::HasScrollBar() const
{
    return (GetWindowStyle(GetSafeHwnd()) & WS_VSCROLL) && GetCount() > VisibleRows();
}

// The largest m_top that still fills the view: 20 rows with 5 visible give 15; a list that fits
// gives 0.
int CListBox::MaxTop() const { return std::max(0, GetCount() - VisibleRows()); }

RECT CListBox::ScrollBarRect() const
{
    RECT client{};
    GetClientRect(GetSafeHwnd(), client);
    return RECT{client.right - kScrollBarWidth, 0, client.right, client.bottom};
}

RECT CListBox::ThumbRect() const
{
    const RECT bar = ScrollBarRect();
    const LONG trackTop = bar.top + kScrollBarWidth;
    const LONG trackHeight = std::max<LONG>(0, RectHeight(bar) - 2 * kScrollBarWidth);
    const int count = std::max(1, GetCount());
    const LONG thumb = std::max<LONG>(8, trackHeight * VisibleRows() / count);
    const LONG room = std::max<LONG>(0, trackHeight - thumb);
    const LONG offset = MaxTop() > 0 ? room * m_top / MaxTop() : 0;
    // The 8-pixel minimum may exceed a tiny track, so the height is cut to the track here.
    return RECT{bar.left, trackTop + offset, bar.right, trackTop + offset + std::min(thumb, trackHeight)};
}

// Call after m_items is updated, since MaxTop depends on the new count. No erase is requested
// because Paint fills the whole client area.
void CListBox::Changed()
{
    m_top = std::clamp(m_top, 0, MaxTop());
    InvalidateRect(GetSafeHwnd(), nullptr, false);
}

int CListBox::AddString(WStringView text)
{
    if (GetWindowStyle(GetSafeHwnd()) & LBS_SORT) {
        // upper_bound puts a text equal to existing rows after them, so duplicates keep the order
        // in which they were added.
        const auto at = std::upper_bound(m_items.begin(), m_items.end(), text,
                                         [](WStringView a, const WString& b) { return a < WStringView(b); });
        const int index = int(at - m_items.begin());
        m_items.insert(at, WString(text));
        // Keeps the same text selected when a row goes in at or above it: selection 3 becomes 4
        // after an insert at 1. With no selection, -1 is below every index and stays.
        if (m_selected >= index)
            ++m_selected;
        Changed();
        return index;
    }
    m_items.emplace_back(text);
    Changed();
    return GetCount() - 1;
}

// Inserts exactly where asked, even with LBS_SORT; AddString's binary search relies on the rows
// already being in order.
int CListBox::InsertString(int index, WStringView text)
{
    if (index < -1 || index > GetCount())
        return int(LB_ERR);
    if (index == -1)
        index = GetCount();
    m_items.insert(m_items.begin() + index, WString(text));
    if (m_selected >= index)
        ++m_selected;
    Changed();
    return index;
}

int CListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return int(LB_ERR);
    m_items.erase(m_items.begin() + index);
    // Deleting the selected row leaves nothing selected; deleting one above it moves the index
    // down so that it still names the same text.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    Changed();
    return GetCount();
}

void CListBox::ResetContent()
{
    m_items.clear();
    m_selected = -1;
    m_top = 0;
    Changed();
}

WString CListBox::GetText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[std::size_t(index)] : WString();
}

int CListBox::SetCurSel(int index)
{
    // An index outside the list also clears the current selection, unlike the other methods, which
    // change nothing on LB_ERR.
    if (index < -1 || index >= GetCount()) {
        m_selected = -1;
        Changed();
        return int(LB_ERR);
    }
    m_selected = index;
    // Scrolls by the least amount that shows the row: with 5 visible rows and m_top 0, selecting
    // row 7 sets m_top to 3, making it the last full row.
    if (index >= 0) {
        if (index < m_top)
            m_top = index;
        else if (index >= m_top + VisibleRows())
            m_top = index - VisibleRows() + 1;
    }
    Changed();
    return index;
}

int CListBox::SetTopIndex(int index)
{
    // The max lets index 0 succeed on an empty list.
    if (index < 0 || index >= std::max(1, GetCount()))
        return int(LB_ERR);
    m_top = std::clamp(index, 0, MaxTop());
    Changed();
    return 0;
}

// A new font changes the row height and with it MaxTop, so the old m_top may lie too far down.
void CListBox::OnFontChanged() { m_top = std::clamp(m_top, 0, MaxTop()); }

// SendMessage runs the parent's handler before returning, and that handler may destroy this list
// box, so callers must check before using the object again.
void CListBox::Notify(UINT code)
{
    const HWND hwnd = GetSafeHwnd();
    if (GetWindowStyle(hwnd) & LBS_NOTIFY)
        SendMessage(GetParent(hwnd), WM_COMMAND, MakeCommandWParam(UINT(GetDlgCtrlID(hwnd)), code), LPARAM(hwnd));
}

void CListBox::OnTouchDown(POINT p, bool isDouble)
{
    const HWND hwnd = GetSafeHwnd();
    // The bar is tested first, so a touch on it never selects the row beside it.
    if (HasScrollBar() && PtInRect(ScrollBarRect(), p)) {
        const RECT bar = ScrollBarRect();
        const RECT thumb = ThumbRect();
        if (p.y < bar.top + kScrollBarWidth)
            SetTopIndex(m_top - 1 < 0 ? 0 : m_top - 1);
        else if (p.y >= bar.bottom - kScrollBarWidth)
            SetTopIndex(std::min(m_top + 1, MaxTop()));
        else if (p.y < thumb.top)
            SetTopIndex(std::max(0, m_top - VisibleRows()));
        else if (p.y >= thumb.bottom)
            SetTopIndex(std::min(m_top + VisibleRows(), MaxTop()));
        else {
            m_dragging = true;
            // Remembers where inside the thumb the touch landed, so the thumb does not jump to the
            // finger on the first move.
            m_dragOffset = p.y - thumb.top;
            SetCapture(hwnd);
        }
        return;
    }
    const int row = m_top + p.y / RowHeight();
    // The sign needs its own test: division truncates towards zero, so a y of -5 would otherwise
    // count as the first row shown.
    if (p.y < 0 || row >= GetCount())
        return;
    const bool changed = row != m_selected;
    // The selection is set before the parent hears of it, so its handler reads the new row.
    SetCurSel(row);
    if (changed)
        Notify(LBN_SELCHANGE);
    // Uses the local handle because the LBN_SELCHANGE handler may have ended the window; members
    // are touched again only if it still exists.
    if (isDouble && IsWindow(hwnd))
        Notify(LBN_DBLCLK);
}

void CListBox::Paint(CDC& dc)
{
    const HWND hwnd = GetSafeHwnd();
    RECT client;
    GetClientRect(hwnd, client);
    const CBrush* brush = nullptr;
    // Black is the default that the parent's WM_CTLCOLORLISTBOX handler may replace; the result is
    // read back below, before highlighted rows alter the context's colour.
    dc.SetTextColor(RGB(0, 0, 0));
    if (const HWND parent = GetParent(hwnd))
        brush = BrushFromResult(SendMessage(parent, WM_CTLCOLORLISTBOX, DcToWParam(&dc), LPARAM(hwnd)));
    if (brush == nullptr)
        brush = GetStockBrush(WHITE_BRUSH);
    dc.FillRect(client, *brush);
    const COLORREF text = dc.GetTextColor();
    const bool scrollBar = HasScrollBar();
    const LONG right = scrollBar ? client.right - kScrollBarWidth : client.right;
    CFont* font = DrawingFont();
    dc.SetBkMode(TRANSPARENT);
    if (font != nullptr)
        dc.SelectFont(font);
    const int height = RowHeight();
    // Runs until a row would start below the client area, so a partly visible last row is drawn
    // too.
    for (int i = m_top; i < GetCount() && (i - m_top) * height < client.bottom; ++i) {
        const RECT row{0, LONG((i - m_top) * height), right, LONG((i - m_top + 1) * height)};
        if (i == m_selected) {
            dc.FillSolidRect(row, kHighlight);
            dc.SetTextColor(kHighlightText);
        } else {
            dc.SetTextColor(text);
        }
        RECT textRect{row.left + 2, row.top, row.right - 2, row.bottom};
        if (font != nullptr)
            dc.DrawText(m_items[std::size_t(i)], textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (scrollBar)
        PaintScrollBar(dc);
}

void CListBox::PaintScrollBar(CDC& dc)
{
    const RECT bar = ScrollBarRect();
    dc.FillSolidRect(bar, kTrack);
    const RECT up{bar.left, bar.top, bar.right, bar.top + kScrollBarWidth};
    const RECT down{bar.left, bar.bottom - kScrollBarWidth, bar.right, bar.bottom};
    dc.FrameRect(up, CBrush(kArrow));
    dc.FrameRect(down, CBrush(kArrow));
    DrawArrow(dc, up, true);
    DrawArrow(dc, down, false);
    // Drawn last, over the track, and one pixel narrower on each side so that the track shows
    // beside it.
    dc.FillSolidRect(InflateRect(ThumbRect(), -1, 0), kThumb);
}

LRESULT CListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = GetSafeHwnd();
    const auto* text = reinterpret_cast<const WChar*>(lParam);
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as handled, which avoids flicker, as Paint fills it anyway.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        auto dc = BeginPaint(hwnd, paint);
        if (dc)
            Paint(*dc);
        EndPaint(hwnd, paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnTouchDown(POINT{PointX(lParam), PointY(lParam)}, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            const RECT bar = ScrollBarRect();
            const RECT thumb = ThumbRect();
            const LONG room = RectHeight(bar) - 2 * kScrollBarWidth - RectHeight(thumb);
            const LONG offset = PointY(lParam) - m_dragOffset - (bar.top + kScrollBarWidth);
            if (room > 0) {
                // Inverse of ThumbRect's offset, rounded to the nearest row by adding room / 2:
                // with room 75 and MaxTop 15, an offset of 32 gives (480 + 37) / 75 = 6 and 33
                // gives 7.
                const int top = int((std::clamp<LONG>(offset, 0, room) * MaxTop() + room / 2) / room);
                if (top != m_top)
                    SetTopIndex(top);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            m_dragging = false;
            ReleaseCapture();
        }
        return 0;
    // Losing the capture ends a drag even when no button-up arrives here.
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    case LB_ADDSTRING:
        return AddString(text != nullptr ? WStringView(text) : WStringView());
    // The signed conversion lets -1 through as "append"; a null text becomes an empty row.
    case LB_INSERTSTRING:
        return InsertString(int(std::intptr_t(wParam)), text != nullptr ? WStringView(text) : WStringView());
    case LB_DELETESTRING:
        return DeleteString(int(wParam));
    case LB_RESETCONTENT:
        ResetContent();
        return 0;
    case LB_SETCURSEL:
        return SetCurSel(int(std::intptr_t(wParam)));
    case LB_GETCURSEL:
        return m_selected < 0 ? LB_ERR : m_selected;
    case LB_GETCOUNT:
        return GetCount();
    case LB_GETTEXTLEN:
        return int(wParam) >= 0 && int(wParam) < GetCount() ? LRESULT(m_items[wParam].size()) : LB_ERR;
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        return SetTopIndex(int(wParam));
    default:
        return CControl::WindowProc(message, wParam, lParam);
    }
}

}  // namespace platform
