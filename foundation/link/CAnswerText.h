#pragma once

// Builds the text that a handler writes into its buffer: the answer to a request ("name:0,..."
// with data fields, counted texts included) or the follow-up request of an answer handler. It
// never writes past the buffer: what does not fit is dropped and Overflowed() says so.

#include "foundation/link/ScanResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class CAnswerText {
public:
    explicit CAnswerText(std::span<char> buffer) : m_buffer(buffer) {}

    CAnswerText& Add(std::string_view bytes);
    CAnswerText& AddNumber(std::int64_t number);
    // "," then the number.
    CAnswerText& AddField(std::int64_t number) { return Add(",").AddNumber(number); }

    std::size_t Length() const { return m_length; }
    bool Overflowed() const { return m_overflow; }
    std::size_t Room() const { return m_buffer.size() - m_length; }

    // The whole text as a request handler's answer; Unavailable when it did not fit.
    HandlerResult Answer() const;
    // The text, zero-terminated, as an answer handler's follow-up request; Success (nothing
    // queued) when it did not fit with its terminator.
    HandlerResult FollowUp();

private:
    std::span<char> m_buffer;
    std::size_t m_length = 0;
    bool m_overflow = false;
};
