/*
 * Converts between a stored text and its parts, an optional marker with four 12-bit values and the
 * visible text, with Parse reading the form that Compose writes.
 */
#include "foundation/util/CMarkedText.h"

namespace {

bool IsMarkerRange(WChar c) { return c >= 0x2800 && c <= 0x28FF; }

}  // namespace

// A result of 1 means only that the text began with a character of the marker range; HasMarker
// tells whether values were read.
int CMarkedText::Parse(WStringView text)
{
    m_hasMarker = false;
    m_values = {};
    if (text.empty() || !IsMarkerRange(text[0])) {
        m_text = text;
        return 0;
    }
    std::size_t i = 0;
    // The loop continues behind a complete marker, so when several follow each other the last
    // one's values remain.
    while (i < text.size() && IsMarkerRange(text[i])) {
        if (text[i] != MarkerChar) {
            ++i;
            continue;
        }
        if (text.size() - i < 5) {
            // Too short to hold four values: nothing past the text's end is read.
            i = text.size();
            break;
        }
        // The mask removes the 0x6000 that Compose adds: 100 is stored as 0x6064 and read back as
        // 0x064.
        for (std::size_t k = 0; k < 4; ++k)
            m_values[k] = static_cast<std::uint16_t>(text[i + 1 + k] & 0x0FFF);
        m_hasMarker = true;
        i += 5;
    }
    m_text = text.substr(i);
    return 1;
}

WString CMarkedText::Compose() const
{
    WString out;
    if (m_hasMarker) {
        out.reserve(5 + m_text.size());
        out += MarkerChar;
        for (std::uint16_t v : m_values)
            out += static_cast<WChar>(0x6000 | (v & 0x0FFF));
    }
    out += m_text;
    return out;
}

void CMarkedText::SetMarker(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom)
{
    // Values above 4095 lose their high bits, so 4096 becomes 0.
    m_values = {static_cast<std::uint16_t>(left & 0x0FFF), static_cast<std::uint16_t>(top & 0x0FFF),
                static_cast<std::uint16_t>(right & 0x0FFF), static_cast<std::uint16_t>(bottom & 0x0FFF)};
    m_hasMarker = true;
}

void CMarkedText::ClearMarker()
{
    m_hasMarker = false;
    m_values = {};
}
