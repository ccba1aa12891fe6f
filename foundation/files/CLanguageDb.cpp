#include "foundation/files/CLanguageDb.h"

#include "foundation/files/LittleEndian.h"
#include "foundation/util/CBinarySearch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// Keys and texts are viewed in place as char16_t, which matches UTF-16LE only on such hosts.
static_assert(std::endian::native == std::endian::little);

namespace {

// Compares `key` with a stored zero-terminated key, code unit by code unit as unsigned numbers,
// up to and including the terminator (the view's end counts as its terminator).
int CompareKey(WStringView key, const char16_t* stored)
{
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != stored[i])
            return key[i] < stored[i] ? -1 : 1;
        if (stored[i] == 0)
            return 0;
    }
    return stored[key.size()] == 0 ? 0 : -1;
}

// Compares the first `prefix.size()` units of a stored key with the prefix: < 0 when the key
// is smaller, 0 when it begins with the prefix, > 0 when it is greater.
int ComparePrefix(const char16_t* stored, WStringView prefix)
{
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (stored[i] == 0)
            return prefix[i] == 0 ? 0 : -1;
        if (stored[i] != prefix[i])
            return stored[i] < prefix[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool CLanguageDb::Adopt(const std::uint8_t* data, std::size_t size)
{
    if (!m_image.Reserve((size + 1) / 2))
        return false;
    m_image.Data()[m_image.Size() - 1] = 0;
    std::memcpy(m_image.Data(), data, size);
    m_size = size;
    m_count = Word(8);
    return Check();
}

void CLanguageDb::Clear()
{
    m_image.Free();
    m_size = 0;
    m_count = 0;
}

std::uint32_t CLanguageDb::Word(std::size_t offset) const
{
    return files_le::ReadU32(reinterpret_cast<const std::uint8_t*>(m_image.Data()) + offset);
}

const char16_t* CLanguageDb::TextPointer(std::uint32_t offset) const { return m_image.Data() + offset / 2; }

bool CLanguageDb::Check() const
{
    if (std::uint64_t(12) + std::uint64_t(16) * m_count > m_size)
        return false;
    const std::size_t units = m_size / 2;  // whole code units in the file
    const auto textOk = [&](std::uint32_t offset) {
        if (offset % 2 != 0 || offset / 2 >= units)
            return false;
        const char16_t* begin = m_image.Data() + offset / 2;
        const char16_t* end = m_image.Data() + units;
        return std::find(begin, end, char16_t(0)) != end;
    };
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::size_t entry = 12 + 16 * std::size_t(i);
        if (!textOk(Word(entry)) || !textOk(Word(entry + 8)))
            return false;
        if (i > 0 && CompareKey(EntryKey(i - 1), EntryKey(i)) >= 0)
            return false;
    }
    return true;
}

std::int32_t CLanguageDb::Search(WStringView key, std::int32_t& lastProbe) const
{
    lastProbe = -1;
    if (m_count == 0)
        return -1;
    CBinarySearch search;
    search.Init(std::int32_t(m_count));
    while (search.Next(CompareKey(key, EntryKey(std::uint32_t(search.Probe()))))) {}
    lastProbe = search.Probe();
    return search.Found() ? search.Probe() : -1;
}

WStringView CLanguageDb::GetText(WStringView key) const
{
    std::int32_t probe = 0;
    const std::int32_t index = Search(key, probe);
    return index < 0 ? WStringView() : WStringView(EntryText(std::uint32_t(index)));
}

std::int32_t CLanguageDb::FindPrefix(WStringView text) const
{
    std::int32_t index = 0;
    const std::int32_t found = Search(text, index);
    if (found >= 0)
        return found;
    // The search ended at the insertion point of the text or just before it; the keys that
    // begin with the text follow from there.
    for (; index >= 0 && std::uint32_t(index) < m_count; ++index) {
        const int comparison = ComparePrefix(EntryKey(std::uint32_t(index)), text);
        if (comparison == 0)
            return index;
        if (comparison > 0)
            break;
    }
    return -1;
}

std::optional<WStringView> CLanguageDb::KeyAt(std::int32_t index) const
{
    if (index < 0 || std::uint32_t(index) >= m_count)
        return std::nullopt;
    return WStringView(EntryKey(std::uint32_t(index)));
}

std::optional<WStringView> CLanguageDb::TextAt(std::int32_t index) const
{
    if (index < 0 || std::uint32_t(index) >= m_count)
        return std::nullopt;
    return WStringView(EntryText(std::uint32_t(index)));
}
