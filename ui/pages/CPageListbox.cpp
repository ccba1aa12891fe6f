/*
 * Centres one list in the dialog and makes OK follow its state. The state is worked out once after
 * the list is created and again on each selection or check notification from it.
 */
#include "ui/pages/CPageListbox.h"

#include "ui/controls/CListEntry.h"
#include "ui/theme/CThemeLayouts.h"

CPageListbox::CPageListbox(int listStyle, int helpId, WStringView title, int id)
    : CPageCfgDlgBase(0, id, helpId, title), m_list(listStyle)
{
}

void CPageListbox::OnInitPage()
{
    const RECT& client = Layout().clientRect;
    const SIZE size = m_list.Style().size;
    // A client area from 10 to 410 and a list 300 wide give 10 + (400 - 300) / 2 = 60.
    const int x = client.left + ((client.right - client.left) - size.cx) / 2;
    const int y = client.top + ((client.bottom - client.top) - size.cy) / 2;
    (void)m_list.Create(*this, x, y, kListControlId);
    UpdateOkState();
}

void CPageListbox::UpdateOkState()
{
    bool enable = true;
    if (m_okNeedsSelection) {
        enable = enable && m_list.GetSelectedIndex() >= 0;
    }
    if (m_okNeedsCheck) {
        bool checked = false;
        for (int i = 0; i < m_list.Count() && !checked; ++i) {
            checked = m_list.EntryAt(i)->Check() == 1;
        }
        enable = enable && checked;
    }
    // With neither flag set, OK is left as it is; with both, both conditions must hold.
    if (m_okNeedsSelection || m_okNeedsCheck) {
        OkButton().Enable(enable);
    }
}

bool CPageListbox::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == kListControlId && (code == ListCode::SelectionChanged || code == ListCode::CheckChanged)) {
        UpdateOkState();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageListbox::OnPaintPage(platform::CDC& dc) { m_list.Paint(dc); }
