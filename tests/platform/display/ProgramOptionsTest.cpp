/*
 * Checks how the program's own options are split from the arguments meant for others, and how the
 * display choice is handed to a started program through the environment. Taking options falls back
 * on that variable when no display is given, so the tests clear it to keep one from changing the
 * other's result.
 */
#include "platform/display/ProgramOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

TEST(ProgramOptions, TakesRootAndDisplayOutOfTheArguments)
{
    ::unsetenv("BRINDLEWICK_DISPLAY");
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(TakeProgramOptions({"-pid:5", "--root", "/tmp/r", "--display", "headless", "-si"}, options, error));
    EXPECT_EQ(options.root, "/tmp/r");
    EXPECT_EQ(options.display.kind, DisplayKind::Headless);
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"-pid:5", "-si"}));

    // The same object is used again, so the root and display of the earlier call must be replaced
    // by the defaults.
    ASSERT_TRUE(TakeProgramOptions({}, options, error));
    EXPECT_EQ(options.root, std::nullopt);
    EXPECT_EQ(options.display.kind, DisplayKind::Sdl);

    EXPECT_FALSE(TakeProgramOptions({"--root"}, options, error));
    EXPECT_EQ(error, "--root needs a value");
    EXPECT_FALSE(TakeProgramOptions({"--display", "x11"}, options, error));
}

TEST(ProgramOptions, AStartedProgramKeepsTheDisplay)
{
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(TakeProgramOptions({"--display", "headless"}, options, error));
    ASSERT_TRUE(ApplyProgramOptions(options, error));
    // What a program started by this one finds.
    ProgramOptions child;
    ASSERT_TRUE(TakeProgramOptions({}, child, error));
    EXPECT_EQ(child.display.kind, DisplayKind::Headless);
    ::setenv("BRINDLEWICK_DISPLAY", "bad", 1);
    EXPECT_FALSE(TakeProgramOptions({}, child, error));
    ::unsetenv("BRINDLEWICK_DISPLAY");

    // Taking a root does not show that it exists; applying it fails when the folder is missing.
    options.root = "/nonexistent/brindlewick-root";
    EXPECT_FALSE(ApplyProgramOptions(options, error));
}

}  // namespace
