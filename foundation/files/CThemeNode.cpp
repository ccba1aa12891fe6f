/*
 * Reads typed values by names relative to one node of a theme database. Each getter sends its name
 * through FindBelow to a node, takes that node's bytes from NodeData and interprets them itself.
 * The cursor holds a node index and key length that belong to the tables present when it was
 * opened, so it has to be opened again after the database reloads.
 */
#include "foundation/files/CThemeNode.h"

#include "foundation/files/LittleEndian.h"

#include <algorithm>

void CThemeNode::Open(const CThemeDb& database, std::string_view fullKey)
{
    // Kept even when the key is missing, so OpenNamed can still search the same database later.
    m_db = &database;
    m_node = database.FindNode(fullKey);
    m_prefixLength = m_node < 0 ? 0 : fullKey.size();
}

void CThemeNode::OpenNamed(std::string_view fullKey)
{
    if (m_db == nullptr) {
        m_node = -1;
        m_prefixLength = 0;
        return;
    }
    Open(*m_db, fullKey);
}

CThemeNode CThemeNode::Child(std::string_view name) const
{
    CThemeNode child(*this, NoNode{});
    if (m_db == nullptr)
        return child;
    child.m_node = m_db->FindBelow(m_node, m_prefixLength, name);
    // FindBelow requires this to equal the length of the node's full key: "Layout" with ".Rect"
    // gives 6 + 5 = 11.
    if (child.m_node >= 0)
        child.m_prefixLength = m_prefixLength + name.size();
    return child;
}

std::span<const std::uint8_t> CThemeNode::ValueData(std::string_view name) const
{
    if (m_db == nullptr)
        return {};
    // A failed search needs no test here, as NodeData answers -1 with an empty span.
    return m_db->NodeData(m_db->FindBelow(m_node, m_prefixLength, name));
}

bool CThemeNode::GetWords(std::string_view name, std::int32_t* out, std::size_t count) const
{
    const std::span<const std::uint8_t> data = ValueData(name);
    // Measures against the end of the file, not of the value, so asking for more words than were
    // stored can return the bytes that follow.
    if (data.size() < 4 * count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::int32_t(files_le::ReadU32(data.data() + 4 * i));
    return true;
}

bool CThemeNode::GetInt(std::string_view name, std::int32_t& out) const { return GetWords(name, &out, 1); }

bool CThemeNode::GetUnsigned(std::string_view name, std::uint32_t& out) const
{
    std::int32_t word = 0;
    if (!GetWords(name, &word, 1))
        return false;
    out = std::uint32_t(word);
    return true;
}

bool CThemeNode::GetChar(std::string_view name, std::uint8_t& out) const
{
    const std::span<const std::uint8_t> data = ValueData(name);
    if (data.empty())
        return false;
    out = data[0];
    return true;
}

std::pair<std::int32_t, std::int32_t> CThemeNode::GetPair(std::string_view name) const
{
    std::int32_t words[2] = {0, 0};
    // A missing value and a stored (0, 0) look the same to the caller.
    if (!GetWords(name, words, 2))
        return {0, 0};
    return {words[0], words[1]};
}

bool CThemeNode::GetText(std::string_view name, WString& out) const
{
    const std::span<const std::uint8_t> data = ValueData(name);
    const std::ptrdiff_t length = CThemeDb::TextLength(data);
    if (length < 0)
        return false;
    out.resize(std::size_t(length));
    CThemeDb::CopyText(data, std::size_t(length), out.data());
    return true;
}

bool CThemeNode::GetWideText(std::string_view name, WChar* buffer, std::size_t n) const
{
    if (buffer == nullptr)
        return false;
    const std::span<const std::uint8_t> data = ValueData(name);
    const std::ptrdiff_t length = CThemeDb::TextLength(data);
    if (length < 0)
        return false;
    // With n = 4, a text of 7 units is cut to 4 and the terminator goes to buffer[4]; the result
    // is still true.
    const std::size_t copied = std::min(std::size_t(length), n);
    CThemeDb::CopyText(data, copied, buffer);
    buffer[copied] = 0;
    return true;
}
