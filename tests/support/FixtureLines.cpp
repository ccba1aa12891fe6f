/*
 * Reads a text file line by line, keeping those that carry content.
 */
#include "support/FixtureLines.h"

#include <gtest/gtest.h>

#include <fstream>

namespace testsupport {

std::vector<std::string> ReadFixtureLines(const std::string& hostPath)
{
    std::ifstream in(hostPath);
    EXPECT_TRUE(in.good()) << hostPath;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // The CR goes first, so a blank CRLF line counts as empty below.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace testsupport
