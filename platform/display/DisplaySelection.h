#pragma once

// The choice of the display back-end that the programs make from their "--display sdl|headless"
// option. Without a usable display for SDL they say so and run headless.

#include "platform/ui/IDisplayBackend.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace platform {

enum class DisplayKind {
    Sdl,
    Headless
};

// "sdl" or "headless"; false, and `kind` unchanged, for anything else.
[[nodiscard]] bool ParseDisplayKind(std::string_view text, DisplayKind& kind);

struct DisplayOptions {
    DisplayKind kind = DisplayKind::Sdl;
    bool fullscreen = false;
};

// Opens the chosen back-end. When SDL has no usable display, writes one line saying so (with
// SDL's reason) to `messages` (nothing when nullptr) and opens the headless back-end with real
// time. Never nullptr.
std::unique_ptr<IDisplayBackend> OpenDisplay(const DisplayOptions& options, std::FILE* messages = stderr);

}  // namespace platform
