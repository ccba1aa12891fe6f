#pragma once

// One strip (tab) of a menu: its place among the five strip positions, its title, the text
// rectangles of its normal and its active look, and its items.
//
// User-interface thread only.

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "ui/shell/CMenuItem.h"

#include <memory>
#include <vector>

class CMenuLayout;
class CPageBase;

class CMenuStrip {
public:
    // `position` 1 to 5.
    CMenuStrip(const CMenuLayout& layout, int position, WStringView titleKey);

    void AddItem(int column, int row, std::uint32_t contentId);
    // The rectangles from the strip's rectangle and every item's place in the content area.
    void Layout(CPageBase& page);
    void ShowItems(bool on);

    int Position() const { return m_position; }
    int IconIndex() const { return m_iconIndex; }
    const WString& TitleKey() const { return m_titleKey; }
    const RECT& StripRect() const;
    const RECT& TextRect(bool active) const { return active ? m_activeText : m_normalText; }
    std::vector<std::unique_ptr<CMenuItem>>& Items() { return m_items; }
    const std::vector<std::unique_ptr<CMenuItem>>& Items() const { return m_items; }
    CMenuItem* FindItem(std::uint32_t contentId) const;

private:
    const CMenuLayout& m_layout;
    int m_iconIndex = -1;
    int m_position;
    RECT m_normalText{};
    RECT m_activeText{};
    WString m_titleKey;
    std::vector<std::unique_ptr<CMenuItem>> m_items;
};
