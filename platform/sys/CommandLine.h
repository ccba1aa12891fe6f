#pragma once

// Splitting a command line into arguments by the panel's C-runtime rules, so that a program
// started with a command line text sees the arguments the panel would give it:
// - arguments are separated by blanks and tabs;
// - a double quote starts or ends a quoted part, in which blanks and tabs are kept; a quoted
//   part may sit inside an argument ("a"b is ab), and "" is an empty argument;
// - inside a quoted part, two double quotes give one literal double quote;
// - backslashes are literal, except before a double quote: 2n backslashes and a quote give n
//   backslashes and the quote acts as above; 2n+1 backslashes and a quote give n backslashes
//   and a literal double quote;
// - a quoted part that is not closed runs to the end of the line.

#include "platform/text/WideString.h"

#include <vector>

namespace platform {

std::vector<WString> SplitCommandLine(WStringView commandLine);

}  // namespace platform
