#pragma once

// The font that standard controls draw with until they are given one (WM_SETFONT): about 10
// points of the fallback face. Made on first use, once the font table holds a face, and kept for
// the process; nullptr while the table is empty.

namespace platform {

class CFont;

CFont* GetDefaultGuiFont();

}  // namespace platform
