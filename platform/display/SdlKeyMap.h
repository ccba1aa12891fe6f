#pragma once

// The keys of a desktop keyboard that the panel knows, as the panel's virtual keys: F1 to F3
// (0x70 to 0x72), the digits '0' to '9', the letters 'A' to 'Z' and the editing keys (back space,
// tab, return, escape, space, the arrows, home, end, page up and down, insert, delete).

#include "platform/ui/WindowTypes.h"

namespace platform {

// The virtual key of an SDL key code; 0 for a key the panel does not have.
UINT VirtualKeyFromSdlKey(int sdlKey);

}  // namespace platform
