#pragma once

// The system's wide text: UTF-16 code units, as on the panel. Linux wchar_t is 32-bit and is
// never used for system text.

#include <string>
#include <string_view>

using WChar = char16_t;
using WString = std::u16string;
using WStringView = std::u16string_view;
