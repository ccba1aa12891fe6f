#pragma once

// A menu: a full-screen page with up to five strips along its top and the active strip's items
// as a grid of three columns and two rows of operator-function buttons, a close button (2004)
// and the profile's state display (4806). A tap on a strip makes it active. Every item goes
// through the page framework to the command dispatcher, which opens the configuration page or
// runs the function; the command state enables and hides the items.
//
// A menu counts as open for the settings push from construction to the end of its window.
// Modeless and self-owning, level 20. User-interface thread only.

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageBase.h"
#include "ui/shell/CMenuStrip.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CMenuLayout;

// The constant tables of the menus' content.
struct MenuItemDef {
    int column;
    int row;
    std::uint32_t contentId;
};
struct MenuStripDef {
    const char16_t* titleKey;
    std::span<const MenuItemDef> items;
};

inline constexpr std::uint32_t kMenuCloseId = 2004;
inline constexpr std::uint32_t kMenuStateId = 4806;

class CMenuBase : public CPageBase {
public:
    CMenuBase(int layoutIndex, WStringView titleKey);
    ~CMenuBase() override;

    int CurrentStrip() const { return m_currentStrip; }
    int PaintedStrip() const { return m_paintedStrip; }
    // Makes a strip current (as a tap on it does); nothing for the current one or one outside.
    void SelectStrip(int index);
    const std::vector<std::unique_ptr<CMenuStrip>>& Strips() const { return m_strips; }
    // The item of a content identifier on any strip, or nullptr.
    CMenuItem* FindItem(std::uint32_t contentId) const;

    WString GetBackgroundRef(WStringView textTag, const RECT& rect) const override;
    void DrawBackground(platform::CDC&, const RECT&) override {}

protected:
    // Adds the strips of a table, in order; an item whose `keep` says no is left out.
    template <class Keep>
    void AddStrips(std::span<const MenuStripDef> strips, Keep keep)
    {
        for (const MenuStripDef& def : strips) {
            auto strip = std::make_unique<CMenuStrip>(Layout(), int(m_strips.size()) + 1, def.titleKey);
            for (const MenuItemDef& item : def.items) {
                if (keep(item.contentId)) {
                    strip->AddItem(item.column, item.row, item.contentId);
                }
            }
            m_strips.push_back(std::move(strip));
        }
    }
    void SetCurrentStrip(int index) { m_currentStrip = index; }

    int OnCreate() override;
    void OnPaint() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPostNcDestroy() override;
    // What closing the menu does before it stops counting as open.
    virtual void OnMenuClosed() {}

    const CMenuLayout& Layout() const;

private:
    void CountClosed();

    int m_layoutIndex;
    int m_currentStrip = 0;
    int m_paintedStrip = -1;
    std::vector<std::unique_ptr<CMenuStrip>> m_strips;
    CGdiButton m_close;
    CGdiButton m_state;
    bool m_counted = false;
};

// Saves the system record when it changed since its last commit.
void SaveSystemRecordIfChanged();
