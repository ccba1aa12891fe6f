/*
 * Checks that scrambling a buffer in place and unscrambling it with the same round function
 * restores the bytes, and that unusable arguments are refused. Two round functions serve this: one
 * mixes byte, round and position for the round trips, the other returns its byte so that the
 * result can be worked out by hand.
 */
#include "foundation/util/Scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The mask with 15 keeps the index inside the 16 entries. Adding 0x300 sets bits above the low
// byte, which the scrambler has to drop.
std::uint32_t TableRound(std::uint32_t byte, std::uint32_t round, std::uint32_t position, std::uint32_t)
{
    static constexpr std::uint8_t Table[16] = {0x3A, 0x91, 0x5C, 0xE7, 0x08, 0x6D, 0xB2, 0x4F,
                                               0xC3, 0x1E, 0x97, 0x60, 0xDB, 0x25, 0x7A, 0xF4};
    return Table[(byte + round + position) & 15] + 0x300;  // only the low 8 bits may count
}

std::uint32_t ByteRound(std::uint32_t byte, std::uint32_t, std::uint32_t, std::uint32_t) { return byte; }

TEST(Scramble, RoundTripRestoresEveryEvenLength)
{
    // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(7);
    for (std::ptrdiff_t length = 2; length <= 66; length += 2) {
        std::vector<std::uint8_t> original(static_cast<std::size_t>(length));
        for (auto& b : original)
            b = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> buffer = original;
        ASSERT_EQ(ScrambleBuffer(buffer.data(), length, TableRound), 1);
        EXPECT_NE(buffer, original) << length;
        ASSERT_EQ(UnscrambleBuffer(buffer.data(), length, TableRound), 1);
        EXPECT_EQ(buffer, original) << length;
    }
}

TEST(Scramble, FeistelRoundsOnTheTwoHalves)
{
    // With F(byte) = byte a round maps (L, R) to (R, L ^ R), which repeats every three rounds;
    // 64 rounds leave (R, L ^ R).
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    ASSERT_EQ(ScrambleBuffer(buffer, 4, ByteRound), 1);
    // 64 is 21 times 3 plus 1, so a single round remains: (1,2 | 3,4) becomes (3,4 | 2,6).
    const std::uint8_t expected[4] = {3, 4, 0x01 ^ 0x03, 0x02 ^ 0x04};
    EXPECT_TRUE(std::equal(buffer, buffer + 4, expected));
    ASSERT_EQ(UnscrambleBuffer(buffer, 4, ByteRound), 1);
    const std::uint8_t original[4] = {1, 2, 3, 4};
    EXPECT_TRUE(std::equal(buffer, buffer + 4, original));
}

TEST(Scramble, RefusesUnusableArguments)
{
    std::uint8_t buffer[4] = {9, 8, 7, 6};
    const std::uint8_t before[4] = {9, 8, 7, 6};
    // Both directions share one signature and must refuse the same arguments: odd, zero or
    // negative length, null buffer, null round function.
    for (int (*op)(std::uint8_t*, std::ptrdiff_t, ScrambleRound) : {ScrambleBuffer, UnscrambleBuffer}) {
        EXPECT_EQ(op(buffer, 3, TableRound), 0);
        EXPECT_EQ(op(buffer, 0, TableRound), 0);
        EXPECT_EQ(op(buffer, -2, TableRound), 0);
        EXPECT_EQ(op(nullptr, 4, TableRound), 0);
        EXPECT_EQ(op(buffer, 4, nullptr), 0);
        // A refusal must come before the first write, so the bytes are still the initial ones.
        EXPECT_TRUE(std::equal(buffer, buffer + 4, before));
    }
}

}  // namespace
