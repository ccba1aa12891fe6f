#pragma once

// The 640 x 480 backgrounds: main screens by error level, dialogs, message boxes, menus, the
// error screen, the wait page's dimming screen, the splash and restart screens and the Updater's.

#include "tools/artgen/ArtPainters.h"

std::optional<CArtCanvas> PaintScreen(CArtFonts& fonts, const ArtRequest& request, std::string& why);
