#pragma once

// Fixed-point number texts of the keypads and units: an integer with a number of implied
// decimals, written with the language's decimal point. The decimal point comes from the
// language texts through IDecimalPoint; until one is set it is '.'.

#include "platform/text/WideString.h"

#include <cstdint>

class IDecimalPoint {
public:
    virtual ~IDecimalPoint() = default;
    virtual WChar DecimalPoint() const = 0;
};

// Sets the source of the decimal point (nullptr: '.'). The source must outlive its use.
void SetDecimalPointSource(const IDecimalPoint* source);
WChar CurrentDecimalPoint();

// An optional "-", digits, then after the decimal point at most `decimals` further digits;
// missing decimal places count as 0 and reading stops at the first other character ("7a" with
// 2 decimals gives 700). The value saturates to the 32-bit range.
std::int32_t ParseFixedPoint(WStringView text, int decimals, WChar decimalPoint);
std::int32_t ParseFixedPoint(WStringView text, int decimals);

// The reverse: an optional "-", the digits without leading zeros but with at least one digit
// before the decimal point, then the decimal point and the last `decimals` digits (1234 with 2
// gives "12.34", 5 with 2 "0.05", -5 with 1 "-0.5"). Decimals below 1 mean none. Every 32-bit
// value is written with all its digits.
WString FormatFixedPoint(std::int32_t value, int decimals, WChar decimalPoint);
WString FormatFixedPoint(std::int32_t value, int decimals);
