/*
 * Holds one strip's items and turns theme layout data into page positions. Layout must run before
 * the items are first shown, and the layout object must outlive the strip, which keeps a reference
 * to it.
 */
#include "ui/shell/CMenuStrip.h"

#include "ui/pages/CPageBase.h"
#include "ui/theme/LayoutRecords.h"

CMenuStrip::CMenuStrip(const CMenuLayout& layout, int position, WStringView titleKey)
    : m_layout(layout), m_position(position), m_titleKey(titleKey)
{
    m_items.reserve(6);
}

void CMenuStrip::AddItem(int column, int row, std::uint32_t contentId)
{
    m_items.push_back(std::make_unique<CMenuItem>(column, row, contentId));
}

const RECT& CMenuStrip::StripRect() const { return m_layout.stripRects[std::size_t(m_position - 1)]; }

void CMenuStrip::Layout(CPageBase& page)
{
    m_normalText = m_layout.stripText.GetTextArea(StripRect());
    m_activeText = m_layout.stripPressedText.GetTextArea(StripRect());
    const RECT& content = m_layout.contentRect;
    for (const auto& item : m_items) {
        // Cells are numbered row by row, three to a row: row 1, column 2 is cell 5. Cell positions
        // are relative to the content area, so its corner is added.
        const POINT cell = m_layout.contentButtons[std::size_t(item->Row() * 3 + item->Column())];
        item->Place(page, POINT{content.left + cell.x, content.top + cell.y});
    }
}

void CMenuStrip::ShowItems(bool on)
{
    for (const auto& item : m_items) {
        item->Show(on);
    }
}

// The strip keeps ownership of the item returned.
CMenuItem* CMenuStrip::FindItem(std::uint32_t contentId) const
{
    for (const auto& item : m_items) {
        if (item->ContentId() == contentId) {
            return item.get();
        }
    }
    return nullptr;
}
