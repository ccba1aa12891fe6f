#pragma once

// Installing programs of the build into the current storage root under their panel names, as the
// root's layout has them: executable files at a panel path ("\Windows\Updater.exe").
//
//     ASSERT_TRUE(InstallUpdater());

#include "platform/text/WideString.h"

#include <string>

// Copies the host file `hostProgram` to `panelPath` of the current root (folders made as
// needed), executable; an existing file there is replaced.
bool InstallHostProgram(const std::string& hostProgram, WStringView panelPath);

// The Updater of this build as "\Windows\Updater.exe" and "\NandFlash\Brindlewick\Updater.exe".
bool InstallUpdater();
