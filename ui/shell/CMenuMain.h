#pragma once

// The main menu: paper, management, settings, maintenance and system strips, opened from the
// main screens' menu button (2006 on the first strip, 2029 on the third). Closing it saves the
// system record when it changed, pushes the changed settings and asks for the log-in page when
// user management requires it.
//
// User-interface thread only.

#include "ui/shell/CMenuBase.h"

inline constexpr int kMainMenuId = 2006;

class CMenuMain final : public CMenuBase {
public:
    explicit CMenuMain(int firstStrip);

    // Makes and shows the menu with `parent`; false when it could not be made.
    static bool Open(HWND parent, int firstStrip);

protected:
    void OnMenuClosed() override;
};
