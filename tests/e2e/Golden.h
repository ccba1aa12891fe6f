#pragma once

// The golden transcripts of the settings push (tests/core/fixtures), shared with the core's tests.

#include <fstream>
#include <string>
#include <vector>

namespace e2e {

// The lines of a golden transcript of the core's tests (tests/core/fixtures), without blank lines
// and comments.
inline std::vector<std::string> GoldenLines(const std::string& name)
{
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/tests/core/fixtures/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace e2e
