/*
 * Picks layout 4 when the unit has decimals and layout 5 when it has none; a unit with two
 * decimals gives the base layout 4 and 2.
 */
#include "ui/controls/CPageKeypadNum01.h"

namespace {

constexpr int kFixedPointLayout = 4;
constexpr int kIntegerLayout = 5;

}  // namespace

CPageKeypadNum01::CPageKeypadNum01(std::int32_t minimum, std::int32_t maximum, std::int32_t reset,
                                   const KeypadNumberArgs& args)
    : CPageKeypadNum02(args.unit.GetDecimals() > 0 ? kFixedPointLayout : kIntegerLayout, args.unit.GetDecimals(),
                       u"@Keypad.Num01.Info", minimum, maximum, reset, args)
{
}
