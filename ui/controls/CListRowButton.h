#pragma once

// A button shown on the selected row of a list box (or one of its two scroll buttons): its id
// chooses its first cell of the list style's ".Btn.Image" strip; it uses three cells from there
// (normal, pressed, disabled). User-interface thread only.

#include "ui/controls/CGdiButton.h"

#include <cstdint>

class CListStyle;

// The list box's own buttons.
namespace ListButton {
inline constexpr std::uint32_t ScrollUp = 2401;
inline constexpr std::uint32_t ScrollDown = 2402;
inline constexpr std::uint32_t Row2403 = 2403;
inline constexpr std::uint32_t Row2404 = 2404;
inline constexpr std::uint32_t Row2405 = 2405;
inline constexpr std::uint32_t Row2406 = 2406;
// The check mode's boxes in ".Btn.Image": empty, then ticked.
inline constexpr int kCheckBoxCell = 15;
}  // namespace ListButton

// The first ".Btn.Image" cell of a list button; -1 for an id that is none.
int ListButtonFirstCell(std::uint32_t id);

class CListRowButton {
public:
    // Made in the list style's button style with its ".Btn.Image" over the style's background
    // and the id's first cell as cell offset; (x, y) is its place on row 0 of the list.
    CListRowButton(const CListStyle& style, std::uint32_t id, int x, int y);

    std::uint32_t Id() const { return m_id; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    CGdiButton& Button() { return m_button; }
    const CGdiButton& Button() const { return m_button; }

private:
    std::uint32_t m_id;
    int m_x;
    int m_y;
    CGdiButton m_button;
};
