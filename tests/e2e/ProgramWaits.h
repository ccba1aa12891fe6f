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
