/*
 * Passes the arguments without the program name to RunKeypadc and returns its result as the exit
 * code.
 */
#include "tools/keypadc/KeypadcTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunKeypadc(std::vector<std::string>(argv + 1, argv + argc), std::cerr); }
