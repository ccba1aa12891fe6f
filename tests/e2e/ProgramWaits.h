#pragma once

// Waits and folders shared by the tests that run the program binary against the simulator.

#include "e2e/PanelAgainstSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace e2e {

// Waits until the program's script has written `path` (a screenshot or a marker file), at most
// `timeoutMs` (a long script's later files need more).
[[nodiscard]] inline bool WaitForFile(const std::string& path, std::int32_t timeoutMs = kGenerousMs)
{
    for (int i = 0; i < timeoutMs / 5; ++i) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Polls the link state until the panel's link is ready for the scanner's reports.
[[nodiscard]] inline bool WaitUntilReady(CScannerSim& sim)
{
    for (int i = 0; i < kGenerousMs / 5; ++i) {
        const std::optional<SimFrame> answer = sim.Request("RDSPSTA");
        if (answer && answer->raw != "rdspsta:0,0") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The service technician's log-on ("Z_SERVICE") while a program's script waits for it. The
// script holds at ServiceLogOnLines until the test has had the log-on's answer: the test then
// sends the scanner to scanning and back to idle, and the script goes on once the idle screen is
// back. The log-on was posted before the scanner's state changed, so the program has handled it
// before the script's next line runs. `marker` is the file the script writes when it sees the scan
// screen.
inline std::string ServiceLogOnLines(const std::string& marker)
{
    return "wait-for PageMainScan 10000\nscreenshot " + marker + "\nwait-for PageMainIdle 10000\n";
}

// The test's half of ServiceLogOnLines; false with `problem` when a step fails.
[[nodiscard]] inline bool LogOnServiceWhileTheScriptWaits(CScannerSim& sim, const std::string& marker,
                                                          std::string& problem)
{
    const std::optional<SimFrame> logOn = sim.Request("Z_SERVICE");
    if (!logOn || logOn->raw != "z_service:0") {
        problem = "Z_SERVICE was answered with \"" + (logOn ? logOn->raw : std::string("nothing")) + "\"";
        return false;
    }
    const std::optional<SimFrame> scanning = sim.Request("PSTATUS:2");
    if (!scanning || scanning->raw != "pstatus:0") {
        problem = "PSTATUS:2 was answered with \"" + (scanning ? scanning->raw : std::string("nothing")) + "\"";
        return false;
    }
    if (!WaitForFile(marker)) {
        problem = "the script did not see the scan screen";
        return false;
    }
    const std::optional<SimFrame> idle = sim.Request("PSTATUS:1");
    if (!idle || idle->raw != "pstatus:0") {
        problem = "PSTATUS:1 was answered with \"" + (idle ? idle->raw : std::string("nothing")) + "\"";
        return false;
    }
    return true;
}

// The folder where the running test's screenshots are kept: <build>/test-artifacts/<suite>.<test>,
// emptied first.
inline std::string ArtifactFolder()
{
    std::filesystem::path folder = std::filesystem::path(BW_BINARY_DIR) / "test-artifacts";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    return folder.string();
}

}  // namespace e2e
