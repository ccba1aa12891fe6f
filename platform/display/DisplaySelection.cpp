/*
 * Turns the option's text into a display kind and the kind into a back-end, with the headless one
 * as the fallback.
 */
#include "platform/display/DisplaySelection.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/display/CSdlDisplay.h"

#include <string>

namespace platform {

bool ParseDisplayKind(std::string_view text, DisplayKind& kind)
{
    // The match is exact, so "SDL" in capitals is refused.
    if (text == "sdl") {
        kind = DisplayKind::Sdl;
        return true;
    }
    if (text == "headless") {
        kind = DisplayKind::Headless;
        return true;
    }
    return false;
}

std::unique_ptr<IDisplayBackend> OpenDisplay(const DisplayOptions& options, std::FILE* messages)
{
    if (options.kind == DisplayKind::Sdl) {
        std::string error;
        if (auto sdl = CSdlDisplay::Open(CSdlDisplay::Options{options.fullscreen}, error))
            return sdl;
        if (messages != nullptr)
            std::fprintf(messages, "No usable display (%s); running headless.\n", error.c_str());
    }
    // Reached when headless was chosen and also when SDL failed; the fullscreen option has no
    // effect here.
    return std::make_unique<CHeadlessDisplay>(CHeadlessDisplay::Time::Real);
}

}  // namespace platform
