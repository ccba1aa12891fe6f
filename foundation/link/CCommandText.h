#pragma once

// The panel's builder of one command text: a prefix (the command name, with its colon when
// fields follow) and then numbers and counted texts separated by commas, for example "WINK:1,0",
// "TEMPID:0,17" or "WSNAME:{5}Alpha". The text goes to CScanLink::Send, which frames it.
//
// The builder holds at most MaxLength characters, the longest text that fits a frame with its
// LF and CR. An append that does not fit whole is not made and marks the builder overflowed;
// an overflowed builder's Text() is empty, which the link refuses to queue, so a command is
// never sent cut short.

#include "platform/text/WideString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class CCommandText {
public:
    static constexpr std::size_t Capacity = 256;
    static constexpr std::size_t MaxLength = 254;

    CCommandText();
    explicit CCommandText(std::string_view prefix);

    // The text becomes the prefix and the next append is the first field.
    void Begin(std::string_view prefix);
    // Empty text, next append is the first field.
    void Reset();

    // Appends "%d" (",%d" after the first field).
    void AddNumber(std::int32_t number);
    // Converts the text to the ANSI code page (at most 254 bytes), cuts it to maxBytes and
    // appends it as a counted text "{n}bytes" (",{n}bytes" after the first field); n is the
    // byte count after conversion and cutting.
    void AddWideTextLimited(WStringView text, std::size_t maxBytes);
    // The same for bytes already in the ANSI code page.
    void AddTextLimited(std::string_view ansi, std::size_t maxBytes);

    // The built text; empty when an append did not fit.
    std::string_view Text() const;
    // The same, zero-terminated.
    const char* CStr() const;
    bool Overflowed() const { return m_overflow; }

private:
    bool Append(std::string_view part);
    void AppendSeparator();

    std::array<char, Capacity> m_text{};
    std::size_t m_pos = 0;
    std::uint32_t m_firstField = 0;  // 0 until the first field has been appended
    bool m_overflow = false;
};
