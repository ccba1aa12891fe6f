#pragma once

// The rules of the number keypads: the check of a typed number against its limits (which also
// tidies the text), and the edit filters with which the dialogs answer the keypad's requests
// (KeypadNotify) so that a sign toggles, a separator jumps and decimal places are overwritten.

#include "platform/text/WideString.h"

#include <cstdint>

struct KeypadNotify;

// Results of the number check.
namespace NumberCheck {
inline constexpr int Refused = 0;  // the edit goes back to the last accepted text
inline constexpr int Valid = 1;
inline constexpr int OutOfLimits = 3;  // shown in the invalid style, OK disabled
}  // namespace NumberCheck

inline constexpr std::int32_t kKeypadNumberLimit = 9999999;

// Tidies `text` and `caret` (an empty text becomes 0, leading zeros go, "-0" loses its sign) and
// checks the value with `decimals` against the limits (display values with the same decimals).
int CheckKeypadNumber(WString& text, int& caret, int decimals, std::int32_t minimum, std::int32_t maximum,
                      WChar separator);

// The edit filter of the number dialogs: true when the request was handled (the block then holds
// the new text and caret with KeypadAction::TakeAfter set, and the dialog refuses the request);
// false lets the keypad go on. `decimals` 0 is the integer dialog's filter.
bool FilterKeypadNumberEdit(KeypadNotify& block, int decimals, WChar separator);
