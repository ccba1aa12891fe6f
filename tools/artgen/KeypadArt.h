#pragma once

// A keypad's picture drawn from its key set (the .keys source that keypadc compiles), so that key
// rectangles and pictures agree: every key's face in one look (default, pressed or disabled),
// with the symbols of the function and modifier keys; character keys get their labels from the
// program.

#include "tools/artgen/ArtPainters.h"

std::optional<CArtCanvas> PaintKeypad(CArtFonts& fonts, const ArtRequest& request, std::string& why);
