/*
 * Passes the arguments after the program name to RunArtgen and returns its result.
 */
#include "tools/artgen/ArtgenTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunArtgen(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
