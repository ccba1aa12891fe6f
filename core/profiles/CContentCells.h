#pragma once

// One content page of a layout: ten content ids (0 = empty cell) for five rows of two columns,
// the cell in row r and column c at index 2 x r + c. Stored in profiles as 40 raw bytes, ten
// 32-bit little-endian ids.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class CContentCells {
public:
    static constexpr int kCellCount = 10;
    static constexpr std::size_t kStoredSize = 40;

    CContentCells() = default;
    CContentCells(std::initializer_list<std::uint32_t> ids);

    std::uint32_t& operator[](int index) { return m_ids[static_cast<std::size_t>(index)]; }
    std::uint32_t operator[](int index) const { return m_ids[static_cast<std::size_t>(index)]; }
    static constexpr int IndexOf(int row, int column) { return 2 * row + column; }

    void Clear() { m_ids.fill(0); }
    bool Contains(std::uint32_t id) const;
    bool IsEmpty() const;
    // Every id without a content-identifier row, or whose allowed states lack `stateBit`, becomes 0.
    void FilterForState(std::uint32_t stateBit);

    // The 40 stored bytes, and back.
    void ToBytes(std::uint8_t (&bytes)[kStoredSize]) const;
    void FromBytes(const std::uint8_t (&bytes)[kStoredSize]);

    bool operator==(const CContentCells& other) const = default;

private:
    std::array<std::uint32_t, kCellCount> m_ids{};
};
