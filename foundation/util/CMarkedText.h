#pragma once

// A visible text with an optional marker of four 12-bit values (in use: a rectangle left, top,
// right, bottom in pixels in front of an image name). Stored form: U+2801, then four characters
// 0x6000 | value, then the visible text.

#include "platform/text/WideString.h"

#include <array>
#include <cstdint>

class CMarkedText {
public:
    static constexpr WChar MarkerChar = 0x2801;

    // Reads an optional marker. Returns 0 when the text does not begin with a character from
    // U+2800 to U+28FF (the whole text is then the visible text), else 1. Leading U+28xx
    // characters other than U+2801 are skipped. A U+2801 followed by fewer than four characters
    // is an incomplete marker: it and what follows it are dropped and no marker is set.
    int Parse(WStringView text);

    // The stored form: the marker (when set) followed by the visible text.
    WString Compose() const;

    bool HasMarker() const { return m_hasMarker; }
    const std::array<std::uint16_t, 4>& Values() const { return m_values; }
    const WString& Text() const { return m_text; }

    // Sets the four values (their low 12 bits) and the marker flag.
    void SetMarker(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom);
    void ClearMarker();
    void SetText(WStringView text) { m_text = text; }

private:
    bool m_hasMarker = false;
    std::array<std::uint16_t, 4> m_values{};
    WString m_text;
};
