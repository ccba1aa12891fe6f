/*
 * Passes process starts and opens straight to platform::CProcess through one shared launcher,
 * which is built on the first call and lives until the program ends.
 */
#include "updater/IProcessLauncher.h"

namespace {

class CPlatformLauncher final : public IProcessLauncher {
public:
    platform::FsResult<platform::CProcess> Start(WStringView program, WStringView commandLine) override
    {
        return platform::CProcess::Start(program, commandLine);
    }
    platform::FsResult<platform::CProcess> Open(std::uint32_t processId) override
    {
        return platform::CProcess::Open(processId);
    }
};

}  // namespace

IProcessLauncher& DefaultProcessLauncher()
{
    static CPlatformLauncher launcher;
    return launcher;
}
