#pragma once

// One item of a menu strip: an operator function's button in a cell of the strip's grid of
// three columns and two rows. The button is made the first time the item is shown and only
// hidden afterwards.
//
// User-interface thread only.

#include "ui/controls/CGdiButton.h"

#include <cstdint>

class CPageBase;

class CMenuItem {
public:
    static constexpr std::uint32_t kButtonStyle = 1;  // "Button.Btn03_N"

    CMenuItem(int column, int row, std::uint32_t contentId);

    // The item's place and the menu page its button lives in.
    void Place(CPageBase& page, POINT position);
    // Shows or hides the button; nothing when it is already so.
    void Show(bool on);

    int Column() const { return m_column; }
    int Row() const { return m_row; }
    std::uint32_t ContentId() const { return m_contentId; }
    bool IsShown() const { return m_shown; }
    POINT Position() const { return m_position; }
    CGdiButton& Button() { return m_button; }
    const CGdiButton& Button() const { return m_button; }

private:
    int m_column;
    int m_row;
    bool m_shown = false;
    std::uint32_t m_contentId;
    CGdiButton m_button;
    POINT m_position{};
    CPageBase* m_page = nullptr;
};
