#pragma once

// The keypadc command line, callable from tests:
//
//     keypadc -o FILE SOURCE             a key set to a keypad's key file
//     keypadc --compose -o FILE SOURCE   the composition source to the composition file
//
// Every wrong source line is printed to `err` as "source:line: message". Results as with themec
// and langc: 0 written; 1 a source has errors (nothing written); 2 bad arguments, an unreadable
// source or a failed write (an existing FILE is left as it was).

#include <ostream>
#include <string>
#include <vector>

int RunKeypadc(const std::vector<std::string>& args, std::ostream& err);
