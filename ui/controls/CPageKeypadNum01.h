#pragma once

// The fixed-point keypad dialog: a number with the unit's decimals (the numeric keypad with a
// separator key when it has decimals), its limits in "@Keypad.Num01.Info".

#include "ui/controls/CPageKeypadNum02.h"

class CPageKeypadNum01 : public CPageKeypadNum02 {
public:
    CPageKeypadNum01(std::int32_t minimum, std::int32_t maximum, std::int32_t reset, const KeypadNumberArgs& args);
};
