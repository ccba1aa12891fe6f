#pragma once

// The answer codes of the line protocol and the result type of the command table's handlers.
//
// Protocol handlers return the opposite way to most functions of the system: 0 is success, a
// negative value refuses with an answer code, and a positive value is the length of a text that
// the handler wrote. HandlerResult keeps that convention in one type so that it cannot be mixed
// up with a plain 0-is-failure return.

#include <cstddef>
#include <cstdint>

// The result field of an answer: 0 for success, otherwise one of the codes below.
enum class AnswerCode : std::int32_t {
    Success = 0,
    UnknownCommand = 501,      // no row, or no request handler for it
    BadFields = 502,           // fields that do not match, or a value out of range
    NotReady = 503,            // not allowed before the link state is ready
    WrongTransferState = 504,  // the settings transfer is in another state
    ScanRefused = 597,         // scanning refused
    Unavailable = 599,         // failure
};

class HandlerResult {
public:
    constexpr HandlerResult() = default;

    // Answered with the result 0 (request handlers); nothing further (answer handlers).
    static constexpr HandlerResult Success() { return HandlerResult(0); }
    // Answered with the code (request handlers only).
    static constexpr HandlerResult Refuse(AnswerCode code) { return HandlerResult(-static_cast<std::int32_t>(code)); }
    // The handler wrote `length` bytes into its buffer: the whole answer text of a request
    // handler, or the zero-terminated follow-up request of an answer handler.
    static constexpr HandlerResult Text(std::size_t length)
    {
        return HandlerResult(length == 0 ? 0 : static_cast<std::int32_t>(length));
    }
    // The plain 32-bit form, as handlers of the system's other layers may compute it.
    static constexpr HandlerResult FromRaw(std::int32_t raw) { return HandlerResult(raw); }

    constexpr std::int32_t Raw() const { return m_raw; }
    constexpr bool HasText() const { return m_raw > 0; }
    constexpr std::size_t TextLength() const { return m_raw > 0 ? static_cast<std::size_t>(m_raw) : 0; }
    // The result field of a code answer (0 for success); meaningful when !HasText().
    constexpr std::int32_t AnswerValue() const
    {
        return m_raw > 0 ? 0 : static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(m_raw));
    }

    friend constexpr bool operator==(HandlerResult, HandlerResult) = default;

private:
    constexpr explicit HandlerResult(std::int32_t raw) : m_raw(raw) {}
    std::int32_t m_raw = 0;
};
