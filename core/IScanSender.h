#pragma once

// Where the central system object queues its command lines for the scanner: CScanLink::Send in
// the program, a recording sender in tests.

#include <string_view>

class IScanSender {
public:
    virtual ~IScanSender() = default;
    // Queues one command text; false when it was refused (the ring is full, or the text cannot
    // be framed).
    [[nodiscard]] virtual bool Send(std::string_view text) = 0;
};
