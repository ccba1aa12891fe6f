#pragma once

// The options of this Linux build that both programs take before their own command line:
// "--root DIR" (else BRINDLEWICK_ROOT) names the storage root, "--display sdl|headless" (else
// BRINDLEWICK_DISPLAY, else sdl) the display back-end. The display chosen is put into
// BRINDLEWICK_DISPLAY, so a program started by this one keeps it, as it keeps the root.

#include "platform/display/DisplaySelection.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProgramOptions {
    std::optional<std::string> root;  // from "--root"; nullopt: BRINDLEWICK_ROOT applies
    DisplayOptions display;
    std::vector<std::string> arguments;  // the program's own arguments, in order
};

// Takes the Linux options out of `arguments` (without the program name). False, with `error`
// saying why, for an option without its value or an unknown display.
[[nodiscard]] bool TakeProgramOptions(const std::vector<std::string>& arguments, ProgramOptions& options,
                                      std::string& error);

// Sets the storage root from the options and puts the display into BRINDLEWICK_DISPLAY. False,
// with `error`, when "--root" names no folder.
[[nodiscard]] bool ApplyProgramOptions(const ProgramOptions& options, std::string& error);

}  // namespace platform
