#pragma once

// Starting and opening processes, as the Updater does it (Shell, the launcher's start of the
// main program, the wait for the caller). The default is platform::CProcess: programs start
// directly from inside the storage root, never through a shell.

#include "platform/sys/CProcess.h"
#include "platform/text/WideString.h"

#include <cstdint>

class IProcessLauncher {
public:
    virtual ~IProcessLauncher() = default;
    virtual platform::FsResult<platform::CProcess> Start(WStringView program, WStringView commandLine) = 0;
    virtual platform::FsResult<platform::CProcess> Open(std::uint32_t processId) = 0;
};

IProcessLauncher& DefaultProcessLauncher();
