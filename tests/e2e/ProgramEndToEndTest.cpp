// The program itself: the Brindlewick binary, headless with an input script, in a root laid out
// by the shipped-data step, against the simulator on a loopback pair of its own.

#include "PanelAgainstSim.h"

#include "core/CSystemData.h"
#include "support/ProgramInstall.h"
#include "support/ShippedRoot.h"
#include "tools/scanner-sim/CScannerSim.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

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

    bool Start(const TempRoot& root, const LoopbackPair& pair, const std::string& script,
               const std::string& serialDevice = {})
    {
        m_output = root.HostPath() + "/program-output.txt";
        const std::string program = root.HostPathOf(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
        std::vector<std::string> args{program, "--root", root.HostPath(), "--display", "headless", "--script", script};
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

class ProgramEndToEnd : public ::testing::Test {
protected:
    // The shipped root with the program, the simulator's address and the UDP model.
    void LayOut(const LoopbackPair& pair, PanelLink link = PanelLink::Udp)
    {
        ASSERT_TRUE(m_root.Complete()) << m_root.Problem();
        ASSERT_TRUE(InstallHostProgram(BW_BRINDLEWICK_PROGRAM, u"\\NandFlash\\Brindlewick\\Brindlewick.exe"));
        ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + pair.scanner + "\r\n"));
        std::string error;
        if (link == PanelLink::Serial) {
            ASSERT_TRUE(m_sim.StartPseudoTerminal(error)) << error;
            return;
        }
        CSystemData data(u"\\NandFlash\\Brindlewick\\DataSystem.dat");
        data.Record().modelFlag = 1;
        ASSERT_TRUE(data.Save());
        ASSERT_TRUE(m_sim.StartUdp({pair.scanner, pair.panel, kScannerUdpPort}, error)) << error;
    }
    std::string WriteScript(const std::string& text)
    {
        const std::string path = m_root.HostPath() + "/input.script";
        std::ofstream(path) << text;
        return path;
    }
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(m_root.HostPathOf(u"\\NandFlash\\Brindlewick\\Logging\\Log.txt"));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }
    bool WaitForFile(const std::string& path)
    {
        for (int i = 0; i < kGenerousMs / 5; ++i) {
            if (std::filesystem::exists(path)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    ShippedRoot m_root;
    CScannerSim m_sim;
};

TEST_F(ProgramEndToEnd, StartsToIdleFollowsTheScannerAndEndsOnZQuit)
{
    const LoopbackPair pair = PairOf(77, 90);
    LayOut(pair);
    const std::string shots = m_root.HostPath();
    const std::string script = WriteScript("wait-for PageMainIdle 10000\n"
                                           "screenshot " +
                                           shots +
                                           "/idle.png\n"
                                           "tap 441 83\n"
                                           "wait-for PageMainScan 10000\n"
                                           "screenshot " +
                                           shots +
                                           "/scan.png\n"
                                           "wait-for PageMainPause 10000\n"
                                           "wait 30000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));

    // A tap on Start puts "SBUTTON:1" on the wire; the scanner then scans and pauses.
    std::size_t cursor = 0;
    ASSERT_TRUE(m_sim.WaitForPanelText("SBUTTON:1", cursor, kGenerousMs)) << run.Output();
    ASSERT_TRUE(m_sim.Send("PSTATUS:2"));
    ASSERT_TRUE(WaitForFile(shots + "/scan.png")) << run.Output();
    ASSERT_TRUE(m_sim.Send("PSTATUS:3"));
    ASSERT_TRUE(m_sim.WaitForPanelText("pstatus", cursor, kGenerousMs));
    ASSERT_TRUE(m_sim.WaitForPanelText("pstatus", cursor, kGenerousMs));

    ASSERT_TRUE(m_sim.Request("Z_QUIT").has_value());
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value()) << "the program did not end on Z_QUIT";
    EXPECT_EQ(*exit, 0) << run.Output();
    const std::string output = run.Output();
    EXPECT_NE(output.find("ok PageMainIdle "), std::string::npos) << output;
    EXPECT_NE(output.find("ok PageMainScan "), std::string::npos) << output;
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03") << "event 3 last";
}

TEST_F(ProgramEndToEnd, ASilentScannerLeavesTheSplashWithErrorAndAFailingLineGivesOne)
{
    const LoopbackPair pair = PairOf(77, 91);
    LayOut(pair);
    m_sim.Misbehave("RSCNSTA", SimMisbehaviour{});
    const std::string script = WriteScript("wait-for PageError 10000\n"
                                           "wait 2500\n"
                                           "wait-for PageMainIdle 100\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    std::size_t cursor = 0;
    ASSERT_TRUE(m_sim.WaitForPanelText("RSCNSTA", cursor, kGenerousMs));
    ASSERT_TRUE(m_sim.WaitForPanelText("RSCNSTA", cursor, kGenerousMs)) << "asked again";
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 1) << run.Output();
    EXPECT_NE(run.Output().find("ok PageError "), std::string::npos) << run.Output();
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03") << "the same orderly stop";
}

TEST_F(ProgramEndToEnd, ModelAStartsToIdleOverAPseudoTerminal)
{
    const LoopbackPair pair = PairOf(77, 93);
    LayOut(pair, PanelLink::Serial);
    const std::string script = WriteScript("wait-for PageMainIdle 10000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script, m_sim.PanelDevice()));
    const std::optional<int> exit = run.Wait(kGenerousMs + 5000);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0) << run.Output();
    EXPECT_NE(run.Output().find("ok PageMainIdle "), std::string::npos) << run.Output();
    std::size_t cursor = 0;
    EXPECT_TRUE(m_sim.WaitForPanelText("RSTAINF", cursor, kGenerousMs));
}

TEST_F(ProgramEndToEnd, SigtermFromTheHostStopsInOrder)
{
    const LoopbackPair pair = PairOf(77, 92);
    LayOut(pair);
    const std::string ready = m_root.HostPath() + "/ready.png";
    const std::string script = WriteScript("wait-for PageMainIdle 10000\n"
                                           "screenshot " +
                                           ready +
                                           "\n"
                                           "wait 60000\n");
    CProgramRun run;
    ASSERT_TRUE(run.Start(m_root, pair, script));
    ASSERT_TRUE(WaitForFile(ready)) << run.Output();
    run.Signal(SIGTERM);
    const std::optional<int> exit = run.Wait(kGenerousMs);
    ASSERT_TRUE(exit.has_value()) << "SIGTERM did not end the program";
    EXPECT_EQ(*exit, 0);
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(20, 2), "03");
}

}  // namespace
}  // namespace e2e
