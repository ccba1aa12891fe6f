#pragma once

// The text functions of the drawing layer, over a CGdiTextContext (its selected size):
// measuring lines, wrapping a text to a width and a line limit, drawing a wrapped text placed by
// an alignment word, drawing a text fitted into a rectangle in the largest of the context's four
// sizes that fits, and scrolling an edit field's text to its caret.
//
// Control characters in texts: 0xB6 is an optional hyphen (invisible unless a line breaks there,
// where it becomes "-"), a line feed a forced break, and 0x2026 the ellipsis that ends a text cut
// at its line limit.

#include "ui/gdi/CGdiTextContext.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

#include <cstdint>

inline constexpr WChar kOptionalHyphen = 0xB6;
inline constexpr WChar kEllipsis = 0x2026;

// The rectangle (0, 0, width, height) that the lines of the text need in the selected size:
// the widest line, and the lines' height plus the external leading between them. Empty when the
// extents cannot be measured (no font selected).
RECT MeasureTextLines(CGdiTextContext& context, WStringView text);

// Wraps `text` in place to lines strictly narrower than `width`, breaking at blanks and optional
// hyphens; `lineLimit` of 0 or below means no limit. A text that needs more lines than the limit
// is cut on the last one, which ends in the ellipsis. Optional hyphens that do not become breaks
// are removed. False, and the text unchanged, when a word is wider than a line (on a line before
// the last allowed one).
[[nodiscard]] bool WrapText(CGdiTextContext& context, WString& text, int width, int lineLimit);

// Wraps a copy of the text to the rectangle's width and, when the wrapped text fits the
// rectangle, draws it placed by `alignment` (AlignRect) with the low 20 bits of `format`.
// `drawn` (when given) receives the measured rectangle, placed when drawn. False when the wrap
// failed or the text does not fit.
bool DrawWrappedText(CGdiTextContext& context, WStringView text, const RECT& rect, RECT* drawn, int lineLimit,
                     std::uint32_t alignment, std::uint32_t format);

// Draws a text into a rectangle, choosing the context's size: `flags` mix DT_CENTER, DT_RIGHT,
// DT_VCENTER, DT_BOTTOM, DT_WORDBREAK, DT_SINGLELINE and DT_CALCRECT with the theme's bits
// (AlignLeft, AlignTop, AlignNoAdjust, AlignBlock); `alignment` 0 is derived from the flags.
// With DT_CALCRECT the rectangle becomes the text's measure at its top-left corner and nothing
// is drawn. `drawn` (when given) receives the rectangle last measured or drawn.
void DrawTextFitted(CGdiTextContext& context, WStringView text, RECT& rect, std::uint32_t flags,
                    std::uint32_t alignment, RECT* drawn = nullptr);

// The edit field's view of its text in size 0: the last `suffix` characters are always shown,
// `first` (in/out) is the first visible index, moved so that the caret is visible, and `visible`
// the number of characters shown from it before the suffix. Returns the caret's x offset from
// the first visible character.
int ScrollTextToCaret(CGdiTextContext& context, WStringView text, int width, int caret, int& first, int& visible,
                      int suffix);

// The text without its optional hyphens.
WString RemoveOptionalHyphens(WStringView text);
