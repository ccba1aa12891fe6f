#pragma once

// Writer of a keyed record blob (format version 200): a sorted index of short ASCII names, each
// pointing at a 32-bit number, a UTF-16 text or a block of raw bytes.
//
//   offset 0  version (200)        offset 4  N, the number of entries
//   offset 8  N index entries of 16 bytes: name offset, value offset, value length, reserved (0)
//   then      for each entry in index order: the name with its zero byte, then the value, each
//             zero-padded to a multiple of 4 bytes
//
// All words are 32-bit little-endian; all offsets count from the blob's first byte. The index is
// sorted by name, compared byte by byte as unsigned characters.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CKeyBlobBuilder {
public:
    static constexpr std::uint32_t kVersion = 200;
    static constexpr std::size_t kMaxNameLength = 23;

    // An empty builder with room for `capacity` entries.
    explicit CKeyBlobBuilder(std::size_t capacity = 16);

    // Numbers: signed, unsigned and "long" are all stored as 4 little-endian bytes.
    void AddInt(std::string_view name, std::int32_t value);
    void AddUInt(std::string_view name, std::uint32_t value);
    void AddLong(std::string_view name, std::int32_t value);
    // A text is stored as UTF-16LE without terminator; an empty text adds nothing. Texts and
    // bytes are copied, so the caller's data need not outlive the builder.
    void AddText(std::string_view name, WStringView text);
    // Raw bytes, stored unchanged; a length of 0 adds nothing.
    void AddBytes(std::string_view name, const void* data, std::size_t length);

    // The number of entries added so far.
    std::size_t Count() const { return m_entries.size(); }

    // The exact number of bytes that Serialize writes: 8 + 16 x N + the padded names and values.
    std::size_t GetSize() const;

    // Sorts the entries by name and writes the blob into `buffer`, which must hold at least
    // GetSize() bytes. Returns false, writing nothing, when the buffer is too small, a name is
    // longer than 23 characters or holds a zero byte, or a name was added twice.
    [[nodiscard]] bool Serialize(std::span<std::uint8_t> buffer) const;
    // As above into a vector that is resized to GetSize(); on failure the vector is emptied.
    [[nodiscard]] bool Serialize(std::vector<std::uint8_t>& buffer) const;

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> value;
    };

    void AddNumber(std::string_view name, std::uint32_t value);
    bool NamesValid(const std::vector<std::size_t>& order) const;
    std::vector<std::size_t> SortedOrder() const;

    std::vector<Entry> m_entries;
};
