#pragma once

// One line of the simulator's transcript: when, which way, what.

#include <cstdint>
#include <string>

enum class SimDirection : std::uint8_t {
    FromPanel,  // a frame that the panel sent (its bytes between LF and CR)
    ToPanel,    // bytes that the simulator sent (a frame's bytes between LF and CR, or raw bytes)
    Note,       // what the simulator did or saw besides frames
    Violation,  // a breach of the protocol or of the panel's discipline
};

struct SimTranscriptEntry {
    std::int64_t ms = 0;  // since the simulator was made
    SimDirection direction = SimDirection::Note;
    std::string text;      // the bytes as they went, or the note
    bool dropped = false;  // a datagram or frame that the simulator dropped on purpose
    bool raw = false;      // ToPanel bytes sent as they stand, without LF and CR added
};

// "   12.345 < RSCNSTA", "   12.346 > rscnsta:0,1", "   12.400 ! ..." with bytes outside
// 0x20..0x7E written as "<%02X>" and " (dropped)" behind a dropped frame.
std::string FormatTranscriptLine(const SimTranscriptEntry& entry);
