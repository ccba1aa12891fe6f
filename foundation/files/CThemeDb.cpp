/*
 * Validates a file image of two sorted key tables once, then answers lookups straight from its
 * bytes by binary search. Adopt copies the bytes and runs Check; the lookups depend on what Check
 * proved and follow stored offsets without testing them again, so a rule dropped there must be
 * enforced here instead. Find searches the value table, FindNode the whole node table, and
 * FindBelow one node's subtree. The image stores no data lengths, so data spans run to the end of
 * the file and readers find their own end.
 */
#include "foundation/files/CThemeDb.h"

#include "foundation/files/LittleEndian.h"
#include "foundation/util/CBinarySearch.h"

#include <cstring>
#include <vector>

namespace {

// Compares `name` with a stored zero-terminated key byte-wise as unsigned characters (the view's
// end counts as its terminator).
int CompareKey(std::string_view name, const char* stored)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto a = static_cast<unsigned char>(name[i]);
        const auto b = static_cast<unsigned char>(stored[i]);
        // A shorter stored key ends the loop here, before anything behind its terminator is read:
        // "A.B" against "A" compares '.' with 0 and gives 1.
        if (a != b)
            return a < b ? -1 : 1;
        if (b == 0)
            return 0;
    }
    return stored[name.size()] == 0 ? 0 : -1;
}

// True when `key` lies below `ancestor` in the dotted tree (every non-empty key lies below the
// root's empty key).
bool IsBelow(std::string_view key, std::string_view ancestor)
{
    if (ancestor.empty())
        return !key.empty();
    // The dot test keeps siblings apart: "A.B" lies below "A", but "AB" does not, and neither does
    // "A" itself.
    return key.size() > ancestor.size() && key.substr(0, ancestor.size()) == ancestor && key[ancestor.size()] == '.';
}

}  // namespace

bool CThemeDb::Adopt(const std::uint8_t* data, std::size_t size)
{
    if (!m_image.Reserve(size))
        return false;
    std::memcpy(m_image.Data(), data, size);
    // Set before Check, which measures every offset against it.
    m_size = size;
    return Check();
}

void CThemeDb::Clear()
{
    m_image.Free();
    m_size = 0;
    m_valueCount = 0;
    m_nodeTable = 0;
    m_nodeCount = 0;
}

std::uint32_t CThemeDb::Word(std::size_t offset) const { return files_le::ReadU32(m_image.Data() + offset); }

const char* CThemeDb::KeyAt(std::uint32_t offset) const
{
    return reinterpret_cast<const char*>(m_image.Data()) + offset;
}

const char* CThemeDb::ValueKey(std::uint32_t index) const { return KeyAt(Word(12 + 16 * std::size_t(index))); }

const char* CThemeDb::NodeKey(std::uint32_t index) const { return KeyAt(Word(NodeEntry(index))); }

bool CThemeDb::Check()
{
    // Both tables inside the file, the node table behind the value table, and a root node.
    const std::uint32_t valueCount = Word(8);
    // Held in 64 bits so that the sums below cannot wrap. With two values the node table may start
    // at 12 + 32 = 44 at the earliest, and with one node the file then needs at least 44 + 8 + 16
    // = 68 bytes.
    const std::uint64_t nodeTable = Word(4);
    if (nodeTable < 12 + 16 * std::uint64_t(valueCount) || nodeTable + 8 > m_size)
        return false;
    const std::uint32_t nodeCount = Word(std::size_t(nodeTable) + 4);
    if (nodeCount == 0 || nodeTable + 8 + 16 * std::uint64_t(nodeCount) > m_size)
        return false;
    // Stored before the loops because ValueKey, NodeEntry and SubtreeEnd read the image through
    // these members.
    m_valueCount = valueCount;
    m_nodeTable = std::size_t(nodeTable);
    m_nodeCount = nodeCount;

    const auto keyOk = [&](std::uint32_t offset) {
        // The terminator must lie inside the image, since later comparisons and string lengths run
        // until they meet it.
        return offset < m_size && std::memchr(m_image.Data() + offset, 0, m_size - offset) != nullptr;
    };

    for (std::uint32_t i = 0; i < m_valueCount; ++i) {
        const std::size_t entry = 12 + 16 * std::size_t(i);
        if (!keyOk(Word(entry)) || Word(entry + 8) >= m_size)
            return false;
        // Equal neighbours fail too, so a key is unique and a binary search has one possible
        // answer.
        if (i > 0 && CompareKey(ValueKey(i - 1), ValueKey(i)) >= 0)
            return false;
    }

    // Nodes: ascending keys, the root first, and every subtree the range of its node's
    // descendants (checked against the innermost node still open).
    std::vector<std::uint32_t> open;
    for (std::uint32_t j = 0; j < m_nodeCount; ++j) {
        const std::size_t entry = NodeEntry(j);
        if (!keyOk(Word(entry)))
            return false;
        const std::string_view key = NodeKey(j);
        const std::uint32_t end = Word(entry + 4);
        if (end <= j || end > m_nodeCount)
            return false;
        if (Word(entry + 12) == 1) {
            const std::uint32_t value = Word(entry + 8);
            if (value >= m_valueCount || key != ValueKey(value))
                return false;
        }
        if (j == 0) {
            // The root's range must cover all nodes. Its end is therefore not reached inside the
            // loop, the root stays open, and open.back() has an element for every later node.
            if (!key.empty() || end != m_nodeCount)
                return false;
        } else {
            if (CompareKey(NodeKey(j - 1), NodeKey(j)) >= 0)
                return false;
            // Closes the ranges that end at this node. For the keys "", "A", "A.B", "C" with ends
            // 4, 3, 3, 4, node 3 closes "A.B" and "A" and leaves the root open. A key that still
            // belongs below a closed node means that node's range was too short.
            while (SubtreeEnd(open.back()) == j) {
                if (IsBelow(key, NodeKey(open.back())))
                    return false;
                open.pop_back();
            }
            if (!IsBelow(key, NodeKey(open.back())) || end > SubtreeEnd(open.back()))
                return false;
        }
        open.push_back(j);
    }
    return true;
}

std::int32_t CThemeDb::Find(std::string_view key) const
{
    if (m_valueCount == 0)
        return -1;
    CBinarySearch search;
    search.Init(std::int32_t(m_valueCount));
    while (search.Next(CompareKey(key, ValueKey(std::uint32_t(search.Probe()))))) {}
    return search.Found() ? search.Probe() : -1;
}

bool CThemeDb::GetText(std::string_view key, WString& out) const
{
    const std::int32_t index = Find(key);
    if (index < 0)
        return false;
    const std::span<const std::uint8_t> data = ValueData(std::uint32_t(index));
    // Measured before `out` is resized, so a text without a terminator leaves `out` untouched.
    const std::ptrdiff_t length = TextLength(data);
    if (length < 0)
        return false;
    out.resize(std::size_t(length));
    CopyText(data, std::size_t(length), out.data());
    return true;
}

std::int32_t CThemeDb::FindNode(std::string_view key) const
{
    if (m_nodeCount == 0)
        return -1;
    CBinarySearch search;
    search.Init(std::int32_t(m_nodeCount));
    while (search.Next(CompareKey(key, NodeKey(std::uint32_t(search.Probe()))))) {}
    return search.Found() ? search.Probe() : -1;
}

std::int32_t CThemeDb::FindBelow(std::int32_t node, std::size_t prefixLength, std::string_view name) const
{
    // A cursor kept across a reload may name a node of another tree: it then finds nothing.
    if (node <= 0 || std::uint32_t(node) >= m_nodeCount || std::strlen(NodeKey(std::uint32_t(node))) != prefixLength)
        return -1;
    // Every key of the subtree begins with the node's key (checked at load), so comparing from
    // the prefix length on stays inside each key.
    CBinarySearch search;
    // With node "A" and prefix length 1, the name ".B" is compared with the tail of "A.B". Cutting
    // off the shared prefix does not change the order, so the subtree can be searched as it
    // stands.
    search.InitRange(node, std::int32_t(SubtreeEnd(std::uint32_t(node))));
    while (search.Next(CompareKey(name, NodeKey(std::uint32_t(search.Probe())) + prefixLength))) {}
    return search.Found() ? search.Probe() : -1;
}

std::span<const std::uint8_t> CThemeDb::NodeData(std::int32_t node) const
{
    if (node < 0 || std::uint32_t(node) >= m_nodeCount)
        return {};
    const std::size_t entry = NodeEntry(std::uint32_t(node));
    // Check tests the value index only for type 1, so the index of another type must not be
    // followed.
    if (Word(entry + 12) != 1)
        return {};
    return ValueData(Word(entry + 8));
}

std::span<const std::uint8_t> CThemeDb::ValueData(std::uint32_t index) const
{
    // Word 2 of the entry: 12 + 8 = 20 for index 0, 36 for index 1.
    const std::uint32_t offset = Word(16 * std::size_t(index) + 20);
    return {m_image.Data() + offset, m_size - offset};
}

std::ptrdiff_t CThemeDb::TextLength(std::span<const std::uint8_t> data)
{
    // Steps by whole units, so the adjacent zeros in 41 00 00 01 do not end the text. "Hi" (48 00
    // 69 00 00 00) stops at i = 4 and gives 2.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        if (data[i] == 0 && data[i + 1] == 0)
            return std::ptrdiff_t(i / 2);
    return -1;
}

void CThemeDb::CopyText(std::span<const std::uint8_t> data, std::size_t length, char16_t* out)
{
    // Tests no bounds and adds no terminator; `length` may not exceed what TextLength found for
    // the same data.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
}
