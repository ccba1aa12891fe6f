#pragma once

// Little-endian 32-bit words in byte buffers. The file formats keep 32-bit offsets, so readers
// work with base + offset at each use and assemble words byte by byte (no alignment is assumed).

#include <cstddef>
#include <cstdint>

namespace files_le {

inline std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

inline void WriteU32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

// The next multiple of 4 at or above n.
constexpr std::size_t Pad4(std::size_t n) { return (n + 3u) & ~std::size_t(3); }

}  // namespace files_le
