#pragma once

// A brush: a solid colour, or hollow (fills nothing). Brushes are small values; a window
// class's background and a WM_CTLCOLOR answer refer to a brush by address (LRESULT), so whoever
// hands one out keeps it alive. The stock brushes live for the whole process.

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

namespace platform {

class CBrush {
public:
    // The hollow brush.
    constexpr CBrush() = default;
    constexpr explicit CBrush(COLORREF color) : m_color(color), m_hollow(false) {}

    constexpr bool IsHollow() const { return m_hollow; }
    constexpr COLORREF Color() const { return m_color; }
    constexpr Pixel PixelValue() const { return ColorToPixel(m_color); }

private:
    COLORREF m_color = 0;
    bool m_hollow = true;
};

// WHITE_BRUSH .. NULL_BRUSH (GdiTypes.h); nullptr for any other number.
const CBrush* GetStockBrush(int which);

// A brush handed through a message parameter or result, and back.
inline std::intptr_t BrushToResult(const CBrush* brush) { return reinterpret_cast<std::intptr_t>(brush); }
inline const CBrush* BrushFromResult(std::intptr_t value) { return reinterpret_cast<const CBrush*>(value); }

}  // namespace platform
