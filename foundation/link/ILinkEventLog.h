#pragma once

// Where the scanner link logs: the event log, seen from the link. Called on link threads;
// implementations only queue the event.

#include <string_view>

class ILinkEventLog {
public:
    virtual ~ILinkEventLog() = default;
    // Event 70: a request to the scanner timed out; `requestText` is its printable text.
    virtual void AddRequestTimeout(std::string_view requestText) = 0;
};
