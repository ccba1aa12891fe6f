#pragma once

// The computations of the settings push that stand on their own: the masks of the shutter and
// sort-run commands and the ink level of a drop counter.

#include <array>
#include <cstdint>

// The six numbers of "WSHUTTER" or "WSORT" in mode 2: the side mask (the entries whose documents
// go to the rear) and the function masks 1 to 5.
struct ShutterMasks {
    std::int32_t side = 0;
    std::array<std::int32_t, 5> functions{};
    // Set when an entry's function (its high 16 bits) was above 5, as in a damaged profile: such
    // an entry counts as having no function.
    bool damaged = false;
};

// The bit of each entry "P1", "P2", "P3", "P4", "P6", "PT", "BT" (block fields 1 to 7).
inline constexpr std::array<std::int32_t, 7> kShutterEntryBits{0x08, 0x02, 0x04, 0x10, 0x20, 0x01, 0x40};
inline constexpr std::int32_t kShutterAllRear = 0x7F;
inline constexpr std::int32_t kMaxPatchFunction = 5;

// The masks of a shutter or sort-run block (13 fields: mode, the seven entries, then the rest).
ShutterMasks ComputeShutterMasks(const std::array<std::int32_t, 13>& block);

// The ink level in percent of a drop counter: (max - used) x 100 / max rounded to the nearest,
// in single precision, limited to 0 to 100. A maximum of 0 or less gives 0.
std::int32_t InkPercent(std::int32_t maxDrops, std::int32_t usedDrops);
