#pragma once

// Running a number keypad for a value: the keypad of type `Keypad` (CPageKeypadNum01 with
// decimals, CPageKeypadNum02 without) opens modally over `parent` with the limits and `args`; OK
// gives the typed value as a stored value, Cancel nothing.
//
// User-interface thread only.

#include "ui/controls/CPageKeypadNum02.h"

#include <cstdint>
#include <optional>

template <class Keypad>
[[nodiscard]] std::optional<std::int32_t> RunNumberKeypad(HWND parent, std::int32_t minimum, std::int32_t maximum,
                                                          std::int32_t reset, const KeypadNumberArgs& args)
{
    Keypad keypad(minimum, maximum, reset, args);
    if (keypad.RunModal(parent) != kModalOk) {
        return std::nullopt;
    }
    return keypad.GetValue();
}
