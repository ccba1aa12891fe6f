#pragma once

// Where a link writes its frames: the serial port or the UDP socket (one datagram per frame).
// Called on the link thread only.

#include <string_view>

class ILinkTransport {
public:
    virtual ~ILinkTransport() = default;
    // Writes the whole frame (LF ... CR; it may hold any byte). False when it could not be
    // written whole; the link neither reports nor retries that, and a request then runs into
    // its time-out.
    virtual bool WriteFrame(std::string_view frame) = 0;
};
