#pragma once

// The command line that both data compilers share:
//
//     TOOL -o OUTPUT SOURCE...
//
// compiles the sources together (so a key may be defined in only one of them) into the database
// OUTPUT. Every wrong source line is printed to `err` as "source:line: message".
// Results: 0 written; 1 a source has errors (nothing written); 2 bad arguments, an unreadable
// source or a failed write (nothing written, an existing OUTPUT is left as it was).

#include "tools/source/IDataCompiler.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Runs the command line of the tool named `tool` (the name its messages begin with) on `compiler`.
int RunDataCompiler(std::string_view tool, IDataCompiler& compiler, const std::vector<std::string>& args,
                    std::ostream& err);
