/*
 * Makes a fresh keypad look for each call and fills it through its field table; absent keys keep
 * their defaults.
 */
#include "ui/theme/CKeypadLookReader.h"

#include "foundation/util/CFolderTable.h"
#include "ui/theme/CKeypadThemeLook.h"

std::unique_ptr<CKeypadLook> CKeypadLookReader::ReadKeypadLook(int layout, const CThemeNode& node)
{
    auto look = std::make_unique<CKeypadThemeLook>();
    theme::ReadFields(*look, node, Folder::LanguageTheme);
    return look;
}
