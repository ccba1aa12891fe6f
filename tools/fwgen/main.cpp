// fwgen: builds a firmware image of the scanner controller (see tools/README.md).

#include "tools/fwgen/FirmwareGen.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const int code = fwgen::RunFwgen(arguments, error);
    if (code != 0)
        std::fprintf(stderr, "%s\n", error.c_str());
    return code;
}
