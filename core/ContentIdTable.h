#pragma once

// The content-identifier table: every operator function, menu button, dialog title, main-screen
// button and state display of the panel, with the label key, image strip, button style flags,
// allowed scanner states and main-screen cell placement of each. A second small table describes
// the three main-screen layout modes. Both are constant and compiled in; nothing writes them.

#include <cstdint>

#include "platform/text/WideString.h"

// Button style flags a button built for an id takes over.
inline constexpr std::uint32_t CID_FLAG_AUTO_REPEAT = 0x004;
inline constexpr std::uint32_t CID_FLAG_CHECK_LOOK = 0x008;
inline constexpr std::uint32_t CID_FLAG_PRESSED_AND_CHECK = 0x020;
inline constexpr std::uint32_t CID_FLAG_ANIMATED = 0x100;

// Allowed-state bits, tested against the system's state word.
inline constexpr std::uint32_t CID_STATE_PAUSED = 0x01;
inline constexpr std::uint32_t CID_STATE_SCANNING = 0x02;
inline constexpr std::uint32_t CID_STATE_IDLE = 0x04;
inline constexpr std::uint32_t CID_STATE_FUNCTION_KEY = 0x08;  // may be put on a function key
inline constexpr std::uint32_t CID_STATE_ERROR = 0x20;
inline constexpr std::uint32_t CID_STATE_DOUBLE_PAPER = 0x40;

// Placement: the cell in row r (0..4) and column c (0..1) of a content page has bit r + 5 * c.
inline constexpr std::uint32_t CID_PLACE_ALL = 0x3FF;
constexpr std::uint32_t CellPlacementBit(int row, int column) { return 1u << (row + 5 * column); }

struct ContentIdInfo {
    std::uint32_t id;
    const WChar* labelKey;   // "@" language key, or nullptr
    const WChar* image;      // image strip in the theme folder, or nullptr
    const WChar* maskImage;  // transparency mask, or nullptr
    std::int32_t cellCount;  // images side by side in the strip; 0 without image
    std::uint32_t buttonFlags;
    std::uint32_t allowedStates;
    std::uint32_t placement;
};

struct LayoutModeInfo {
    std::int32_t pageKind;  // 0 pause, 1 scan, 2 idle
    std::uint32_t layoutId;
    std::uint32_t stateBit;
    const WChar* nameKey;
    const WChar* titleKey;
};

// The row of `id`, or nullptr when the id has none.
const ContentIdInfo* FindContentId(std::uint32_t id);
int GetContentIdCount();
// The row at `index` in id order; nullptr outside 0..count-1.
const ContentIdInfo* GetContentIdByIndex(int index);

int GetLayoutModeCount();
// The layout mode at `index`; nullptr outside 0..2.
const LayoutModeInfo* GetLayoutModeByIndex(int index);
// The first layout mode whose page kind is `kind`; nullptr when none.
const LayoutModeInfo* FindLayoutMode(int kind);
