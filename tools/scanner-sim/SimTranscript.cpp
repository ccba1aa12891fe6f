/*
 * Turns a transcript entry into one printable line; 12345 ms is written as 12.345, with the
 * seconds padded to five places.
 */
#include "tools/scanner-sim/SimTranscript.h"

#include "tools/scanner-sim/SimFrame.h"

#include <cstdio>

std::string FormatTranscriptLine(const SimTranscriptEntry& entry)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%5lld.%03lld ", static_cast<long long>(entry.ms / 1000),
                  static_cast<long long>(entry.ms % 1000));
    // Indexed by SimDirection, so the marks must stay in the order of its enumerators.
    static constexpr char kMarks[] = {'<', '>', '#', '!'};
    std::string line = stamp;
    line += kMarks[static_cast<int>(entry.direction)];
    line += ' ';
    line += entry.raw ? "raw " : "";
    line += PrintableBytes(entry.text);
    if (entry.dropped)
        line += " (dropped)";
    return line;
}
