#pragma once

// The compiled theme database "Cfg.thm": every position, size, colour, font and image of the user
// interface as a value under a dotted key ("Layout.CfgDlg.Shutter.Rect"), read whole into memory
// and looked up in place. CThemeNode is the cursor through which pages and controls read it.
//
// Format (words 32-bit little-endian, offsets from the start of the file; keys are ASCII ending
// with a zero byte, texts UTF-16LE ending with a zero unit):
//   header      word 1: offset of the node table; word 2: N, the number of values
//   values      N entries of 16 bytes at offset 12: word 0 key offset, word 2 data offset,
//               sorted by key (byte-wise, unsigned)
//   node table  word 1: M, the number of nodes; M entries of 16 bytes from its offset 8:
//               word 0 key offset, word 1 subtree end (the index one past the node's last
//               descendant), word 2 value index, word 3 type (1 when the node has a value);
//               sorted by key, index 0 the root (empty key), each node's descendants directly
//               behind it
// The data holds no kind; the getter decides: a 32-bit number, one byte, a pair of numbers, a
// rectangle of four numbers or a text.
//
// A load checks the whole file before it is used: both tables fit the file one behind the other,
// the node table has its root, every key ends
// inside it, every data offset lies inside it, both tables are strictly ascending, every value
// index is in range and names a value of the same key, and every subtree is a sound range of the
// node's descendants. A file that cannot be read, or fails the check, leaves the database empty;
// what was loaded before is dropped either way, so callers keep their defaults.

#include "foundation/files/CCompiledDb.h"
#include "foundation/util/CScratchBuffer.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class CThemeDb final : public CCompiledDb {
public:
    CThemeDb() = default;
    // Loads at once, as Load does.
    CThemeDb(int folder, WStringView fileName) { (void)Load(folder, fileName); }

    void Clear() override;

    bool IsLoaded() const { return m_size != 0; }
    std::int32_t ValueCount() const { return std::int32_t(m_valueCount); }
    std::int32_t NodeCount() const { return std::int32_t(m_nodeCount); }

    // The index of the value with exactly this full key; -1 when missing or nothing is loaded.
    std::int32_t Find(std::string_view key) const;
    // True and the text value of a full key; false with `out` untouched when missing.
    bool GetText(std::string_view key, WString& out) const;

private:
    friend class CThemeNode;

    std::uint32_t Word(std::size_t offset) const;
    const char* KeyAt(std::uint32_t offset) const;
    const char* ValueKey(std::uint32_t index) const;
    const char* NodeKey(std::uint32_t index) const;
    std::size_t NodeEntry(std::uint32_t index) const { return m_nodeTable + 8 + 16 * std::size_t(index); }
    std::uint32_t SubtreeEnd(std::uint32_t node) const { return Word(NodeEntry(node) + 4); }

    // The node with exactly this full key, or -1.
    std::int32_t FindNode(std::string_view key) const;
    // The node below `node` whose key is the node's key (of `prefixLength` characters) followed by
    // `name`, or -1. Nothing is found below node 0 (the root) or a node of another key length.
    std::int32_t FindBelow(std::int32_t node, std::size_t prefixLength, std::string_view name) const;
    // The bytes from the data of the node's value to the end of the file; empty when the node has
    // no value.
    std::span<const std::uint8_t> NodeData(std::int32_t node) const;
    // The bytes from the data of a value to the end of the file.
    std::span<const std::uint8_t> ValueData(std::uint32_t index) const;

    // The number of code units of the text at the start of `data`, or -1 when it has no
    // terminator inside `data`.
    static std::ptrdiff_t TextLength(std::span<const std::uint8_t> data);
    // Copies `length` code units from the start of `data`.
    static void CopyText(std::span<const std::uint8_t> data, std::size_t length, char16_t* out);

    bool Adopt(const std::uint8_t* data, std::size_t size) override;
    bool Check();

    CByteBuffer m_image;
    std::size_t m_size = 0;  // bytes of the file; 0 when nothing is loaded
    std::uint32_t m_valueCount = 0;
    std::size_t m_nodeTable = 0;
    std::uint32_t m_nodeCount = 0;
};
