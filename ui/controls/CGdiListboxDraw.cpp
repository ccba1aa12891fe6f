// The list box's painting: the row buttons placed on the selected row, the symbols fitted into
// the item icon rectangle, and the background of the list's own buttons.

#include "ui/controls/CGdiListbox.h"

#include "foundation/util/CMarkedText.h"
#include "platform/ui/WindowApi.h"
#include "ui/theme/CThemeLayouts.h"

using namespace platform;

void CGdiListbox::LayoutRowButtons()
{
    const bool visible = m_selected >= 0 && m_selected >= m_first && m_selected < m_first + m_rowsPerPage;
    const int dy = (m_selected - m_first) * m_style->itemOffset;
    m_rowButtonsLeft = -1;
    for (auto& row : m_rowButtons) {
        CGdiButton& button = row->Button();
        if (!visible) {
            button.Show(false);
            continue;
        }
        button.Move(row->X(), row->Y() + dy);
        button.Show(true);
        if (m_rowButtonsLeft < 0 || row->X() < m_rowButtonsLeft) {
            m_rowButtonsLeft = row->X();
        }
    }
}

void CGdiListbox::FitSymbol(CListEntry& entry)
{
    const RECT& icon = m_style->itemIconRect;
    const RECT& cell = entry.Symbol().rect;
    int width = RectWidth(cell);
    int height = RectHeight(cell);
    const bool scaled = height > RectHeight(icon) && height > 0;
    if (scaled) {
        width = width * RectHeight(icon) / height;
        height = RectHeight(icon);
    }
    const int left = icon.left + (RectWidth(icon) - width) / 2;
    const int top = icon.top + (RectHeight(icon) - height) / 2;
    entry.SetFit(RECT{left, top, left + width, top + height}, icon, scaled);
}

void CGdiListbox::DrawList(CDC& dc, int x, int y)
{
    const int visible = std::min(m_rowsPerPage, Count() - m_first);
    for (int row = 0; row < visible; ++row) {
        CListEntry& entry = *m_entries[std::size_t(m_first + row)];
        if (!entry.IsFitted() && entry.Symbol().HasFile()) {
            FitSymbol(entry);
        }
    }
    LayoutRowButtons();
    (void)dc;
    (void)x;
    (void)y;
}

void CGdiListbox::Paint(CDC& dc) { DrawList(dc, PageRect().left, PageRect().top); }

void CGdiListbox::OnPaint()
{
    PAINTSTRUCT paint;
    if (auto dc = BeginPaint(GetSafeHwnd(), paint)) {
        DrawList(*dc, 0, 0);
    }
    EndPaint(GetSafeHwnd(), paint);
}

WString CGdiListbox::GetBackgroundRef(WStringView textTag, const RECT& rect) const
{
    const CImageRef& background = m_style->background;
    if (m_backgroundMode == 0) {
        return background.GetFileName();
    }
    // The strip's second cell lies under the scroll buttons, its third under the row buttons.
    const int shift = m_backgroundMode * RectWidth(background.rect);
    CMarkedText marked;
    marked.SetMarker(std::uint16_t(rect.left + shift), std::uint16_t(rect.top), std::uint16_t(rect.right + shift),
                     std::uint16_t(rect.bottom));
    marked.SetText(background.GetFileName());
    return marked.Compose();
}
