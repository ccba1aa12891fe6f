/*
 * Reads one list style over fresh defaults.
 */
#include "ui/theme/LayoutRecords.h"

bool CListStyle::Read(const CThemeNode& node, int folder)
{
    Reset();
    // Must follow Reset, which zeroes it; no key supplies it.
    buttonStyle = kButtonStyle;
    theme::ReadFields(*this, node, folder);
    return true;
}
