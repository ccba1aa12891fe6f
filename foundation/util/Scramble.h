#pragma once

// The reversible byte scrambler that protects stored passwords: a 64-round Feistel network on
// the two halves of an even-length buffer. The round function is the caller's; its low 8 bits
// are used. It receives (byte, round, position, round).

#include <cstddef>
#include <cstdint>

using ScrambleRound = std::uint32_t (*)(std::uint32_t byte, std::uint32_t round, std::uint32_t position,
                                        std::uint32_t roundAgain);

// Scramble or restore `buffer` in place. 0 (and nothing changed) when the buffer or the round
// function is missing or the length is below 1 or odd; else 1. UnscrambleBuffer restores what
// ScrambleBuffer produced with the same round function.
[[nodiscard]] int ScrambleBuffer(std::uint8_t* buffer, std::ptrdiff_t length, ScrambleRound round);
[[nodiscard]] int UnscrambleBuffer(std::uint8_t* buffer, std::ptrdiff_t length, ScrambleRound round);
