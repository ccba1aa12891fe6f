/*
 * Reads and overlays one text style; both record the fields found in setBits, which then decides
 * the text area.
 */
#include "ui/theme/CTextStyle.h"

bool CTextStyle::Read(const CThemeNode& node, int folder)
{
    theme::ReadFields(*this, node, folder);
    return true;
}

void CTextStyle::Overlay(const CTextStyle& source) { theme::Overlay(*this, source); }

RECT CTextStyle::GetTextArea(const RECT& control) const
{
    // Margins of 5 turn a control of 0, 0, 100, 40 into 5, 5, 95, 35.
    if ((setBits & kBorderBit) != 0)
        return RECT{control.left + margins.left, control.top + margins.top, control.right - margins.right,
                    control.bottom - margins.bottom};
    if ((setBits & kRectBit) != 0)
        return rect;
    return control;
}
