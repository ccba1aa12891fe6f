#pragma once

// The texts of the information page: its list lines (label, tab, value), the operating time and
// scan count as the page shows them, and the bytes of "TavoInfo.txt" (UTF-16 little-endian with
// its byte order prefix, CR LF after each line, values flush right in 40 characters).

#include "platform/text/WideString.h"

#include <cstdint>
#include <span>
#include <vector>

namespace infotext {

// "   " when indented, then the label, then a tab and the value when the value is not empty.
WString MakeLine(WStringView label, WStringView value, bool indented);

// Seconds split into years of 365 days, days, hours, minutes and seconds: "%dJ %dT %dh %dm %ds"
// with years, "%dT %dh %dm %ds" with days, else "%dh %dm %ds". A negative time shows one minus
// sign in front of its magnitude's split.
WString OperatingTime(std::int32_t seconds);
// The number in groups of three digits separated by `separator` ("1.234.567"); a negative number
// shows one minus sign in front of its magnitude's groups.
WString Grouped(std::int32_t number, WChar separator);

// A line as the file writes it: unchanged without a tab; else the text before its last tab, then
// 41 - L blanks (L the line's length, limited to 1 to 40), then the text after the last tab.
WString PadForFile(WStringView line);
// The whole file: FF FE, then each padded line in UTF-16 little-endian followed by CR LF.
std::vector<std::uint8_t> FileBytes(std::span<const WString> lines);

}  // namespace infotext
