#pragma once

// The notification codes of the owner-drawn buttons in WM_COMMAND's word parameter. Besides these,
// a button sends the platform's own click (BN_CLICKED, 0) when a touch is released over it; the
// pages' own buttons (identifiers below 4000) act on that one.

#include "platform/ui/WindowTypes.h"

namespace ButtonCode {
inline constexpr UINT Pressed = 20;
inline constexpr UINT Released = 21;
inline constexpr UINT Clicked = 22;
inline constexpr UINT LongPress = 23;
}  // namespace ButtonCode
