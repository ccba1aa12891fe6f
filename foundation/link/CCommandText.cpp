/*
 * Builds a command in a fixed array, field by field: each number or counted text appends a
 * separator if needed, then its own bytes. Every piece passes one length check, and a failure
 * there sticks until Reset, so callers can chain fields and look at the outcome once at the end.
 */
#include "foundation/link/CCommandText.h"

#include "platform/text/Encoding.h"

#include <algorithm>
#include <charconv>
#include <cstring>

CCommandText::CCommandText() = default;

CCommandText::CCommandText(std::string_view prefix) { Begin(prefix); }

void CCommandText::Begin(std::string_view prefix)
{
    Reset();
    Append(prefix);
}

void CCommandText::Reset()
{
    m_text.fill('\0');
    m_pos = 0;
    m_firstField = 0;
    m_overflow = false;
}

bool CCommandText::Append(std::string_view part)
{
    // m_pos never exceeds MaxLength, so the subtraction cannot wrap. Testing the flag first keeps
    // a short later field from being added after a dropped one.
    if (m_overflow || part.size() > MaxLength - m_pos) {
        m_overflow = true;
        return false;
    }
    std::memcpy(m_text.data() + m_pos, part.data(), part.size());
    m_pos += part.size();
    m_text[m_pos] = '\0';
    return true;
}

void CCommandText::AppendSeparator()
{
    if (m_firstField != 0) {
        Append(",");
    }
}

void CCommandText::AddNumber(std::int32_t number)
{
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec;  // 16 bytes always hold a 32-bit number
    AppendSeparator();
    Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    m_firstField = 1;
}

void CCommandText::AddWideTextLimited(WStringView text, std::size_t maxBytes)
{
    std::string ansi = platform::WideToCp1252(text);
    if (ansi.size() > MaxLength) {
        ansi.resize(MaxLength);
    }
    AddTextLimited(ansi, maxBytes);
}

void CCommandText::AddTextLimited(std::string_view ansi, std::size_t maxBytes)
{
    // The cut comes before the count is written, so the two agree: "Alpha" with maxBytes 3 becomes
    // "{3}Alp".
    const std::string_view bytes = ansi.substr(0, std::min(ansi.size(), maxBytes));
    char count[24];
    count[0] = '{';
    auto [end, ec] = std::to_chars(count + 1, count + sizeof count - 1, bytes.size());
    (void)ec;
    *end++ = '}';
    AppendSeparator();
    Append(std::string_view(count, static_cast<std::size_t>(end - count)));
    Append(bytes);
    m_firstField = 1;
}

std::string_view CCommandText::Text() const
{
    return m_overflow ? std::string_view() : std::string_view(m_text.data(), m_pos);
}

const char* CCommandText::CStr() const { return m_overflow ? "" : m_text.data(); }
