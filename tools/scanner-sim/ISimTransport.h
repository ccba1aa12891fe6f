#pragma once

// Where the simulator's frames travel: a UDP socket (one datagram per send) or a terminal line
// (a byte stream). Send is called by several threads, each call under the simulator's write
// lock; Receive only by the simulator's thread.

#include "platform/sync/Wait.h"

#include <string>
#include <string_view>
#include <vector>

class ISimTransport {
public:
    virtual ~ISimTransport() = default;

    // Writes the bytes whole, as one datagram on UDP. False when they could not be written.
    [[nodiscard]] virtual bool Send(std::string_view bytes) = 0;
    // Signalled while something waits to be read.
    virtual platform::WaitItem Waitable() const = 0;
    // Appends what waits: one chunk per datagram, or the bytes read from the line as one chunk.
    // Datagrams from any address but the peer's are dropped here and counted in `foreign`.
    // False on an error that will not go away (the line has hung up).
    [[nodiscard]] virtual bool Receive(std::vector<std::string>& chunks, int& foreign) = 0;
    // Whether a chunk is one datagram (dropping one loses it whole) or part of a byte stream.
    virtual bool IsDatagram() const = 0;
    // "udp 127.0.0.2:5100 -> 127.0.0.1:5100", "pty /dev/pts/7", ...
    virtual std::string Describe() const = 0;
};
