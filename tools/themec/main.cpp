/*
 * Hands the arguments behind the program name to RunThemec.
 */
#include "tools/themec/ThemecTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunThemec(std::vector<std::string>(argv + 1, argv + argc), std::cerr); }
