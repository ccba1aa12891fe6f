#pragma once

// How one text is placed and drawn: its rectangle (relative to the control), border margins,
// colour, font and alignment word, each with its set bit.
//
// The alignment word: the platform's text format bits in its low 20 bits (DT_CENTER 1, DT_RIGHT
// 2, DT_VCENTER 4, DT_BOTTOM 8) and four bits of the program's own above them.

#include "ui/theme/CFontSpec.h"
#include "ui/theme/ThemeFields.h"

#include "foundation/util/AlignRect.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <tuple>

class CThemeNode;

// The program's bits of the alignment word besides AlignLeft (0x100000, taken as set without
// DT_CENTER and DT_RIGHT) and AlignTop (0x200000, taken as set without DT_VCENTER and DT_BOTTOM).
inline constexpr std::uint32_t AlignNoAdjust = 0x400000;  // only the style's own font size
inline constexpr std::uint32_t AlignBlock = 0x800000;     // fit and place the text as one block
inline constexpr std::uint32_t AlignDefault = AlignLeft | AlignVCenter;

class CTextStyle {
public:
    static constexpr std::uint32_t kRectBit = 0x01;
    static constexpr std::uint32_t kBorderBit = 0x02;
    static constexpr std::uint32_t kFontBit = 0x04;
    static constexpr std::uint32_t kColorBit = 0x08;
    static constexpr std::uint32_t kAlignBit = 0x10;

    void Reset() { *this = CTextStyle(); }
    // Lays the node's keys over the record (".Rect", ".Border.Rect", ".Color", ".Font" and its
    // keys, ".Align"); a missing node changes nothing. Always true.
    bool Read(const CThemeNode& node, int folder = 0);
    void Overlay(const CTextStyle& source);

    // The control rectangle shrunk by the margins when they are set; else the style's own
    // rectangle when that is set; else the control rectangle.
    RECT GetTextArea(const RECT& control) const;

    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{
            Field{kRectBit, ".Rect", &CTextStyle::rect},    Field{kBorderBit, ".Border.Rect", &CTextStyle::margins},
            Field{kColorBit, ".Color", &CTextStyle::color}, Field{kFontBit, ".Font", &CTextStyle::font},
            Field{kAlignBit, ".Align", &CTextStyle::align},
        };
    }

    std::uint32_t setBits = 0;
    RECT rect{};
    RECT margins{};  // left, top, right, bottom
    COLORREF color = 0;
    CFontSpec font;
    std::uint32_t align = AlignDefault;
};
