/*
 * Appends pieces to a caller's buffer, cutting the piece that does not fit and setting an overflow
 * flag that both closing calls check.
 */
#include "foundation/link/CAnswerText.h"

#include <charconv>
#include <cstring>

CAnswerText& CAnswerText::Add(std::string_view bytes)
{
    const std::size_t n = bytes.size() <= Room() ? bytes.size() : Room();
    // An empty view may hold a null pointer, which memcpy must not get.
    if (n != 0) {
        std::memcpy(m_buffer.data() + m_length, bytes.data(), n);
    }
    m_length += n;
    if (n < bytes.size()) {
        m_overflow = true;
    }
    return *this;
}

CAnswerText& CAnswerText::AddNumber(std::int64_t number)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec;
    return Add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

HandlerResult CAnswerText::Answer() const
{
    if (m_overflow || m_length == 0) {
        return HandlerResult::Refuse(AnswerCode::Unavailable);
    }
    return HandlerResult::Text(m_length);
}

HandlerResult CAnswerText::FollowUp()
{
    // The terminator needs a free byte: ten characters in a ten-byte buffer pass Answer but yield
    // no follow-up.
    if (m_overflow || m_length == 0 || Room() == 0) {
        return HandlerResult::Success();
    }
    m_buffer[m_length] = '\0';
    return HandlerResult::Text(m_length);
}
