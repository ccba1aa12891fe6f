#pragma once

// The panel's logical-font record (92 bytes, as the platform lays it out), the text metrics the
// system reads, and the constants that go with them.
//
// Height rule: a negative lfHeight asks for a character (em) height of -lfHeight pixels, a
// positive one for a cell height (ascent + descent) of lfHeight pixels, 0 for the default size.

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

#include <cstdint>

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONT) == 92, "the logical-font record is 92 bytes on the panel");

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmPitchAndFamily = 0;
};

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;

inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;

namespace platform {

// The panel's screen resolution in dots per inch, which turns point sizes into pixels.
inline constexpr int kScreenDpi = 96;

// lfHeight of a font of `tenthsOfPoint` / 10 points at the panel's resolution (negative: a
// character height), rounded to the nearest pixel.
constexpr LONG PointSizeToHeight(int tenthsOfPoint)
{
    const int magnitude = tenthsOfPoint < 0 ? -tenthsOfPoint : tenthsOfPoint;
    return -LONG((magnitude * kScreenDpi + 360) / 720);
}

// Copies a face name into the record (cut to 31 characters, zero-terminated).
void SetFaceName(LOGFONT& font, WStringView face);
WString FaceName(const LOGFONT& font);

}  // namespace platform
