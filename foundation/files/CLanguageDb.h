#pragma once

// The compiled language database "Cfg.lng": every fixed text of the program under a key
// beginning with "@" (and "Global.Name", "Global.Version"), read whole into memory and looked
// up in place.
//
// Format (words 32-bit little-endian, offsets from the start of the file): word 2 is the entry
// count N; N entries of 16 bytes follow at offset 12, each holding the offset of its key (word
// 0) and of its text (word 2). Keys and texts are UTF-16LE ending with a zero unit. Entries are
// sorted by key, compared by 16-bit code unit as unsigned numbers (so the lookups are
// case-sensitive and upper-case letters sort before lower-case ones).
//
// A load checks the whole file before it is used: the count fits the file, every offset is
// even and lies inside it, every key and text ends inside it, and the keys are strictly
// ascending. A file that cannot be read, or fails the check, leaves the database empty; what was
// loaded before is dropped either way, so callers fall back to empty texts.
//
// Texts and keys returned are views into the loaded image: they stay valid until the next load,
// Clear or destruction.

#include "foundation/files/CCompiledDb.h"
#include "foundation/util/CScratchBuffer.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class CLanguageDb final : public CCompiledDb {
public:
    CLanguageDb() = default;

    void Clear() override;

    bool IsLoaded() const { return m_size != 0; }
    // The number of entries (0 when nothing is loaded).
    std::int32_t Count() const { return std::int32_t(m_count); }

    // The text of the exact key; the empty text when the key is missing or nothing is loaded.
    WStringView GetText(WStringView key) const;
    // The index of the entry whose key equals `text`; else the index of the first entry whose key
    // begins with `text` (all such entries follow it); -1 when there is none.
    std::int32_t FindPrefix(WStringView text) const;
    // The key or text of an entry; nothing when the index is negative, not below Count(), or
    // nothing is loaded.
    std::optional<WStringView> KeyAt(std::int32_t index) const;
    std::optional<WStringView> TextAt(std::int32_t index) const;

private:
    std::uint32_t Word(std::size_t offset) const;
    // The zero-terminated text at a checked byte offset.
    const char16_t* TextPointer(std::uint32_t offset) const;
    const char16_t* EntryKey(std::uint32_t index) const { return TextPointer(Word(12 + 16 * std::size_t(index))); }
    const char16_t* EntryText(std::uint32_t index) const { return TextPointer(Word(20 + 16 * std::size_t(index))); }
    // Binary search for `key`; the index found, or -1 with `lastProbe` the entry probed last.
    std::int32_t Search(WStringView key, std::int32_t& lastProbe) const;
    bool Adopt(const std::uint8_t* data, std::size_t size) override;
    bool Check() const;

    // The file in 16-bit units, so that keys and texts can be viewed in place.
    CWideBuffer m_image;
    std::size_t m_size = 0;  // bytes of the file; 0 when nothing is loaded
    std::uint32_t m_count = 0;
};
