/*
 * Collects named values and writes them as one blob with an index sorted by name. The add methods
 * copy each value as bytes into an entry, in the order of the calls. Serialize then computes the
 * size, sorts positions rather than the entries, checks the names and fills the buffer in one
 * pass. Names are checked only at that point, so one that is too long or repeated goes unnoticed
 * while adding and makes the whole write fail.
 */
#include "foundation/files/CKeyBlobBuilder.h"

#include "foundation/files/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kIndexEntrySize = 16;

// Byte-by-byte comparison as unsigned characters, the order of the stored index.
bool NameLess(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    return c != 0 ? c < 0 : a.size() < b.size();
}

// The extra byte is the terminator: a name of 3 characters takes 4 bytes, one of 4 takes 8.
std::size_t PaddedNameSize(const std::string& name) { return files_le::Pad4(name.size() + 1); }

}  // namespace

CKeyBlobBuilder::CKeyBlobBuilder(std::size_t capacity) { m_entries.reserve(capacity); }

void CKeyBlobBuilder::AddNumber(std::string_view name, std::uint32_t value)
{
    Entry entry{std::string(name), std::vector<std::uint8_t>(4)};
    files_le::WriteU32(entry.value.data(), value);
    m_entries.push_back(std::move(entry));
}

// The cast keeps the bit pattern: -1 is stored as four bytes of 0xFF, and CKeyBlob::GetInt casts
// it back.
void CKeyBlobBuilder::AddInt(std::string_view name, std::int32_t value) { AddNumber(name, std::uint32_t(value)); }
void CKeyBlobBuilder::AddUInt(std::string_view name, std::uint32_t value) { AddNumber(name, value); }
void CKeyBlobBuilder::AddLong(std::string_view name, std::int32_t value) { AddNumber(name, std::uint32_t(value)); }

void CKeyBlobBuilder::AddText(std::string_view name, WStringView text)
{
    // With no entry stored, CKeyBlob::GetTextDefault hands out its fallback rather than an empty
    // text.
    if (text.empty())
        return;
    Entry entry{std::string(name), {}};
    entry.value.reserve(text.size() * 2);
    for (const WChar c : text) {
        entry.value.push_back(std::uint8_t(c & 0xFF));
        entry.value.push_back(std::uint8_t(c >> 8));
    }
    m_entries.push_back(std::move(entry));
}

void CKeyBlobBuilder::AddBytes(std::string_view name, const void* data, std::size_t length)
{
    if (data == nullptr || length == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_entries.push_back(Entry{std::string(name), std::vector<std::uint8_t>(bytes, bytes + length)});
}

std::size_t CKeyBlobBuilder::GetSize() const
{
    std::size_t size = kHeaderSize + kIndexEntrySize * m_entries.size();
    for (const Entry& entry : m_entries)
        size += PaddedNameSize(entry.name) + files_le::Pad4(entry.value.size());
    return size;
}

std::vector<std::size_t> CKeyBlobBuilder::SortedOrder() const
{
    std::vector<std::size_t> order(m_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Adding "B" and then "A" gives the order 1, 0. The entries stay as added, which lets
    // Serialize be const.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return NameLess(m_entries[a].name, m_entries[b].name); });
    return order;
}

bool CKeyBlobBuilder::NamesValid(const std::vector<std::size_t>& order) const
{
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string& name = m_entries[order[i]].name;
        if (name.size() > kMaxNameLength || name.find('\0') != std::string::npos)
            return false;
        // Sorted, so a name given twice sits next to itself.
        if (i > 0 && name == m_entries[order[i - 1]].name)
            return false;
    }
    return true;
}

bool CKeyBlobBuilder::Serialize(std::span<std::uint8_t> buffer) const
{
    const std::size_t size = GetSize();
    // The format's offsets are 32-bit; no record comes near that, but a blob must not lie.
    if (buffer.size() < size || size > UINT32_MAX)
        return false;
    const std::vector<std::size_t> order = SortedOrder();
    // This comes before the first write, so bad names leave the caller's buffer as it was.
    if (!NamesValid(order))
        return false;

    std::uint8_t* const base = buffer.data();
    // These zeros become the name terminators, the padding and the reserved last word of each
    // index entry, none of which the loop writes.
    std::memset(base, 0, size);
    files_le::WriteU32(base, kVersion);
    files_le::WriteU32(base + 4, std::uint32_t(order.size()));
    // Names and values start right after the index. For a single number named "Ab", the name lies
    // at 24, its value at 28 and the end at 32, which equals GetSize().
    std::size_t at = kHeaderSize + kIndexEntrySize * order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Entry& entry = m_entries[order[i]];
        std::uint8_t* const index = base + kHeaderSize + kIndexEntrySize * i;
        files_le::WriteU32(index, std::uint32_t(at));
        std::memcpy(base + at, entry.name.data(), entry.name.size());
        at += PaddedNameSize(entry.name);
        files_le::WriteU32(index + 4, std::uint32_t(at));
        files_le::WriteU32(index + 8, std::uint32_t(entry.value.size()));
        std::memcpy(base + at, entry.value.data(), entry.value.size());
        at += files_le::Pad4(entry.value.size());
    }
    return true;
}

bool CKeyBlobBuilder::Serialize(std::vector<std::uint8_t>& buffer) const
{
    // The vector gets its full size first because the span overload refuses a buffer that is too
    // small.
    buffer.assign(GetSize(), 0);
    if (Serialize(std::span<std::uint8_t>(buffer)))
        return true;
    buffer.clear();
    return false;
}
