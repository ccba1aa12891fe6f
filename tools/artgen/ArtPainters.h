#pragma once

// The kinds of picture that artwork.txt asks for, each drawn from its words:
//
//     tile SIZE GLYPH...          command tiles: per glyph three cells (normal, pressed, disabled)
//     squaretile SIZE GLYPH...    the same without rounded corners (tiles without a mask)
//     tilemask SIZE CELLS         the shape shared by tiles, as coverage only (a mask source)
//     nulltile SIZE               the tile of an empty cell
//     spinner SIZE FRAMES LOOKS BACK   a busy symbol: FRAMES positions, LOOKS cells each, on BACK
//                                 (tile, panel or none)
//     state SIZE GLYPH...         the small state displays of the title band
//     picture SIZE GLYPH          the symbol of a picture cell, three cells
//     face W H STYLE              the faces of buttons and fields (button, light, field, led,
//                                 progress, levels, strip, frame, paper); a led has four levels
//     msgicons SIZE               information, question, warning and error symbols
//     listbg W H ROWRIGHT ROWHEIGHT OFFSET   a list's three row looks
//     listbuttons SIZE            the 21 cells of a list's buttons
//     badges W H CODE...          a language badge per code: normal and selected
//     logo W H                    the theme's logo, three cells
//     error W H GLYPH             an error picture
//     screen KIND                 a 640 x 480 background (ArtScreens.h)
//     keypad SOURCE LOOK          a keypad picture from its key set (KeypadArt.h)
//
// A glyph is a word of the line (a symbol of DejaVu Sans or a short text); "_" stands for a blank.

#include "tools/artgen/CArtCanvas.h"
#include "tools/artgen/CArtFonts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArtRequest {
    std::vector<std::string> words;  // the words after the kind
    std::string folder;              // the folder of artwork.txt, for the key sets
};

using ArtPainter = std::optional<CArtCanvas> (*)(CArtFonts& fonts, const ArtRequest& request, std::string& why);

// The painter of a kind, or null.
ArtPainter FindPainter(std::string_view kind);

// Colours of the theme (platform colour values).
namespace artcolor {
inline constexpr COLORREF kAccent = RGB(0x18, 0x5A, 0x91);
inline constexpr COLORREF kAccentDark = RGB(0x0E, 0x3A, 0x60);
inline constexpr COLORREF kAccentLight = RGB(0x9C, 0xC3, 0xE6);
inline constexpr COLORREF kBand = RGB(0x2E, 0x3A, 0x46);
inline constexpr COLORREF kBandRaised = RGB(0x44, 0x52, 0x5F);
inline constexpr COLORREF kBandSunken = RGB(0x36, 0x42, 0x4D);
inline constexpr COLORREF kContent = RGB(0xE8, 0xEC, 0xEF);
inline constexpr COLORREF kPanel = RGB(0xF7, 0xF8, 0xFA);
inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kInk = RGB(0x1E, 0x25, 0x2B);
inline constexpr COLORREF kBorder = RGB(0x9A, 0xA5, 0xB1);
inline constexpr COLORREF kDisabledFace = RGB(0xC5, 0xCB, 0xD1);
inline constexpr COLORREF kDisabledLight = RGB(0xDD, 0xE1, 0xE5);
inline constexpr COLORREF kDisabledInk = RGB(0x5A, 0x63, 0x6D);
inline constexpr COLORREF kWarning = RGB(0xE0, 0xA0, 0x30);
inline constexpr COLORREF kError = RGB(0xB3, 0x26, 0x1E);
inline constexpr COLORREF kErrorBand = RGB(0x7A, 0x1F, 0x1F);
inline constexpr COLORREF kOk = RGB(0x2E, 0x7D, 0x32);
}  // namespace artcolor

// Helpers shared by the painters.
namespace artdraw {
std::u16string Glyph(std::string_view word);
bool Number(std::string_view word, int& out, std::string& why);
// The text heights to try for a glyph or label in a box of `size` pixels.
std::vector<int> Heights(int size);
}  // namespace artdraw
