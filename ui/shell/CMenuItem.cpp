/*
 * Keeps one menu button and makes it lazily: Place records where it belongs, the first Show(true)
 * creates it there, and later calls just switch its visibility. Place must therefore come before
 * the first show.
 */
#include "ui/shell/CMenuItem.h"

#include "core/CSystem.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageBase.h"

CMenuItem::CMenuItem(int column, int row, std::uint32_t contentId)
    : m_column(column), m_row(row), m_contentId(contentId), m_button(kButtonStyle | ButtonStyle::Visible)
{
}

void CMenuItem::Place(CPageBase& page, POINT position)
{
    m_page = &page;
    m_position = position;
}

void CMenuItem::Show(bool on)
{
    if (on == m_shown) {
        return;
    }
    m_shown = on;
    if (!on) {
        if (m_button.GetSafeHwnd() != 0) {
            m_button.Show(false);
        }
        return;
    }
    if (m_button.GetSafeHwnd() != 0) {
        m_button.Show(true);
        return;
    }
    // A new button gets its command state here, because the menu's own refresh in OnCreate ran
    // before it existed.
    if (m_page != nullptr && m_button.CreateAt(*m_page, m_position.x, m_position.y, m_contentId)) {
        if (CSystem* system = CSystem::Instance()) {
            system->RefreshCommandButtonHeld(m_button, PaintHold::Hold);
        }
    }
}
