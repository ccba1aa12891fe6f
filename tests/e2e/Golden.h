#pragma once

// The golden transcripts of the settings push (tests/core/fixtures), shared with the core's tests.

#include "support/FixtureLines.h"

#include <string>
#include <vector>

namespace e2e {

// The lines of a golden transcript of the core's tests (tests/core/fixtures), without blank lines
// and comments.
inline std::vector<std::string> GoldenLines(const std::string& name)
{
    return testsupport::ReadFixtureLines(std::string(BW_SOURCE_DIR) + "/tests/core/fixtures/" + name);
}

}  // namespace e2e
