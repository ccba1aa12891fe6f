#pragma once

// The theme layout records as the central system object drives them (CThemeLayouts implements
// it): loading a theme, naming the theme loaded now, the size of its logo, and the reader of the
// keypads' theme looks that the language texts use. Runs on the user-interface thread.

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

class IKeypadLookReader;

class IThemeLayouts {
public:
    virtual ~IThemeLayouts() = default;
    // Loads the theme `themeName` from its database file `themeFile` in the theme's folder. Does
    // nothing, and returns true, when both names equal the loaded ones without regard to case.
    // False when the database could not be loaded: every record is then at its defaults (and
    // the names are kept, so loading them again does nothing).
    [[nodiscard]] virtual bool Load(WStringView themeName, WStringView themeFile) = 0;
    // The name of the theme loaded now; empty before the first load.
    virtual WString LoadedThemeName() const = 0;
    // The size of one cell of the theme's logo; (0, 0) when the theme has none.
    virtual SIZE LogoCellSize() const = 0;
    // The reader of the keypads' looks for the language texts; null when there is none.
    virtual IKeypadLookReader* KeypadLookReader() { return nullptr; }
};
