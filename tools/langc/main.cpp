#include "tools/langc/LangcTool.h"

#include <iostream>

int main(int argc, char** argv) { return RunLangc(std::vector<std::string>(argv + 1, argv + argc), std::cerr); }
