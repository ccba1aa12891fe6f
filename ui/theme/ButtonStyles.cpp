/*
 * Reads and overlays button looks through the theme helpers, and picks a style's variant for a
 * control's height.
 */
#include "ui/theme/ButtonStyles.h"

bool CButtonStateStyle::Read(const CThemeNode& node, int folder)
{
    theme::ReadFields(*this, node, folder);
    return true;
}

void CButtonStateStyle::Overlay(const CButtonStateStyle& source) { theme::Overlay(*this, source); }

bool CButtonHeightStyle::Read(const CThemeNode& node, int folder)
{
    theme::ReadFields(*this, node, folder);
    return true;
}

void CButtonHeightStyle::Overlay(const CButtonHeightStyle& source) { theme::Overlay(*this, source); }

const CButtonHeightStyle& CButtonStyle::SelectByHeight(int height) const
{
    // The theme lists its variants in ascending height; an unset variant is 10000 high.
    for (std::size_t i = heights.size(); i-- > 1;) {
        if (heights[i].size.cy <= height)
            return heights[i];
    }
    // With heights 30 and 50 set, a control of 45 ends here with variant 0 and one of 60 gets
    // variant 1; variant 0's own height is never tested.
    return heights[0];
}
