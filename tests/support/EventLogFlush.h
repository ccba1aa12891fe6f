#pragma once

// Flushes an event log for a test that reads the file next: asks again until the writer has
// written everything added so far. The log's own wait gives up after about a second, which a
// loaded machine (or a sanitizer build) can take before the writer thread runs; the bound here
// is generous.

#include "foundation/runtime/CEventLog.h"

#include <chrono>

namespace testsupport {

[[nodiscard]] inline bool FlushEventLogFully(CEventLog& log)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!log.Flush(true)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
    return true;
}

}  // namespace testsupport
