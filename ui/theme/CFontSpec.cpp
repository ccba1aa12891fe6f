/*
 * Hands reading and overlaying of a font to the theme helpers.
 */
#include "ui/theme/CFontSpec.h"

bool CFontSpec::Read(const CThemeNode& node, int folder)
{
    theme::ReadFields(*this, node, folder);
    return true;
}

void CFontSpec::Overlay(const CFontSpec& source) { theme::Overlay(*this, source); }
