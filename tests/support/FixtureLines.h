#pragma once

// The lines of a text fixture (a golden transcript, a list of expectations): line ends LF or
// CRLF, blank lines and lines that start with "#" left out. A fixture that cannot be read fails
// the running test and gives no lines.

#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> ReadFixtureLines(const std::string& hostPath);

}  // namespace testsupport
