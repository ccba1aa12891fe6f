#pragma once

// The options of a script command: the text is split into parameters at blanks and tabs (a
// parameter in double quotes may hold blanks; the quotes are removed), and each is handed to the
// option object's ParseParam without its first character when that is "-" or "/".

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <vector>

// The longest command line a script command takes.
inline constexpr std::size_t kMaxCommandLine = 519;

// The parameters of a command text.
std::vector<WString> SplitCommandString(WStringView text);

// Feeds every parameter to `options`. False, and nothing fed, for a text longer than
// kMaxCommandLine characters: such a line is refused instead of being cut.
[[nodiscard]] bool ParseCommandString(WStringView text, CCommandLineInfo& options);
