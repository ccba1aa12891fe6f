/*
 * Starts, opens, waits for and ends processes through pidfds. Start resolves the program inside
 * the root, holds the file by descriptor, spawns it through /proc/self/fd and wraps the child;
 * Open wraps a running process by its number. Either way the object owns its pidfd, and m_child
 * tells whether an exit status can be collected. Collecting it reaps the child and works once, so
 * ExitCode keeps the result and Close collects it only when that has not happened yet.
 */
#include "platform/sys/CProcess.h"

#include "platform/fs/PathResolver.h"
#include "platform/fs/StorageRoot.h"
#include "platform/fs/UniqueFd.h"
#include "platform/sys/CommandLine.h"
#include "platform/text/Encoding.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

#ifndef P_PIDFD
// waitid's id type for a pidfd, supplied where the headers define no such macro.
#define P_PIDFD 3
#endif

namespace platform {
namespace {

// Called by number, as not every C library wraps it. The kernel marks a pidfd close-on-exec by
// itself, so started programs do not inherit it.
int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// This process's environment with BRINDLEWICK_ROOT replaced by the current root.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> variables;
    constexpr std::string_view kRoot = "BRINDLEWICK_ROOT=";
    // An inherited entry is dropped even when there is no current root, so the child never sees an
    // outdated root or two entries.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::string_view(*entry).substr(0, kRoot.size()) != kRoot)
            variables.emplace_back(*entry);
    }
    const std::string root = StorageRootPath();
    if (!root.empty())
        variables.push_back(std::string(kRoot) + root);
    return variables;
}

// Whether the program file (an O_PATH descriptor) begins with "#!". The kernel then runs its
// interpreter with the file's name, "/proc/self/fd/N", which the interpreter opens again: that
// descriptor must stay open in the child, or the program starts and cannot be read.
bool IsInterpreterFile(int program)
{
    // An O_PATH descriptor cannot be read, so the file is opened a second time through /proc. A
    // file that may be executed but not read gives false.
    const std::string self = "/proc/self/fd/" + std::to_string(program);
    const CUniqueFd file(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
    char head[2] = {};
    return file.Valid() && ::read(file.Get(), head, sizeof head) == 2 && head[0] == '#' && head[1] == '!';
}

// Builds the null-terminated array that argv and envp need. The pointers lead into `texts`, which
// must stay alive and unchanged until the spawn is done.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

CProcess::~CProcess() { Close(); }

// The source is left closed, with m_fd at -1, so that its destructor does not close the descriptor
// a second time.
CProcess::CProcess(CProcess&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_pid(std::exchange(other.m_pid, 0)),
      m_child(std::exchange(other.m_child, false)),
      m_exitCode(std::exchange(other.m_exitCode, std::nullopt))
{
}

CProcess& CProcess::operator=(CProcess&& other) noexcept
{
    // The process held so far is let go first; without the self-check a move onto itself would
    // close its own descriptor.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_pid = std::exchange(other.m_pid, 0);
        m_child = std::exchange(other.m_child, false);
        m_exitCode = std::exchange(other.m_exitCode, std::nullopt);
    }
    return *this;
}

FsResult<CProcess> CProcess::Start(WStringView programPath, WStringView commandLine)
{
    auto resolved = ResolveInExistingFolder(programPath);
    if (!resolved)
        return FsResult<CProcess>::Failure(resolved.error);
    const ResolvedPath& path = resolved.value;
    if (!path.exists)
        return FsResult<CProcess>::Failure(ERROR_FILE_NOT_FOUND);
    if (!path.IsFile())
        return FsResult<CProcess>::Failure(ERROR_ACCESS_DENIED);

    // The child executes the very file that was resolved inside the root, through its
    // descriptor, so a link put in its place meanwhile cannot redirect the start.
    const int program = ::openat(path.parent.Get(), path.Name().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (program < 0)
        return FsResult<CProcess>::Failure(Win32ErrorFromErrno(errno));
    struct stat info {};
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing, so this check is what refuses
    // a link that took the file's place after it was resolved.
    if (::fstat(program, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(program);
        return FsResult<CProcess>::Failure(ERROR_ACCESS_DENIED);
    }
    const std::string executable = "/proc/self/fd/" + std::to_string(program);

    // The program sees its host path as argv[0], not the /proc path it is started through; the
    // split command line follows from argv[1].
    std::vector<std::string> arguments{path.HostPath()};
    for (const WString& argument : SplitCommandLine(commandLine))
        arguments.push_back(WideToUtf8(argument));
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals would pass to the child through exec, so it starts with an empty
    // mask and default actions.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Other programs do not inherit the descriptor: a dup2 onto itself clears close-on-exec in the
    // child only.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (IsInterpreterFile(program))
        posix_spawn_file_actions_adddup2(&actions, program, program);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(program);
    // posix_spawn returns its error number, so errno is not consulted here.
    if (spawned != 0)
        return FsResult<CProcess>::Failure(spawned == ENOEXEC ? kBadExeFormat : Win32ErrorFromErrno(spawned));

    CProcess process;
    process.m_pid = static_cast<std::uint32_t>(pid);
    process.m_child = true;
    // A child cannot be reaped behind our back, so its pidfd can always be opened.
    process.m_fd = OpenPidFd(pid);
    if (process.m_fd < 0) {
        int status = 0;
        ::waitpid(pid, &status, WNOHANG);
        return FsResult<CProcess>::Failure(Win32ErrorFromErrno(errno));
    }
    return FsResult<CProcess>::Success(std::move(process));
}

FsResult<CProcess> CProcess::Open(std::uint32_t processId)
{
    // pid_t is signed: a number above INT_MAX would turn negative in the cast below.
    if (processId == 0 || processId > static_cast<std::uint32_t>(INT_MAX))
        return FsResult<CProcess>::Failure(ERROR_INVALID_PARAMETER);
    const int fd = OpenPidFd(static_cast<pid_t>(processId));
    if (fd < 0)
        return FsResult<CProcess>::Failure(errno == ESRCH ? ERROR_INVALID_PARAMETER : Win32ErrorFromErrno(errno));
    CProcess process;
    process.m_fd = fd;
    process.m_pid = processId;
    // Whether it is our child decides only whether an exit code can be collected.
    siginfo_t info{};
    // WNOWAIT leaves an ended child unreaped, so ExitCode can still collect its status. A child
    // that still runs also gives 0 here; for a process that is not our child waitid fails.
    process.m_child =
        ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
    return FsResult<CProcess>::Success(std::move(process));
}

WaitStatus CProcess::WaitForExit(std::int32_t timeoutMs) const
{
    if (m_fd < 0)
        return WaitStatus::Failed;
    return WaitForOne(Waitable(), timeoutMs);
}

bool CProcess::HasExited() const { return m_fd >= 0 && WaitForExit(0) == WaitStatus::Signalled; }

std::optional<int> CProcess::ExitCode()
{
    // Apart from the first case m_exitCode is empty here, so this one return covers both a status
    // collected earlier and "none to be had".
    if (m_exitCode || !m_child || m_fd < 0 || !HasExited())
        return m_exitCode;
    siginfo_t info{};
    // With WNOHANG waitid also succeeds when there is nothing to collect; si_pid, zeroed above,
    // then stays 0.
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_fd), &info, WEXITED | WNOHANG) != 0 ||
        info.si_pid == 0)
        return std::nullopt;
    // exit(3) gives 3; an end by SIGKILL, signal 9, gives 137.
    m_exitCode = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return m_exitCode;
}

// True does not mean that the process is gone already: the signal is only sent here, and
// WaitForExit tells when the process has ended.
bool CProcess::Terminate()
{
    if (m_fd < 0)
        return false;
    if (::syscall(SYS_pidfd_send_signal, m_fd, SIGKILL, nullptr, 0) == 0)
        return true;
    return errno == ESRCH;  // ended already (perhaps not yet reaped)
}

void CProcess::Close()
{
    if (m_fd < 0)
        return;
    // Has to come before the descriptor is closed, because ExitCode waits through it.
    if (m_child && !m_exitCode)
        ExitCode();  // reaps an ended child, so that it leaves no zombie behind
    ::close(m_fd);
    m_fd = -1;
    m_pid = 0;
    m_child = false;
    m_exitCode.reset();
}

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

WString ModulePanelPath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const std::string root = StorageRootPath();
    if (length <= 0 || root.empty())
        return {};
    const std::string executable(buffer, static_cast<std::size_t>(length));
    // The slash test keeps out neighbours that share the prefix: with the root "/data/root",
    // "/data/root2/a" matches the first ten characters but has '2' where the slash must be.
    if (executable.size() <= root.size() + 1 || executable.compare(0, root.size(), root) != 0 ||
        executable[root.size()] != '/')
        return {};
    // The cut keeps the slash after the root, which becomes the panel path's leading backslash:
    // "/data/root/A/b" gives "\A\b".
    WString panel = Utf8ToWide(executable.substr(root.size()));
    for (WChar& c : panel) {
        if (c == u'/')
            c = u'\\';
    }
    return panel;
}

}  // namespace platform
