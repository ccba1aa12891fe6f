#pragma once

// The Updater's own page base: a reduced form of the main program's pages. Its windows show no
// cursor (every cursor request is answered with none) and never erase their background, as the
// page paints all of it.

#include "platform/ui/CWindow.h"

namespace updater {

class CPageBase : public platform::CWindow {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace updater
