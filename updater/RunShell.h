#pragma once

// The Shell and TouchCalibrate commands of the update script.

#include "updater/IProcessLauncher.h"
#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

#include <cstdint>

// Starts `program` (absolute; empty posts "Can't create process: Source is empty.") with the
// command line as its arguments. `waitForClose` above 0 waits that many milliseconds for it to
// end, 0 until it ends, below 0 not at all; every wait ends on a stop request. 1 when it
// started; 0, with "[%08X] Can't create process: <program>", when it did not.
[[nodiscard]] int RunShell(IUpdateHost& host, WStringView program, WStringView commandLine, std::int32_t waitForClose,
                           IProcessLauncher& launcher = DefaultProcessLauncher());

inline constexpr WStringView kTouchKey = u"HARDWARE\\DEVICEMAP\\TOUCH";

// With "-f" anywhere in the command line: runs the platform's "TouchCalibrate" when it has one,
// and flushes the touch key after a successful calibration. Without it: marks the key's DWORD
// "IsFlushed" 1 (and flushes the key) when it is missing or 0.
void RunTouchCalibrate(WStringView commandLine);
