#pragma once

// Which link CScanLink::Send queues on: the scanner model's link mode.

#include <cstdint>

enum class LinkMode : std::uint8_t {
    Serial = 0,
    Udp = 1
};

class ILinkMode {
public:
    virtual ~ILinkMode() = default;
    virtual LinkMode CurrentLinkMode() const = 0;
};
