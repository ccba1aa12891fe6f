#pragma once

// Small text and number routines shared by both programs. Texts are the system's wide text.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>

// Options of SplitText.
inline constexpr int SplitTrimToken = 2;  // trim the token taken
inline constexpr int SplitTrimRest = 4;   // trim what is left of the text

// Cuts the first token off `text` at the first character that is one of `separators`:
// the token is what stands before it, the text becomes what follows it. Without a separator
// the whole text is the token and the text becomes empty. A separator as the first character
// gives an empty token and is dropped. `token` is emptied first. Returns 1 when a token was
// taken, 0 when the text was empty.
[[nodiscard]] int SplitText(WString& text, WString& token, WStringView separators, int options);

// The characters from `first` up to `end` (-1: the whole length), with white space (blank, tab,
// line feed, carriage return, vertical tab, form feed) removed at both ends.
WString TrimText(WStringView text, std::size_t first = 0, std::ptrdiff_t end = -1);

// 0 when `a` ends with `b`; -1 when `a` is shorter than `b`; otherwise -1 or 1 by the first
// differing code unit (unsigned) of a's last len(b) characters.
int CompareTextEnd(WStringView a, WStringView b);

// The format applied to the number: the format's first integer conversion ("%d", "%02X", "%u",
// ...) is replaced by the number, "%%" by "%"; everything else is copied ("@ErrorCode.%d.Title").
WString FormatNumberText(std::int32_t number, WStringView format);

// a / b truncated, plus 1 when a remainder is left. `b` must not be 0.
constexpr std::int32_t DivRoundUp(std::int32_t a, std::int32_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// 1 when `a` begins (ends) with `b`, compared with regard to case.
bool StartsWith(WStringView a, WStringView b);
bool EndsWith(WStringView a, WStringView b);
