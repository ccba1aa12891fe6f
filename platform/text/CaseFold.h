#pragma once

// The one case fold of the system: every comparison made without regard to case (file names,
// configuration keys, user names, theme and language keys) folds each UTF-16 unit to lower case
// with this table and then compares unit values. The table covers ASCII, Latin-1, Latin
// Extended-A (every letter of Windows-1252), Greek, Cyrillic and the full-width Latin letters;
// other units fold to themselves. Folding is unit by unit, so the folded text has the same length.

#include "platform/text/WideString.h"

namespace platform {

WChar FoldCase(WChar ch);
WString FoldCase(WStringView text);

// <0, 0 or >0 as the folded texts compare (unit values; a prefix sorts first).
int CompareNoCase(WStringView a, WStringView b);
bool EqualsNoCase(WStringView a, WStringView b);
// Whether `text` begins with `prefix`, without regard to case.
bool StartsWithNoCase(WStringView text, WStringView prefix);

}  // namespace platform
