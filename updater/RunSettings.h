#pragma once

// The Settings command: edits the main program's installation file
// "\NandFlash\Brindlewick\Settings.txt": write_always sets the key, write_modify only an existing
// one, write_new only a new one, remove removes it; each saves the file when it changed.

#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

inline constexpr WStringView kInstallationSettingsPath = u"\\NandFlash\\Brindlewick\\Settings.txt";

// 1 success, 0 failure (invalid options, or a file that is there could not be read, or the file
// could not be saved).
[[nodiscard]] int RunSettings(IUpdateHost& host, WStringView commandLine);
