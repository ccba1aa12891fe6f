#pragma once

// The display update: installs the entries of a ".upd" package into a folder, after asking the
// operator with the installed and the packaged version of the main executable.

#include "updater/IFileTimes.h"
#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

// `source` is the absolute package path, `destination` an existing absolute folder ending with
// "\"; `newerOnly` ("-new") installs only entries newer than the installed files. 1 success,
// 0 failure. An answer No (also the one a run without a window gives) writes nothing.
[[nodiscard]] int UpdateDisplayFromArchive(IUpdateHost& host, WStringView source, WStringView destination,
                                           bool newerOnly, IFileTimes& times);
