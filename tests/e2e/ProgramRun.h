#pragma once

// The Brindlewick program as a child process, for the end-to-end tests and the benchmarks:
// installed into a storage root with the simulator's address, started headless (with an input
// script or without) with its standard output in a file, then signalled, waited for and read.

#include "e2e/PanelAgainstSim.h"

#include "core/CSystemData.h"
#include "support/ProgramInstall.h"
#include "support/ShippedRoot.h"
#include "support/TempRoot.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

// Installs this build's program into `root` (the current root) as
// "\\NandFlash\\Brindlewick\\Brindlewick.exe", with a "Development.cfg" that names the
// simulator's address and, for UDP, the system record of panel model B. False when a file cannot
// be written.
[[nodiscard]] inline bool InstallProgram(const TempRoot& root, const LoopbackPair& pair, PanelLink link)
{
    if (!InstallHostProgram(BW_BRINDLEWICK_PROGRAM, u"\\NandFlash\\Brindlewick\\Brindlewick.exe") ||
        !root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + pair.scanner + "\r\n")) {
        return false;
    }
    if (link == PanelLink::Serial) {
        return true;
    }
    CSystemData data(u"\\NandFlash\\Brindlewick\\DataSystem.dat");
    data.Record().modelFlag = 1;
    return data.Save();
}

// The shipped root with the program installed for UDP, and the simulator started on the pair;
// false with the reason in `error`.
[[nodiscard]] inline bool LayOutAgainstSim(const ShippedRoot& root, CScannerSim& sim, const LoopbackPair& pair,
                                           std::string& error)
{
    if (!root.Complete() || !InstallProgram(root, pair, PanelLink::Udp)) {
        error = "cannot lay out the program: " + root.Problem();
        return false;
    }
    return sim.StartUdp({pair.scanner, pair.panel, kScannerUdpPort}, error);
}

// Writes an input script next to the root and returns its host path.
inline std::string WriteScript(const TempRoot& root, const std::string& text)
{
    const std::string path = root.HostPath() + "/input.script";
    std::ofstream(path) << text;
    return path;
}

// The program as a child process with its standard output in a file.
class CProgramRun {
public:
    ~CProgramRun()
    {
        if (m_pid > 0 && !m_exit) {
            ::kill(m_pid, SIGKILL);
            (void)Wait(kGenerousMs);
        }
    }

    // Starts the program of the root headless, with the input script at the host path `script`
    // (empty: without one, running until it is told to end).
    bool Start(const TempRoot& root, const LoopbackPair& pair, const std::string& script,
               const std::string& serialDevice = {})
    {
        m_output = root.HostPath() + "/program-output.txt";
        const std::string program = root.HostPathOf(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
        std::vector<std::string> args{program, "--root", root.HostPath(), "--display", "headless"};
        if (!script.empty()) {
            args.insert(args.end(), {"--script", script});
        }
        std::vector<std::string> env{"BRINDLEWICK_UDP_BIND=" + pair.panel};
        if (!serialDevice.empty()) {
            env.push_back("BRINDLEWICK_COM1=" + serialDevice);
        }
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).starts_with("BRINDLEWICK_")) {
                continue;
            }
            env.emplace_back(*e);
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int result = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return result == 0;
    }

    // The exit code, or nullopt when the program did not end in time.
    std::optional<int> Wait(std::int32_t timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!m_exit) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_exit;
    }

    void Signal(int signal) const { (void)::kill(m_pid, signal); }
    pid_t Pid() const { return m_pid; }

    std::string Output() const
    {
        std::ifstream in(m_output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_exit;
    std::string m_output;
};

}  // namespace e2e
