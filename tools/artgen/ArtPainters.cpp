/*
 * Paints the strips of pictures for buttons, lists, icons and other controls from requests made of
 * words. FindPainter turns the kind into a painter; the painter reads sizes through Sizes and
 * Number, draws on a fresh CArtCanvas and returns it, or returns nullopt with the reason in `why`.
 * Strips are one row of equal cells, ordered by glyph, frame or group first and by look within it,
 * so the position of a cell is its meaning and must not shift. The painters share constant look
 * tables and no changing state. `why` must come in empty, because several painters put their usage
 * text there when it still is.
 */
#include "tools/artgen/ArtPainters.h"

#include "tools/artgen/ArtScreens.h"
#include "tools/artgen/KeypadArt.h"
#include "tools/source/CSourceText.h"

#include <charconv>
#include <cmath>
#include <map>

using namespace artcolor;

namespace artdraw {

// "_" stands for a blank, giving a tile without a symbol. A word that is not valid UTF-8 becomes
// "?" instead of failing the request. The result may hold several characters, such as "F1".
std::u16string Glyph(std::string_view word)
{
    if (word == "_")
        return u" ";
    return DecodeUtf8(word).value_or(u"?");
}

// Accepts whole decimal words from 1 to 4096. The upper bound keeps a mistyped size from asking
// for a huge canvas side.
bool Number(std::string_view word, int& out, std::string& why)
{
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The end check rejects trailing text: "12px" parses as 12 but stops at "p". In that case
    // `out` has already been written, so callers must not use it after false.
    if (ec != std::errc() || end != word.data() + word.size() || out <= 0 || out > 4096) {
        why = std::string("'").append(word).append("' is no size");
        return false;
    }
    return true;
}

// Candidate text heights for CArtCanvas::Text, from tall to short, starting at three fifths of the
// size and shrinking by about an eighth. For 40 that is 24, 21, 19, 17, 15, 14 and on down to 9. A
// size below 15 starts under 9 and gives an empty list.
std::vector<int> Heights(int size)
{
    std::vector<int> heights;
    for (int h = size * 3 / 5; h >= 9; h -= std::max(1, h / 8))
        heights.push_back(h);
    return heights;
}

}  // namespace artdraw

namespace {

using artdraw::Glyph;
using artdraw::Heights;
using artdraw::Number;

// The colours of one look of a cell; `inset` is the number of pixels the face is drawn in from
// each side.
struct Look {
    COLORREF face;
    COLORREF ink;
    int inset;
};

// Normal, pressed, disabled: the pressed face is darker and sits a pixel deeper.
constexpr Look kTileLooks[3] = {{kAccent, kWhite, 0}, {kAccentDark, kWhite, 1}, {kDisabledFace, kDisabledInk, 0}};
// These three keep the full face, so a change of state changes the colours and does not move the
// glyph.
constexpr Look kStateLooks[3] = {
    {kBandRaised, kWhite, 0}, {kAccent, kWhite, 0}, {kBandSunken, RGB(0x7D, 0x88, 0x94), 0}};
// The pressed look swaps the two colours of the normal one and pulls the face in by a pixel.
constexpr Look kWhiteLooks[3] = {{kWhite, kAccent, 0}, {kAccent, kWhite, 1}, {kDisabledLight, kDisabledInk, 0}};

// Reads the first `count` words as sizes into `out`, which must have room for them. It stops at
// the first bad word, whose reason stays in `why`. Further words are left for the painter to
// check.
bool Sizes(const ArtRequest& r, std::size_t count, int* out, std::string& why)
{
    if (r.words.size() < count) {
        why = "too few words";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!Number(r.words[i], out[i], why))
            return false;
    return true;
}

void Tile(CArtCanvas& canvas, CArtFonts& fonts, int x, int size, const std::u16string& glyph, const Look& look,
          int radius)
{
    // The inset applies to all four sides: at size 48 with inset 1 the face runs from 1 to 47, and
    // the glyph box, 6 pixels further in, from 7 to 41.
    const RECT face{x + look.inset, look.inset, x + size - look.inset, size - look.inset};
    canvas.FillRound(face, radius, look.face);
    const int pad = size / 8;
    // Several characters (a number, "F1") are words: bold; a single symbol stays regular.
    const bool word = glyph.size() > 1;
    canvas.Text(fonts, glyph, RECT{face.left + pad, face.top + pad, face.right - pad, face.bottom - pad},
                word ? Heights(size * 4 / 5) : Heights(size), word, look.ink);
}

// Common body of the glyph tiles: the first word is the size, every further word a glyph with
// three looks. `looks` is a reference to an array of exactly three, so a table of another length
// does not compile. A radiusDivisor of 0 asks for square corners.
std::optional<CArtCanvas> PaintTiles(CArtFonts& fonts, const ArtRequest& r, std::string& why, const Look (&looks)[3],
                                     int radiusDivisor)
{
    int size = 0;
    if (!Sizes(r, 1, &size, why))
        return std::nullopt;
    if (r.words.size() < 2) {
        why = "a tile needs at least one glyph";
        return std::nullopt;
    }
    const int glyphs = int(r.words.size()) - 1;
    CArtCanvas canvas(size * 3 * glyphs, size);
    // All looks of one glyph stand together. For size 48 and the glyphs A and B the canvas is 288
    // wide, and the pressed B stands at (1 * 3 + 1) * 48 = 192.
    for (int g = 0; g < glyphs; ++g)
        for (int l = 0; l < 3; ++l)
            Tile(canvas, fonts, (g * 3 + l) * size, size, Glyph(r.words[std::size_t(g) + 1]), looks[l],
                 radiusDivisor == 0 ? 0 : size / radiusDivisor);
    return canvas;
}

// The corner radius of a sixth of the size is the one PaintTileMask cuts with; change both
// together, or the mask no longer follows the tile's corners.
std::optional<CArtCanvas> PaintTile(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    return PaintTiles(fonts, r, why, kTileLooks, 6);
}

// Tiles without a mask of their own are square, so that nothing shows at their corners.
std::optional<CArtCanvas> PaintSquareTile(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    return PaintTiles(fonts, r, why, kTileLooks, 0);
}

// Slightly rounder than the tiles: at size 40 the radius is 8 instead of 6.
std::optional<CArtCanvas> PaintState(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    return PaintTiles(fonts, r, why, kStateLooks, 5);
}

// Takes the size and the number of cells, so a mask for one glyph's three looks at size 48 is "48
// 3" and measures 144 by 48. The shape fills the whole cell for every look, also where the pressed
// tile itself is a pixel smaller.
std::optional<CArtCanvas> PaintTileMask(CArtFonts&, const ArtRequest& r, std::string& why)
{
    int v[2];
    if (!Sizes(r, 2, v, why))
        return std::nullopt;
    CArtCanvas canvas(v[0] * v[1], v[0]);
    for (int c = 0; c < v[1]; ++c)
        canvas.FillRound(RECT{c * v[0], 0, (c + 1) * v[0], v[0]}, v[0] / 6, kWhite);
    return canvas;
}

std::optional<CArtCanvas> PaintNullTile(CArtFonts&, const ArtRequest& r, std::string& why)
{
    int size = 0;
    if (!Sizes(r, 1, &size, why))
        return std::nullopt;
    CArtCanvas canvas(size * 3, size);
    // The look shows in the colour of the dashes alone; the face is the same panel colour in all
    // three.
    const COLORREF edges[3] = {kBorder, kAccent, kDisabledFace};
    for (int l = 0; l < 3; ++l) {
        const RECT face{l * size, 0, (l + 1) * size, size};
        canvas.FillRound(face, size / 6, kPanel);
        // A dashed edge: an empty place.
        for (int i = 4; i < size - 4; i += 8) {
            // Top, bottom, left and right dash of the same step, two pixels thick and one pixel in
            // from the edge. Dashes and gaps are 4 long: at size 48 they start at 4, 12, 20, 28
            // and 36, which leaves the rounded corners free.
            canvas.Fill(RECT{face.left + i, 1, face.left + i + 4, 3}, edges[l]);
            canvas.Fill(RECT{face.left + i, size - 3, face.left + i + 4, size - 1}, edges[l]);
            canvas.Fill(RECT{face.left + 1, i, face.left + 3, i + 4}, edges[l]);
            canvas.Fill(RECT{face.right - 3, i, face.right - 1, i + 4}, edges[l]);
        }
    }
    return canvas;
}

std::optional<CArtCanvas> PaintSpinner(CArtFonts&, const ArtRequest& r, std::string& why)
{
    int v[3];
    // The comma expression writes the usage text and yields nullopt. If Sizes has already given a
    // reason, that more exact one is kept.
    if (!Sizes(r, 3, v, why) || r.words.size() != 4)
        return why.empty() ? (why = "spinner SIZE FRAMES LOOKS BACK", std::nullopt) : std::nullopt;
    const int size = v[0], frames = v[1], looks = v[2];
    const std::string& back = r.words[3];
    CArtCanvas canvas(size * frames * looks, size);
    for (int f = 0; f < frames; ++f)
        for (int l = 0; l < looks; ++l) {
            // All looks of one frame stand together, then comes the next frame.
            const int x = (f * looks + l) * size;
            // The table is indexed by look when there are exactly three. With any other count each
            // cell takes the normal colours, which also keeps the index inside the table.
            const Look& look = looks == 3 ? kTileLooks[l] : kTileLooks[0];
            COLORREF dot = look.ink, dim = look.face;
            // "tile" draws a button face, "panel" a flat ground. Any other word is accepted and
            // leaves the canvas as it is behind the dots.
            if (back == "tile") {
                canvas.FillRound(RECT{x, 0, x + size, size}, size / 6, look.face);
                dim = l == 2 ? kDisabledLight : kAccentLight;
            } else if (back == "panel") {
                canvas.Fill(RECT{x, 0, x + size, size}, kPanel);
                dot = kAccent;
                dim = kDisabledFace;
            } else {
                dot = kAccent;
                dim = kDisabledFace;
            }
            // Twelve dots on a circle; the current one and its two predecessors are darker.
            const double radius = size * 0.34;
            for (int d = 0; d < 12; ++d) {
                // Dots are 30 degrees apart. The -90 puts dot 0 at the top, and as y grows
                // downwards the numbers run clockwise.
                const double angle = (d * 30.0 - 90.0) * 3.14159265358979 / 180.0;
                const int cx = x + size / 2 + int(std::lround(radius * std::cos(angle)));
                const int cy = size / 2 + int(std::lround(radius * std::sin(angle)));
                // How many places a dot lies behind the leading one; the + 12 keeps the remainder
                // from going negative. With 8 frames, frame 3 leads with dot 36 / 8 = 4: dot 4 has
                // age 0, dot 3 age 1, dot 2 age 2, and dot 5, just ahead, age 11.
                const int age = (f * 12 / frames - d + 12) % 12;
                // The leading dot is one pixel larger: at size 48 the radii are 4 and 3. The
                // minimum of 2 keeps dots visible in small spinners.
                const int dotRadius = std::max(2, size / 14) + (age == 0 ? 1 : 0);
                canvas.FillCircle(cx, cy, dotRadius, age <= 2 ? dot : dim);
            }
        }
    return canvas;
}

// A tile with a radius of half its size, which makes the face a disc. It takes one glyph, in the
// white looks.
std::optional<CArtCanvas> PaintPicture(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    int size = 0;
    if (!Sizes(r, 1, &size, why) || r.words.size() != 2)
        return why.empty() ? (why = "picture SIZE GLYPH", std::nullopt) : std::nullopt;
    CArtCanvas canvas(size * 3, size);
    for (int l = 0; l < 3; ++l)
        Tile(canvas, fonts, l * size, size, Glyph(r.words[1]), kWhiteLooks[l], size / 2);
    return canvas;
}

// One face of a button, a field or a frame in the three looks (the progress bar in six, the
// level bar in fifteen).
std::optional<CArtCanvas> PaintFace(CArtFonts&, const ArtRequest& r, std::string& why)
{
    int v[2];
    if (!Sizes(r, 2, v, why) || r.words.size() != 3)
        return why.empty() ? (why = "face W H STYLE", std::nullopt) : std::nullopt;
    const int w = v[0], h = v[1];
    const std::string& style = r.words[2];
    // An unknown style gets three cells here and is turned down in the first pass of the loop,
    // which runs at least once for every style.
    const int cells = style == "progress" ? 6 : style == "levels" ? 15 : style == "strip" ? 2 : style == "led" ? 12 : 3;
    CArtCanvas canvas(w * cells, h);
    for (int c = 0; c < cells; ++c) {
        const RECT cell{c * w, 0, (c + 1) * w, h};
        // Column within a group of three: normal, pressed, disabled. In the longer strips c / 3 is
        // the group, so the led cell 7 is the pressed look of level 2.
        const int l = c % 3;
        if (style == "button") {
            canvas.FillRound(RECT{cell.left + kTileLooks[l].inset, kTileLooks[l].inset,
                                  cell.right - kTileLooks[l].inset, h - kTileLooks[l].inset},
                             8, kTileLooks[l].face);
        } else if (style == "light") {
            canvas.FillRound(cell, 8, kWhiteLooks[l].face);
            canvas.FrameRound(cell, 8, 2, l == 1 ? kAccentDark : kBorder);
        } else if (style == "field") {
            canvas.Fill(cell, l == 2 ? kDisabledLight : kWhite);
            canvas.Frame(cell, 2, l == 1 ? kAccent : kBorder);
        } else if (style == "led") {
            // Off, then levels 1 to 3 (on, warm, hot), each normal, pressed and disabled.
            const COLORREF lamp[4] = {RGB(0x6E, 0x77, 0x81), kOk, kWarning, kError};
            const COLORREF face = l == 2 ? kDisabledFace : lamp[c / 3];
            canvas.Fill(cell, kContent);  // the lamps stand on the pages' content area
            // A larger disc under a smaller one leaves a ring three pixels wide. Pressing changes
            // the ring, so the lamp's colour stays readable; disabling changes the lamp.
            canvas.FillCircle(cell.left + w / 2, h / 2, std::min(w, h) / 2, l == 1 ? kAccentDark : kBand);
            canvas.FillCircle(cell.left + w / 2, h / 2, std::min(w, h) / 2 - 3, face);
        } else if (style == "progress") {
            // Cells 0 to 2 are the empty bar in its looks; cells 3 to 5 are the filled bar, alike
            // in every look.
            canvas.Fill(cell, c >= 3 ? kAccentLight : (l == 2 ? kDisabledLight : kWhite));
            canvas.Frame(cell, 2, kBorder);
        } else if (style == "levels") {
            // The plain looks, then the filled ones of an empty, a low, a middling and a good level,
            // light enough for the dark level text.
            const COLORREF fills[5] = {kWhite, RGB(0xEF, 0x9A, 0x9A), RGB(0xFF, 0xCC, 0x80), kAccentLight,
                                       RGB(0xA5, 0xD6, 0xA7)};
            // The filled cells change with the level and not with the look: cells 9 to 11 all take
            // fills[3].
            canvas.Fill(cell, c < 3 ? (l == 2 ? kDisabledLight : kWhite) : fills[c / 3]);
            canvas.Frame(cell, 2, kBorder);
        } else if (style == "strip") {
            // Cell 0 is the active strip, joined to the content area below it; cell 1 rests.
            canvas.Fill(cell, kContent);
            // The shape runs 10 pixels past the bottom of the canvas with a radius of 8, so its
            // lower corners fall outside and the strip meets the content below with a straight
            // edge.
            canvas.FillRound(RECT{cell.left, 0, cell.right, h + 10}, 8, c == 0 ? kPanel : RGB(0xC9, 0xD2, 0xDB));
            // The accent bar starts and ends 8 pixels in, the corner radius, so it stays clear of
            // the rounded corners.
            if (c == 0)
                canvas.Fill(RECT{cell.left + 8, 0, cell.right - 8, 4}, kAccent);
        } else if (style == "frame") {
            canvas.Fill(cell, kWhite);
            canvas.Frame(cell, 2, kBorder);
        } else if (style == "paper") {
            canvas.Fill(cell, l == 2 ? kPanel : kWhite);
            canvas.Frame(cell, 2, l == 1 ? kAccent : kBorder);
        } else {
            why = "unknown face style '" + style + "'";
            return std::nullopt;
        }
    }
    return canvas;
}

std::optional<CArtCanvas> PaintMessageIcons(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    int size = 0;
    if (!Sizes(r, 1, &size, why))
        return std::nullopt;
    struct Icon {
        const char16_t* glyph;
        COLORREF color;
    };
    // The order of the icons is their cell number in the strip. The third is written in dark ink,
    // the others in white.
    const Icon icons[4] = {{u"i", kAccent}, {u"?", kAccent}, {u"!", kWarning}, {u"\u2715", kError}};
    CArtCanvas canvas(size * 4, size);
    for (int i = 0; i < 4; ++i) {
        canvas.FillCircle(i * size + size / 2, size / 2, size / 2, icons[i].color);
        canvas.Text(fonts, icons[i].glyph, RECT{i * size, 0, (i + 1) * size, size}, Heights(size), true,
                    i == 2 ? kInk : kWhite);
    }
    return canvas;
}

std::optional<CArtCanvas> PaintListBackground(CArtFonts&, const ArtRequest& r, std::string& why)
{
    int v[5];
    if (!Sizes(r, 5, v, why))
        return std::nullopt;
    // `rowRight` is where the rows end inside a cell, and `offset` the distance from one row's top
    // to the next. Number refuses 0, so the loop over the rows comes to an end.
    const int w = v[0], h = v[1], rowRight = v[2], rowHeight = v[3], offset = v[4];
    CArtCanvas canvas(w * 3, h);
    for (int c = 0; c < 3; ++c) {
        const int x = c * w;
        // Outside the rows every cell is the same, the dialog's own colour: the list's own buttons
        // lie there on these cells, next to the page's background.
        canvas.Fill(RECT{x, 0, x + w, h}, kContent);
        // Draws whole rows and leaves out one that would be cut off. With a height of 200, rows of
        // 40 and an offset of 50, they start at 0, 50, 100 and 150.
        for (int top = 0; top + rowHeight <= h; top += offset) {
            const RECT row{x, top, x + rowRight, top + rowHeight};
            // Cell 0 has no visible rows, cell 1 white ones, cell 2 accent ones; the last two get
            // a one-pixel line at the bottom of each row.
            if (c == 0) {
                canvas.Fill(row, kContent);
            } else {
                canvas.Fill(row, c == 2 ? kAccent : kWhite);
                canvas.Fill(RECT{row.left, row.bottom - 1, row.right, row.bottom}, kBorder);
            }
        }
    }
    return canvas;
}

std::optional<CArtCanvas> PaintListButtons(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    int size = 0;
    if (!Sizes(r, 1, &size, why))
        return std::nullopt;
    // 21 cells are seven groups of three. The group without a glyph is the check boxes, which are
    // drawn by hand.
    CArtCanvas canvas(size * 21, size);
    // Scroll up, scroll down, the row buttons 2405, 2403, 2404, the check boxes, the row button 2406.
    const char16_t* glyphs[7] = {u"\u25B2", u"\u25BC", u"\u270E", u"\u2715", u"\u2713", nullptr, u"\u2026"};
    for (int b = 0; b < 7; ++b) {
        if (glyphs[b] == nullptr) {
            for (int c = 0; c < 3; ++c) {
                // 15 is the first cell of the sixth group (5 * 3). It is tied to the place of
                // nullptr in `glyphs`; move both together.
                const int x = (15 + c) * size;
                // Half the cell's size and centred: at size 40 the box runs from 10 to 30.
                const RECT box{x + size / 4, size / 4, x + size * 3 / 4, size * 3 / 4};
                // An empty box, then a ticked one; nothing is drawn into the third cell.
                if (c < 2) {
                    canvas.Fill(box, kWhite);
                    canvas.Frame(box, 2, kInk);
                }
                if (c == 1)
                    canvas.Text(fonts, u"\u2714", box, Heights(size / 2), false, kAccent);
            }
            continue;
        }
        for (int l = 0; l < 3; ++l) {
            const int x = (b * 3 + l) * size;
            Tile(canvas, fonts, x, size, glyphs[b], kWhiteLooks[l], size / 6);
            // The edge goes on after the tile and follows the full cell, so a white button stands
            // out from a white row and a pressed one keeps its outer size.
            canvas.FrameRound(RECT{x, 0, x + size, size}, size / 6, 1, l == 1 ? kAccentDark : kBorder);
        }
    }
    return canvas;
}

std::optional<CArtCanvas> PaintBadges(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    int v[2];
    if (!Sizes(r, 2, v, why) || r.words.size() < 3)
        return why.empty() ? (why = "badges W H CODE...", std::nullopt) : std::nullopt;
    const int w = v[0], h = v[1];
    // Every word after the two sizes is one badge, in two cells: light text on the accent colour,
    // then the reverse. With a width of 30, the reversed cell of the second badge starts at (1 * 2
    // + 1) * 30 = 90.
    const int codes = int(r.words.size()) - 2;
    CArtCanvas canvas(w * 2 * codes, h);
    for (int i = 0; i < codes; ++i)
        for (int l = 0; l < 2; ++l) {
            const RECT cell{(i * 2 + l) * w, 0, (i * 2 + l + 1) * w, h};
            canvas.FillRound(cell, 6, l == 0 ? kAccent : kWhite);
            canvas.Text(fonts, Glyph(r.words[std::size_t(i) + 2]), cell, Heights(h), true, l == 0 ? kWhite : kAccent);
        }
    return canvas;
}

std::optional<CArtCanvas> PaintLogo(CArtFonts&, const ArtRequest& r, std::string& why)
{
    int v[2];
    if (!Sizes(r, 2, v, why))
        return std::nullopt;
    const int w = v[0], h = v[1];
    CArtCanvas canvas(w * 3, h);
    // Three sheets fanned out, the last in the accent colour.
    const COLORREF sheets[3][3] = {{RGB(0x9A, 0xA5, 0xB1), RGB(0xC9, 0xD2, 0xDB), kAccentLight},
                                   {RGB(0x9A, 0xA5, 0xB1), RGB(0xC9, 0xD2, 0xDB), kWhite},
                                   {RGB(0x6E, 0x77, 0x81), RGB(0x7D, 0x88, 0x94), RGB(0x9A, 0xA5, 0xB1)}};
    // The sheets are drawn from back to front, so the last lies on top. Each starts a fifth of the
    // width further right and three pixels higher: at 60 by 50 they begin at x = 4, 16 and 28 and
    // y = 10, 7 and 4, each 30 wide and 36 tall.
    for (int l = 0; l < 3; ++l)
        for (int s = 0; s < 3; ++s) {
            const int left = l * w + 4 + s * (w / 5);
            canvas.FillRound(RECT{left, 4 + (2 - s) * 3, left + w / 2, h - 4 - s * 3}, 4, sheets[l][s]);
        }
    return canvas;
}

std::optional<CArtCanvas> PaintError(CArtFonts& fonts, const ArtRequest& r, std::string& why)
{
    int v[2];
    if (!Sizes(r, 2, v, why) || r.words.size() != 3)
        return why.empty() ? (why = "error W H GLYPH", std::nullopt) : std::nullopt;
    const int w = v[0], h = v[1];
    CArtCanvas canvas(w, h);
    canvas.Fill(RECT{0, 0, w, h}, kWhite);
    canvas.Frame(RECT{0, 0, w, h}, 2, kBorder);
    // A sheet with its lines, and the trouble's symbol over its corner.
    const RECT sheet{w / 4, h / 6, w / 4 + w / 3, h - h / 6};
    canvas.Fill(sheet, kPanel);
    canvas.Frame(sheet, 2, kInk);
    // Text lines two pixels thick, nine apart, kept away from the sheet's edges. At a height of 90
    // the sheet runs from 15 to 75 and the lines start at 25, 34, 43, 52 and 61.
    for (int y = sheet.top + 10; y < sheet.bottom - 8; y += 9)
        canvas.Fill(RECT{sheet.left + 7, y, sheet.right - 7, y + 2}, kBorder);
    const RECT badge{w / 2, h / 3, w - w / 8, h - h / 8};
    // Drawn after the sheet, so that it covers part of it. The radius comes from the shorter side
    // of the badge's box, which keeps the disc inside it: at 120 by 90 the box is 45 by 49 and the
    // radius 22.
    canvas.FillCircle((badge.left + badge.right) / 2, (badge.top + badge.bottom) / 2,
                      std::min(badge.right - badge.left, badge.bottom - badge.top) / 2, kError);
    canvas.Text(fonts, Glyph(r.words[2]), badge, Heights(badge.bottom - badge.top), true, kWhite);
    return canvas;
}

}  // namespace

// Gives a null painter for an unknown kind, so the caller must test the result before calling it.
ArtPainter FindPainter(std::string_view kind)
{
    // Built on the first call and kept. The keys are views of string literals, which live as long
    // as the program; a key made from a temporary string would dangle.
    static const std::map<std::string_view, ArtPainter> kPainters = {
        {"tile", PaintTile},
        {"squaretile", PaintSquareTile},
        {"tilemask", PaintTileMask},
        {"nulltile", PaintNullTile},
        {"spinner", PaintSpinner},
        {"state", PaintState},
        {"picture", PaintPicture},
        {"face", PaintFace},
        {"msgicons", PaintMessageIcons},
        {"listbg", PaintListBackground},
        {"listbuttons", PaintListButtons},
        {"badges", PaintBadges},
        {"logo", PaintLogo},
        {"error", PaintError},
        {"screen", PaintScreen},
        {"keypad", PaintKeypad},
    };
    const auto found = kPainters.find(kind);
    return found != kPainters.end() ? found->second : nullptr;
}
