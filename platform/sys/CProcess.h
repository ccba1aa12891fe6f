#pragma once

// Processes: starting a program of the storage root, and waiting for another process to end.
//
// A program is started directly (posix_spawn), never through a shell: the file that its panel
// path names inside the root is the one executed (links and paths leaving the root are refused,
// as every file operation refuses them), and its command line is split into arguments by the
// panel's rules (CommandLine.h); a file that begins with "#!" is run by the interpreter it names,
// with the same arguments. The child gets this process's environment with BRINDLEWICK_ROOT
// set to the current root, so that it works in the same storage.
//
// A process object holds a pidfd: it can be waited on with WaitForAny, and it refers to that one
// process even when its number is later reused.

#include "platform/fs/Win32Error.h"
#include "platform/sync/Wait.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <optional>

namespace platform {

class CProcess {
public:
    // A program file that the host cannot run (ERROR_BAD_EXE_FORMAT).
    static constexpr Win32Error kBadExeFormat = 193;

    CProcess() = default;
    ~CProcess();
    CProcess(CProcess&& other) noexcept;
    CProcess& operator=(CProcess&& other) noexcept;
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Starts the program at `programPath` (an absolute panel path). Errors: the missing kinds of
    // Win32Error.h for a program that is not there (or not inside the root),
    // ERROR_ACCESS_DENIED for a folder or a file without execute permission, kBadExeFormat for
    // a file the host cannot run, others for host failures.
    static FsResult<CProcess> Start(WStringView programPath, WStringView commandLine);
    // Opens the running process with this number; ERROR_INVALID_PARAMETER when there is none.
    static FsResult<CProcess> Open(std::uint32_t processId);

    bool IsValid() const { return m_fd >= 0; }
    std::uint32_t Id() const { return m_pid; }
    // Signalled once the process has ended.
    WaitItem Waitable() const { return WaitItem::Readable(m_fd); }
    [[nodiscard]] WaitStatus WaitForExit(std::int32_t timeoutMs) const;
    bool HasExited() const;
    // The exit status of a process that this process started, once it has ended (128 + the
    // signal number when a signal ended it); nullopt while it runs and for other processes.
    std::optional<int> ExitCode();
    // Ends the process at once (SIGKILL through its pidfd, so a reused number is never hit).
    // True when the signal went out or the process had ended already; false for an invalid
    // object or when the host refuses (another user's process).
    [[nodiscard]] bool Terminate();
    // Lets go of the process; an ended child of ours is reaped, a running one keeps running.
    void Close();

private:
    int m_fd = -1;
    std::uint32_t m_pid = 0;
    bool m_child = false;
    std::optional<int> m_exitCode;
};

std::uint32_t CurrentProcessId();

// The panel path of this program's executable, e.g. "\NandFlash\Brindlewick\Brindlewick.exe",
// in the spelling of the host's names; empty when the executable lies outside the storage root
// (or there is no root).
WString ModulePanelPath();

}  // namespace platform
