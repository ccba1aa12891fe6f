/*
 * Scrambles a buffer in place by swapping its halves in each round and mixing one with the round
 * function's output. Unscrambling runs the same rounds backwards, so the function must give equal
 * results for equal arguments.
 */
#include "foundation/util/Scramble.h"

#include <vector>

namespace {

bool Usable(const std::uint8_t* buffer, std::ptrdiff_t length, ScrambleRound round)
{
    return buffer != nullptr && round != nullptr && length >= 1 && length % 2 == 0;
}

}  // namespace

int ScrambleBuffer(std::uint8_t* buffer, std::ptrdiff_t length, ScrambleRound round)
{
    if (!Usable(buffer, length, round))
        return 0;
    const std::size_t half = static_cast<std::size_t>(length) / 2;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(length));
    for (std::uint32_t r = 0; r < 64; ++r) {
        for (std::size_t j = 0; j < half; ++j) {
            const std::uint8_t left = buffer[j];
            const std::uint8_t right = buffer[half + j];
            scratch[j] = right;
            // With bytes 0x12 and 0x34 and a round result of 0x1FF, the mask is 0xFF and the pair
            // becomes 0x34, 0xED.
            scratch[half + j] = static_cast<std::uint8_t>(left ^ (round(right, r, std::uint32_t(j), r) & 0xFF));
        }
        for (std::size_t k = 0; k < scratch.size(); ++k)
            buffer[k] = scratch[k];
    }
    return 1;
}

int UnscrambleBuffer(std::uint8_t* buffer, std::ptrdiff_t length, ScrambleRound round)
{
    if (!Usable(buffer, length, round))
        return 0;
    const std::size_t half = static_cast<std::size_t>(length) / 2;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(length));
    // The test comes before the decrement, so the unsigned counter runs from 63 down to 0 inside
    // the body.
    for (std::uint32_t r = 64; r-- > 0;) {
        for (std::size_t j = 0; j < half; ++j) {
            const std::uint8_t left = buffer[j];
            const std::uint8_t right = buffer[half + j];
            scratch[half + j] = left;
            // The left byte is the one that fed the round function when scrambling, so the same
            // mask returns and cancels: 0xED ^ 0xFF gives 0x12.
            scratch[j] = static_cast<std::uint8_t>(right ^ (round(left, r, std::uint32_t(j), r) & 0xFF));
        }
        for (std::size_t k = 0; k < scratch.size(); ++k)
            buffer[k] = scratch[k];
    }
    return 1;
}
