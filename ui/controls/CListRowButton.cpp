/*
 * Maps a list button's id to its first cell in the button strip and builds the row button that
 * starts at that cell.
 */
#include "ui/controls/CListRowButton.h"

#include "ui/theme/LayoutRecords.h"

int ListButtonFirstCell(std::uint32_t id)
{
    switch (id) {
    case ListButton::ScrollUp:
        return 0;
    case ListButton::ScrollDown:
        return 3;
    case ListButton::Row2405:
        return 6;
    case ListButton::Row2403:
        return 9;
    case ListButton::Row2404:
        return 12;
    case ListButton::Row2406:
        // Cells 15 to 17 are skipped because the check boxes start at 15.
        return 18;
    default:
        return -1;
    }
}

CListRowButton::CListRowButton(const CListStyle& style, std::uint32_t id, int x, int y)
    : m_id(id), m_x(x), m_y(y), m_button(std::uint32_t(style.buttonStyle), style.buttonImage)
{
    // An unknown id gives -1, which becomes cell 0 here.
    m_button.SetCheckAndImageOffset(ButtonCheck::Leave, std::max(ListButtonFirstCell(id), 0));
}
