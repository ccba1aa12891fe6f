/*
 * Passes the arguments after the program name to RunVodenc, sends messages to std::cerr and
 * returns the result as the exit code.
 */
#include "tools/vodenc/VodencTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunVodenc(std::vector<std::string>(argv + 1, argv + argc), std::cerr); }
