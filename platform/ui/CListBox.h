#pragma once

// The platform's list box of strings (class "LISTBOX"): rows of one line each in its font
// (WM_SETFONT), one selected row, and with WS_VSCROLL a vertical scroll bar on its right edge
// while there are more rows than fit:
// - a tap on a row selects it (LBN_SELCHANGE to the parent with LBS_NOTIFY; a double tap also
//   LBN_DBLCLK);
// - a tap on an arrow scrolls one row, on the track one page; the thumb can be dragged;
// - colours come from the parent's answer to WM_CTLCOLORLISTBOX; the selected row is shown in
//   white on dark blue.
// The LB_* messages of WindowConstants.h do what the methods of the same name do (strings are
// passed as zero-terminated text in lParam); indexes outside the list give LB_ERR.

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CControl.h"

#include <vector>

namespace platform {

class CDC;

class CListBox : public CControl {
public:
    static constexpr int kScrollBarWidth = 16;

    // `style`: LBS_* and WS_* bits; WS_CHILD is always added.
    [[nodiscard]] bool Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    // The index of the new row (sorted in with LBS_SORT).
    int AddString(WStringView text);
    // At `index` (-1: at the end); LB_ERR for an index past the end.
    int InsertString(int index, WStringView text);
    // The number of rows left, or LB_ERR.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return int(m_items.size()); }
    WString GetText(int index) const;
    int GetCurSel() const { return m_selected; }
    // Selects a row (-1: none) and scrolls it into view; LB_ERR for an index outside the list.
    int SetCurSel(int index);
    int GetTopIndex() const { return m_top; }
    // Scrolls so that `index` is the first row shown, as far as the rows allow.
    int SetTopIndex(int index);

    // Rows that fit into the client area.
    int VisibleRows() const;
    bool HasScrollBar() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int RowHeight() const;
    int MaxTop() const;
    RECT ScrollBarRect() const;
    RECT ThumbRect() const;
    void Changed();
    void OnFontChanged() override;
    void Paint(CDC& dc);
    void PaintScrollBar(CDC& dc);
    void OnTouchDown(POINT p, bool isDouble);
    void Notify(UINT code);

    std::vector<WString> m_items;
    int m_selected = -1;
    int m_top = 0;
    bool m_dragging = false;
    int m_dragOffset = 0;
};

}  // namespace platform
