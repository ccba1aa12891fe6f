/*
 * Turns the packed fields of a shutter or sort-run block into bit masks, and a drop counter into a
 * percentage, without keeping any state.
 */
#include "core/SettingsPushRules.h"

ShutterMasks ComputeShutterMasks(const std::array<std::int32_t, 13>& block)
{
    ShutterMasks masks;
    for (std::size_t entry = 0; entry < kShutterEntryBits.size(); ++entry) {
        // Field 0 is the mode, hence the + 1. For "P2", the word 0x00030001 sets bit 0x02 in the
        // side mask and in functions[2], the mask of function 3.
        const std::uint32_t word = static_cast<std::uint32_t>(block[entry + 1]);
        const std::int32_t bit = kShutterEntryBits[entry];
        if ((word & 0xFFFFu) != 0) {
            masks.side |= bit;
        }
        // Ordinary sheets ("BT") have a side but no function.
        if (entry == kShutterEntryBits.size() - 1) {
            continue;
        }
        const std::uint32_t function = word >> 16;
        if (function > kMaxPatchFunction) {
            masks.damaged = true;
        } else if (function > 0) {
            masks.functions[function - 1] |= bit;
        }
    }
    return masks;
}

std::int32_t InkPercent(std::int32_t maxDrops, std::int32_t usedDrops)
{
    if (maxDrops <= 0) {
        return 0;
    }
    // The difference in 64 bits: a negative drop count cannot overflow it.
    const float left = static_cast<float>(static_cast<std::int64_t>(maxDrops) - usedDrops);
    const float percent = left * 100.0f / static_cast<float>(maxDrops) + 0.5f;
    if (!(percent > 0.0f)) {
        return 0;
    }
    if (percent >= 100.0f) {
        return 100;
    }
    // The cast truncates, so the 0.5 added above makes it round: 300 drops with 100 used give
    // 67.17, thus 67.
    return static_cast<std::int32_t>(percent);
}
