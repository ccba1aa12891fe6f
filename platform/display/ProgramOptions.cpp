/*
 * Works in two steps: TakeProgramOptions only parses, and ApplyProgramOptions then changes the
 * process, its storage root and its environment. A command line that is refused therefore has no
 * effect on the process.
 */
#include "platform/display/ProgramOptions.h"

#include "platform/fs/StorageRoot.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kDisplayVariable = "BRINDLEWICK_DISPLAY";

}  // namespace

bool TakeProgramOptions(const std::vector<std::string>& arguments, ProgramOptions& options, std::string& error)
{
    // Earlier content is discarded even when parsing fails later.
    options = ProgramOptions{};
    bool displayGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the exact words match: "--root=/data" goes through to the program's own arguments.
        if (argument != "--root" && argument != "--display") {
            options.arguments.push_back(argument);
            continue;
        }
        if (i + 1 == arguments.size()) {
            error = argument + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "--root --display"
        // names a folder called "--display".
        const std::string& value = arguments[++i];
        if (argument == "--root") {
            options.root = value;
        } else if (!ParseDisplayKind(value, options.display.kind)) {
            error = "--display takes sdl or headless, not '" + value + "'";
            return false;
        } else {
            displayGiven = true;
        }
    }
    // The variable is read only without a "--display" option, so a bad inherited value cannot
    // spoil an explicit choice.
    if (!displayGiven) {
        const char* inherited = std::getenv(kDisplayVariable);
        if (inherited != nullptr && !ParseDisplayKind(inherited, options.display.kind)) {
            error = std::string(kDisplayVariable) + " takes sdl or headless, not '" + inherited + "'";
            return false;
        }
    }
    return true;
}

bool ApplyProgramOptions(const ProgramOptions& options, std::string& error)
{
    // Done first, so that a bad root leaves the environment unchanged.
    if (options.root && !SetStorageRoot(*options.root)) {
        error = "--root: '" + *options.root + "' is no folder";
        return false;
    }
    ::setenv(kDisplayVariable, options.display.kind == DisplayKind::Headless ? "headless" : "sdl", 1);
    return true;
}

}  // namespace platform
