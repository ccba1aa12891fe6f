#pragma once

// The state of one block of an update script: the keys read since the last "Run", which the
// block's command takes.

#include "platform/text/WideString.h"

#include <cstdint>

struct CScriptBlock {
    WString source;
    WString destination;
    WString commandLine;
    WString onSuccessGoto;
    WString onFailureGoto;
    WString question;
    std::int32_t waitForClose = 0;     // Shell: ms to wait, 0 until it ends, below 0 no wait
    std::int32_t baseUpdaterOnly = 0;  // non-zero: skipped when the Updater runs with "-si"

    void Clear() { *this = CScriptBlock{}; }
};

// The commands a script can run ("FlashSCSI" is the other name of UpdateScanner).
enum class ScriptCommand {
    FileAccess,
    UpdateDisplay,
    UpdateScanner,
    Shell,
    TouchCalibrate,
    IpAddress,
    Settings,
    Break
};

// A command's outcome, which selects the block's goto.
enum class ScriptResult {
    None,
    Success,
    Failure
};

// Where a script's path leads: one beginning with "\" stands as it is, any other is taken
// relative to the script's base folder (ending with "\"). The file layer confines every path to
// the storage root.
WString ResolveScriptPath(WStringView baseFolder, WStringView path);
// The path with a trailing "\" added when it has none.
WString WithTrailingBackslash(WStringView path);
