#pragma once

// The Updater's command line. Options begin with "-" or "/" and are recognised by their first
// characters, compared exactly (letter case counts), in this order:
//   "pid:"    the caller's process id (decimal)
//   "si"      base-only: run with the window and skip the script's BaseUpdaterOnly blocks
//   "noip"    the script's IpAddress command is refused
//   "ne"      ("-new") the display update copies only newer archive entries
//   "ludp"    the scanner link logs its traffic to "UDP.log"
//   "reboot:" the restart value (decimal): bits 0-23 name the data the restart script restores,
//             bit 24 keeps the window's list on the screen until the operator confirms it
// A number that cannot be read leaves its field as it was; other options and plain words are
// ignored.

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>

// The WM_COMMAND identifier of the worker's posts to the window.
inline constexpr UINT kUpdateMessageCommand = 1000;
// Bit 24 of the restart value: the window waits for "Ok" after a restart.
inline constexpr std::uint32_t kRestartConfirmBit = 0x01000000u;

class CUpdaterCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(WStringView parameter, bool isOption, bool isLast) override;

    // The folder of the program: the module path up to and including its last "\".
    void SetProgramFolderFromModule(WStringView modulePath);

    // A non-zero restart value: the window restores data and restarts the main program with
    // "-pid:" and "-reboot:" (the one rule of worker and window, as the main program checks it).
    bool IsRestartMode() const { return restartValue != 0; }
    // With "-si" or a restart value the Updater runs its window; otherwise it is headless.
    bool UsesWindow() const { return baseOnly != 0 || IsRestartMode(); }
    // A restart without bit 24: the window shows no controls and restarts at once.
    bool IsAutomaticRestart() const { return IsRestartMode() && (restartValue & kRestartConfirmBit) == 0; }

    UINT commandId = 0;  // filled in by the window (kUpdateMessageCommand)
    HWND window = 0;     // 0: no window, the worker reports nothing to a window
    int newerOnly = 0;
    int baseOnly = 0;
    int ipChangeAllowed = 1;
    int linkLog = 0;
    std::uint32_t restartValue = 0;
    std::uint32_t callerProcessId = 0;
    WString programFolder;
};
