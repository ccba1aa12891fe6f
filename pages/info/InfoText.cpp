/*
 * Builds list lines, turns signed numbers into readable durations and digit groups, and lays
 * finished lines out as the bytes of a text file. MakeLine joins label and value with a tab, and
 * FileBytes passes each line through PadForFile, which looks for that tab again and swaps it for
 * blanks. The functions share no state, so they can be called in any order.
 */
#include "pages/info/InfoText.h"

#include "platform/text/Format.h"

#include <algorithm>

namespace infotext {
namespace {

constexpr std::int64_t kYear = 31536000;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

// The magnitude in 64 bits, so that INT32_MIN has one.
std::int64_t Magnitude(std::int32_t value) { return value < 0 ? -std::int64_t(value) : std::int64_t(value); }

// Kept apart from the digits, since splitting -90 directly would give -1 minute and -30 seconds,
// with a minus in each part.
WString SignOf(std::int32_t value) { return value < 0 ? WString(u"-") : WString(); }

// Low byte first: u'A' (0x0041) is written as 41 00.
void AppendUnit(std::vector<std::uint8_t>& bytes, WChar unit)
{
    bytes.push_back(std::uint8_t(unit & 0xFF));
    bytes.push_back(std::uint8_t(unit >> 8));
}

}  // namespace

WString MakeLine(WStringView label, WStringView value, bool indented)
{
    WString line = indented ? WString(u"   ") : WString();
    line += label;
    if (!value.empty()) {
        line += u'\t';
        line += value;
    }
    return line;
}

WString OperatingTime(std::int32_t seconds)
{
    // Each remainder feeds the next smaller unit: 90061 gives 0 years, 1 day, 1 hour, 1 minute and
    // 1 second, shown as "1T 1h 1m 1s". Units below the leading one appear even when zero.
    std::int64_t rest = Magnitude(seconds);
    const auto years = std::int32_t(rest / kYear);
    rest %= kYear;
    const auto days = std::int32_t(rest / kDay);
    rest %= kDay;
    const auto hours = std::int32_t(rest / kHour);
    rest %= kHour;
    const auto minutes = std::int32_t(rest / kMinute);
    const auto secs = std::int32_t(rest % kMinute);
    std::optional<WString> text;
    if (years > 0) {
        text = platform::Format(u"%dJ %dT %dh %dm %ds", years, days, hours, minutes, secs);
    } else if (days > 0) {
        text = platform::Format(u"%dT %dh %dm %ds", days, hours, minutes, secs);
    } else {
        text = platform::Format(u"%dh %dm %ds", hours, minutes, secs);
    }
    return SignOf(seconds).append(text.value_or(WString()));
}

WString Grouped(std::int32_t number, WChar separator)
{
    // Groups after the leading one are padded with zeros, so 1005 becomes "1.005" and not "1.5".
    const std::int64_t value = Magnitude(number);
    const auto billions = std::int32_t(value / 1000000000);
    const auto millions = std::int32_t(value / 1000000 % 1000);
    const auto thousands = std::int32_t(value / 1000 % 1000);
    const auto units = std::int32_t(value % 1000);
    std::optional<WString> text;
    if (billions > 0) {
        text = platform::Format(u"%d%c%03d%c%03d%c%03d", billions, separator, millions, separator, thousands, separator,
                                units);
    } else if (millions > 0) {
        text = platform::Format(u"%d%c%03d%c%03d", millions, separator, thousands, separator, units);
    } else if (thousands > 0) {
        text = platform::Format(u"%d%c%03d", thousands, separator, units);
    } else {
        text = platform::Format(u"%d", units);
    }
    return SignOf(number).append(text.value_or(WString()));
}

WString PadForFile(WStringView line)
{
    const std::size_t tab = line.rfind(u'\t');
    if (tab == WStringView::npos) {
        return WString(line);
    }
    // The length includes the tab, so short lines fill up to 40 characters: "Name\t12" has length
    // 7 and gets 34 blanks, 4 + 34 + 2 = 40. The lower limit keeps label and value apart in long
    // lines, and the signed subtraction can go below zero without wrapping.
    const auto blanks = std::clamp<std::ptrdiff_t>(41 - std::ptrdiff_t(line.size()), 1, 40);
    WString padded(line.substr(0, tab));
    padded.append(std::size_t(blanks), u' ');
    padded += line.substr(tab + 1);
    return padded;
}

std::vector<std::uint8_t> FileBytes(std::span<const WString> lines)
{
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (const WString& line : lines) {
        for (const WChar unit : PadForFile(line)) {
            AppendUnit(bytes, unit);
        }
        AppendUnit(bytes, u'\r');
        AppendUnit(bytes, u'\n');
    }
    return bytes;
}

}  // namespace infotext
