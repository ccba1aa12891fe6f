/*
 * Checks a record blob once and then answers lookups by name straight from its bytes. Attach has
 * to succeed first: it verifies the offsets and lengths in the index, and later reads rely on them
 * without checking again. The getters all reach Find, which halves the sorted index, and then test
 * the stored length or convert the bytes. With nothing attached the count is 0, so Find returns a
 * null pointer and the getters report a missing name.
 */
#include "foundation/files/CKeyBlob.h"

#include "foundation/files/CKeyBlobBuilder.h"
#include "foundation/files/LittleEndian.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kIndexEntrySize = 16;

int CompareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0)
        return c;
    // When the shared part is equal, the shorter name sorts first, so "Key" comes before "Key1".
    // This has to match the builder's order, or Find would discard the half that holds the name.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

bool CKeyBlob::Attach(const void* blob, std::size_t size)
{
    // The old view is dropped first, so a failed attach leaves nothing to be found.
    m_base = nullptr;
    m_size = 0;
    m_count = 0;
    const auto* base = static_cast<const std::uint8_t*>(blob);
    if (base == nullptr || size < kHeaderSize || files_le::ReadU32(base) != CKeyBlobBuilder::kVersion)
        return false;
    const std::uint32_t count = files_le::ReadU32(base + 4);
    // Dividing the space left avoids a product that could overflow: a blob of 40 bytes leaves 32
    // after the header, so at most 2 entries fit.
    if (count > (size - kHeaderSize) / kIndexEntrySize)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = base + kHeaderSize + kIndexEntrySize * i;
        const std::uint32_t nameOffset = files_le::ReadU32(entry);
        const std::uint32_t valueOffset = files_le::ReadU32(entry + 4);
        const std::uint32_t length = files_le::ReadU32(entry + 8);
        // The zero byte must lie inside the blob because NameAt finds the end of the name by
        // scanning for it.
        if (nameOffset >= size || std::memchr(base + nameOffset, 0, size - nameOffset) == nullptr)
            return false;
        // An offset equal to the size passes, but only with length 0. Subtracting avoids a sum of
        // offset and length that could wrap.
        if (valueOffset > size || length > size - valueOffset)
            return false;
    }
    m_base = base;
    m_size = size;
    m_count = count;
    return true;
}

std::string_view CKeyBlob::NameAt(std::uint32_t index) const
{
    const std::uint32_t offset = files_le::ReadU32(m_base + kHeaderSize + kIndexEntrySize * index);
    return std::string_view(reinterpret_cast<const char*>(m_base + offset));
}

CKeyBlob::Value CKeyBlob::Find(std::string_view name) const
{
    // Halving over [low, high): the probe moves a bound until the name is found or the bound
    // that would move already sits at the probe.
    std::uint32_t low = 0;
    std::uint32_t high = m_count;
    while (low < high) {
        const std::uint32_t probe = low + (high - low) / 2;
        const int c = CompareNames(name, NameAt(probe));
        if (c == 0) {
            const std::uint8_t* entry = m_base + kHeaderSize + kIndexEntrySize * probe;
            return Value{m_base + files_le::ReadU32(entry + 4), files_le::ReadU32(entry + 8)};
        }
        if (c < 0)
            high = probe;
        else
            low = probe + 1;
    }
    return Value{nullptr, 0};
}

bool CKeyBlob::GetUInt(std::string_view name, std::uint32_t& out) const
{
    const Value value = Find(name);
    if (value.data == nullptr || value.length != 4)
        return false;
    out = files_le::ReadU32(value.data);
    return true;
}

bool CKeyBlob::GetInt(std::string_view name, std::int32_t& out) const
{
    std::uint32_t raw = 0;
    if (!GetUInt(name, raw))
        return false;
    out = std::int32_t(raw);
    return true;
}

bool CKeyBlob::GetLong(std::string_view name, std::int32_t& out) const { return GetInt(name, out); }

bool CKeyBlob::GetIntDefault(std::string_view name, std::int32_t& out, std::int32_t fallback) const
{
    if (GetInt(name, out))
        return true;
    out = fallback;
    return false;
}

bool CKeyBlob::GetBytes(std::string_view name, void* out, std::size_t length) const
{
    const Value value = Find(name);
    if (value.data == nullptr || out == nullptr || value.length != length)
        return false;
    std::memcpy(out, value.data, length);
    return true;
}

bool CKeyBlob::GetTextDefault(std::string_view name, WString& out, WStringView fallback) const
{
    const Value value = Find(name);
    if (value.data == nullptr) {
        out.assign(fallback);
        return false;
    }
    // An odd last byte is dropped: a stored length of 5 gives 2 characters.
    WString text(value.length / 2, WChar(0));
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = WChar(value.data[2 * i] | (value.data[2 * i + 1] << 8));
    out = std::move(text);
    return true;
}
