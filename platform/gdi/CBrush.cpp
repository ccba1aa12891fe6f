/*
 * Hands out pointers into one constant table of stock brushes, which callers share and must not
 * delete.
 */
#include "platform/gdi/CBrush.h"

namespace platform {
namespace {

// The stock constant is the index, so the order of the entries must match the constants' values.
constexpr CBrush kStockBrushes[] = {
    CBrush(RGB(255, 255, 255)),  // WHITE_BRUSH
    CBrush(RGB(192, 192, 192)),  // LTGRAY_BRUSH
    CBrush(RGB(128, 128, 128)),  // GRAY_BRUSH
    CBrush(RGB(64, 64, 64)),     // DKGRAY_BRUSH
    CBrush(RGB(0, 0, 0)),        // BLACK_BRUSH
    CBrush(),                    // NULL_BRUSH
};

}  // namespace

const CBrush* GetStockBrush(int which)
{
    if (which < WHITE_BRUSH || which > NULL_BRUSH)
        return nullptr;
    return &kStockBrushes[which];
}

}  // namespace platform
