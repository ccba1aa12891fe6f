#pragma once

// A whole file held in memory, or none: the base of the keypad key files and the composition
// file of a language.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text/WideString.h"

class CFileData {
public:
    CFileData() = default;
    virtual ~CFileData() = default;

    // Frees what is held, then reads the file BuildFolderPath(folder, name) whole. A file that
    // cannot be opened or read leaves the holder empty (false).
    bool LoadFile(int folder, WStringView name);
    // Holds `bytes` (tests and callers that already have the file).
    void SetData(std::vector<std::uint8_t> bytes) { m_data = std::move(bytes); }
    void Free() { m_data.clear(); }

    bool HasData() const { return !m_data.empty(); }
    const std::uint8_t* Data() const { return m_data.data(); }
    std::size_t Size() const { return m_data.size(); }

protected:
    // The 32-bit little-endian word at `offset`, or 0 past the end.
    std::uint32_t Word(std::size_t offset) const;
    // The 16-bit little-endian unit at `offset`, or 0 past the end.
    std::uint16_t Half(std::size_t offset) const;

private:
    std::vector<std::uint8_t> m_data;
};
