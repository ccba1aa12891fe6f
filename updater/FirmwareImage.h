#pragma once

// The layout of the scanner controller's firmware images, shared by the firmware update and the
// test tool that builds images (tools/fwgen).
//
// Serial image: 1,048,576 bytes; its identity is three texts near the end (vendor, product,
// version), each up to its first zero byte.
// UDP image: 3,866,880 bytes in seven regions. Region 6 holds a version table of nine entries
// (three 32-bit little-endian numbers each; entry 0 is the image's own version) and the vendor
// and product texts. The 32-bit little-endian words of each region add up (modulo 2^32) to
// kImageCheckConstant; an image builder sets one word of each region to make it so.
// Both are sent in blocks of 128 bytes: "FBLOCK:<offset / 128>,{130}", the bytes, and their
// check sum (1 plus the sum of the bytes) as two bytes, low byte first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace firmware {

inline constexpr std::size_t kSerialImageSize = 1'048'576;
inline constexpr std::size_t kUdpImageSize = 3'866'880;
inline constexpr std::size_t kBlockSize = 128;
inline constexpr std::size_t kSerialBlocks = kSerialImageSize / kBlockSize;  // 8192
inline constexpr std::size_t kUdpBlocks = kUdpImageSize / kBlockSize;        // 30210

// The sum that every region of a UDP image is built to.
inline constexpr std::uint32_t kImageCheckConstant = 0x3C5AA5C3;

struct TextField {
    std::size_t offset;
    std::size_t length;
};
inline constexpr TextField kSerialVendor{0xFFFD1, 8};
inline constexpr TextField kSerialProduct{0xFFFDA, 16};
inline constexpr TextField kSerialVersion{0xFFFEB, 4};

struct Region {
    std::size_t from;  // inclusive
    std::size_t to;    // exclusive
};
inline constexpr std::array<Region, 7> kUdpRegions{{{0x000000, 0x180000},
                                                    {0x180000, 0x300000},
                                                    {0x300000, 0x380000},
                                                    {0x380000, 0x390000},
                                                    {0x390000, 0x3A0000},
                                                    {0x3A0000, 0x3B0000},
                                                    {0x3B0000, 0x3B0100}}};
inline constexpr std::size_t kVersionTableOffset = 0x3B0000;
inline constexpr std::size_t kComponentCount = 9;
inline constexpr TextField kUdpVendor{0x3B0090, 16};
inline constexpr TextField kUdpProduct{0x3B00A0, 16};

// The regions that a component's difference marks: component 0 region 6, components 1 to 3
// region 0, components 4 to 8 regions 1 to 5; every difference also marks region 6.
inline constexpr std::size_t kVersionRegion = 6;
inline constexpr std::size_t RegionOfComponent(std::size_t component)
{
    return component == 0 ? kVersionRegion : component <= 3 ? 0 : component - 3;
}

inline std::uint32_t ReadLittleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// The sum, modulo 2^32, of the region's 32-bit little-endian words.
inline std::uint32_t RegionWordSum(std::span<const std::uint8_t> image, const Region& region)
{
    std::uint32_t sum = 0;
    for (std::size_t at = region.from; at + 4 <= region.to; at += 4)
        sum += ReadLittleEndian32(image, at);
    return sum;
}

// Entry `component` of the version table of a UDP image.
inline std::array<std::uint32_t, 3> ComponentVersion(std::span<const std::uint8_t> image, std::size_t component)
{
    const std::size_t at = kVersionTableOffset + component * 12;
    return {ReadLittleEndian32(image, at), ReadLittleEndian32(image, at + 4), ReadLittleEndian32(image, at + 8)};
}

// 1 plus the sum of the block's bytes.
inline std::uint16_t BlockCheckSum(std::span<const std::uint8_t> block)
{
    std::uint32_t sum = 1;
    for (const std::uint8_t byte : block)
        sum += byte;
    return static_cast<std::uint16_t>(sum);
}

// The frame text of block `number` (the bytes at number * kBlockSize).
inline std::string BlockFrame(std::span<const std::uint8_t> image, std::size_t number)
{
    const std::span<const std::uint8_t> block = image.subspan(number * kBlockSize, kBlockSize);
    std::string frame = "FBLOCK:" + std::to_string(number) + ",{130}";
    frame.append(reinterpret_cast<const char*>(block.data()), block.size());
    const std::uint16_t sum = BlockCheckSum(block);
    frame.push_back(static_cast<char>(sum & 0xFF));
    frame.push_back(static_cast<char>(sum >> 8));
    return frame;
}

}  // namespace firmware
