#pragma once

// Where the update worker finds its script: in restart mode only the restart script
// "\Temp\ReBoot.txt" that the main program wrote; otherwise "update.txt" in "\Festplatte\Updates\"
// and then in "\Festplatte2\Updates\" (the USB sticks). A script is a text file in ANSI
// (Windows-1252), or UTF-8 or UTF-16LE behind their byte-order marks; a file that cannot be
// read, is shorter than 3 bytes or holds no text is no script.

#include "platform/text/WideString.h"

#include <array>

inline constexpr WStringView kRestartScriptFolder = u"\\Temp\\";
inline constexpr WStringView kRestartScriptName = u"ReBoot.txt";
inline constexpr std::array<WStringView, 2> kStickScriptFolders{u"\\Festplatte\\Updates\\",
                                                                u"\\Festplatte2\\Updates\\"};
inline constexpr WStringView kStickScriptName = u"update.txt";

struct UpdateScript {
    WString text;
    WString baseFolder;  // the script's folder, ending with "\"
};

// The script to run, or false when there is none.
[[nodiscard]] bool LoadUpdateScript(bool restartMode, UpdateScript& script);
