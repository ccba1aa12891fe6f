#pragma once

// The langc command line, callable from tests:
//
//     langc -o OUTPUT SOURCE...
//
// compiles the sources (together, so a key may be defined in only one of them) into the language
// database OUTPUT. Every wrong source line is printed to `err` as "source:line: message".
// Results: 0 written; 1 a source has errors (nothing written); 2 bad arguments, an unreadable
// source or a failed write (nothing written, an existing OUTPUT is left as it was).

#include <ostream>
#include <string>
#include <vector>

int RunLangc(const std::vector<std::string>& args, std::ostream& err);
