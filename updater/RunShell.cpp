/*
 * Starts a program for the update script, optionally waiting for it, and handles the touch
 * calibration key. RunShell reports its failures to the host, while RunTouchCalibrate returns
 * nothing and ends silently when a step fails.
 */
#include "updater/RunShell.h"

#include "platform/sync/Wait.h"
#include "platform/sys/CRegistryKey.h"
#include "platform/sys/PlatformHooks.h"

int RunShell(IUpdateHost& host, WStringView program, WStringView commandLine, std::int32_t waitForClose,
             IProcessLauncher& launcher)
{
    if (program.empty()) {
        host.PostLine(u"Can't create process: Source is empty.");
        return 0;
    }
    auto process = launcher.Start(program, commandLine);
    if (!process) {
        PostLineFormat(host, u"[%08X] Can't create process: %s", process.error, program);
        return 0;
    }
    // The wait's result is dropped: a program still running after the time-out, say 5000 ms,
    // counts as success because it did start.
    if (waitForClose >= 0)
        (void)host.WaitForObject(waitForClose == 0 ? platform::kInfinite : waitForClose, process.value.Waitable());
    process.value.Close();
    return 1;
}

void RunTouchCalibrate(WStringView commandLine)
{
    if (commandLine.find(u"-f") != WStringView::npos) {
        const platform::TouchCalibrateFn calibrate = platform::FindTouchCalibrate();
        if (calibrate == nullptr || calibrate() == 0)
            return;
        if (auto key = platform::CRegistryKey::Open(kTouchKey))
            (void)key.value.Flush();
        return;
    }
    auto key = platform::CRegistryKey::Open(kTouchKey);
    if (!key)
        return;
    const std::optional<std::uint32_t> flushed = key.value.QueryDword(u"IsFlushed");
    if (flushed && *flushed != 0)
        return;
    // Once the 1 is stored, later calls return at the check above and write nothing.
    if (key.value.SetDword(u"IsFlushed", 1) == platform::ERROR_SUCCESS)
        (void)key.value.Flush();
}
