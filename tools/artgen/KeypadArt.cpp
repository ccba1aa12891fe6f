/*
 * Compiles a key set and paints a picture from the resulting rectangles: background first, then
 * for each key its face, its edge and, if Symbol returns one, its symbol. The same null result
 * that leaves a key blank also gives it the white face of the default look.
 */
#include "tools/artgen/KeypadArt.h"

#include "tools/keypadc/CKeySetCompiler.h"
#include "tools/source/CSourceText.h"

using namespace artcolor;

namespace {

// Tested against Key::flags; the 0x8 in Symbol is a bit of Key::state, a separate field.
constexpr std::uint32_t kFunctionFlag = 0x08;

// The symbol drawn on a key whose label the program does not draw.
const char16_t* Symbol(const CKeySetCompiler::Key& key)
{
    // The state bits come first, so a key that has one gets its modifier symbol whatever its flags
    // and code are.
    if ((key.state & 0x2) != 0)
        return u"\u21E7";  // shift
    if ((key.state & 0x8) != 0)
        return u"\u21EA";  // caps lock
    if ((key.state & 0x4) != 0)
        return u"&123";  // the third state: digits and signs
    // Codes count only with the flag: code 8 without it returns null here, with it the back space
    // symbol.
    if ((key.flags & kFunctionFlag) == 0)
        return nullptr;
    switch (key.plain) {
    case 8:
        return u"\u232B";  // back space
    case 12:
        return u"\u2327";  // clear
    case 9:
        return u"\u21E5";
    case 13:
        return u"\u21B5";
    case 35:
        return u"\u21F2";
    case 36:
        return u"\u21F1";
    case 37:
        return u"\u2190";
    case 39:
        return u"\u2192";
    case 46:
        return u"\u2326";
    default:
        return u"?";
    }
}

}  // namespace

std::optional<CArtCanvas> PaintKeypad(CArtFonts& fonts, const ArtRequest& request, std::string& why)
{
    if (request.words.size() != 2) {
        why = "keypad SOURCE LOOK";
        return std::nullopt;
    }
    const std::string path = request.folder + "/" + request.words[0];
    const std::string& look = request.words[1];
    if (look != "default" && look != "pressed" && look != "disabled") {
        why = "the look is default, pressed or disabled";
        return std::nullopt;
    }
    const std::optional<CSourceText> source = CSourceText::ReadFile(path, why);
    if (!source)
        return std::nullopt;
    CKeySetCompiler keys;
    CDiagnostics diagnostics;
    if (!keys.AddSource(*source, diagnostics)) {
        why = diagnostics.Messages().front();
        return std::nullopt;
    }
    CArtCanvas canvas(keys.Width(), keys.Height());
    canvas.Fill(RECT{0, 0, keys.Width(), keys.Height()}, kContent);
    for (const CKeySetCompiler::Key& key : keys.Keys()) {
        const RECT rect{key.left, key.top, key.right, key.bottom};
        const char16_t* symbol = Symbol(key);
        const bool special = symbol != nullptr;
        COLORREF face = special ? RGB(0xD5, 0xDC, 0xE3) : kWhite;
        COLORREF edge = kBorder;
        COLORREF ink = kInk;
        // Both other looks replace all three colours, so special and character keys differ there
        // only by the symbol.
        if (look == "pressed") {
            face = kAccent;
            edge = kAccentDark;
            ink = kWhite;
        } else if (look == "disabled") {
            face = kDisabledLight;
            edge = kDisabledFace;
            ink = kDisabledInk;
        }
        canvas.FillRound(rect, 6, face);
        canvas.FrameRound(rect, 6, 1, edge);
        // If even height 13 does not fit, Text draws nothing and the key stays without a symbol.
        if (special)
            canvas.Text(fonts, symbol, rect, {24, 20, 16, 13}, false, ink);
    }
    return canvas;
}
