#pragma once

// The theme layout records as the central system object drives them (CThemeLayouts implements
// it): loading a theme and naming the theme loaded now. Runs on the user-interface thread.

#include "platform/text/WideString.h"

class IThemeLayouts {
public:
    virtual ~IThemeLayouts() = default;
    // Loads the theme `themeName` from its database file `themeFile`.
    virtual void Load(WStringView themeName, WStringView themeFile) = 0;
    // The name of the theme loaded now; empty before the first load.
    virtual WString LoadedThemeName() const = 0;
};
