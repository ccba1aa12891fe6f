// The simulator's command language, and the scanner-sim program's command line.

#include "ScannerSimPeers.h"

#include "tools/scanner-sim/CSimScript.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

using namespace simtest;

// Drives the simulator's script interpreter in process against a hand-driven panel socket, then
// the built program as a child process. In process, each line goes through RunLine, and its effect
// shows in the returned status, the out and err streams, and the datagrams the panel socket
// receives. The child's output is discarded, so only its exit status and the transcript file tell
// what it did. The tests that put a simulator on the network use address pairs 13 and 14, one
// each.
extern char** environ;

TEST(ScannerSimScript, SplitsWordsWithQuotes)
{
    std::vector<std::string> words;
    std::string error;
    // The double space before SN-1 yields no empty word, while the closing "" does yield one; a
    // backslash keeps a quote inside a quoted word.
    ASSERT_TRUE(SplitSimWords("info \"Soft 2.1\"  SN-1 \"a\\\"b\" \"\"", words, error));
    EXPECT_EQ(words, (std::vector<std::string>{"info", "Soft 2.1", "SN-1", "a\"b", ""}));
    EXPECT_FALSE(SplitSimWords("\"open", words, error));
    EXPECT_FALSE(error.empty());
}

TEST(ScannerSimScript, RunsCommandsAgainstThePanel)
{
    PanelSocket panel(13);
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    StartSim(sim, 13);
    std::ostringstream out;
    std::ostringstream err;
    CSimScript script(sim, out, err);
    auto run = [&](std::string_view line) { return script.RunLine(line, "t", 1); };

    // Lines that configure the model and the misbehaviour, and show in the answers.
    for (const char* line :
         {"# a comment", "", "set features 5", "set ink 1 4000", "answer RSXLEN 0,3,\"x\"", "hwc clear",
          "hwc 1 0 1 2 Lift table", "tmc clear", "tmc Fan", "error RSHCNT 599 1", "withhold CHECKID"}) {
        EXPECT_EQ(run(line), SimScriptStatus::Continue) << line << ": " << err.str();
    }
    EXPECT_EQ(panel.Ask("RSTYP"), Frame("rstyp:0,5"));
    EXPECT_EQ(panel.Ask("RINK:1"), Frame("rink:0,1,4000"));
    // The quoted x comes back behind its length, {1}x; in the next answer {10} counts the ten
    // characters of "Lift table", space included.
    EXPECT_EQ(panel.Ask("RSXLEN"), Frame("rsxlen:0,3,{1}x"));
    EXPECT_EQ(panel.Ask("HWCTEXT:0"), Frame("hwctext:0,0,1,0,1,2,{10}Lift table"));
    EXPECT_EQ(panel.Ask("TMCTEXT:0"), Frame("tmctext:0,0,{3}Fan"));
    // The error was set with a count of 1, so the first request uses it up and the second gets the
    // ordinary answer.
    EXPECT_EQ(panel.Ask("RSHCNT"), Frame("rshcnt:599"));
    EXPECT_EQ(panel.Ask("RSHCNT"), Frame("rshcnt:0,0"));
    // CHECKID has been withheld since the setup lines, so this must come before the request;
    // otherwise Ask would wait out its 5000 ms and return nothing.
    EXPECT_EQ(run("normal CHECKID"), SimScriptStatus::Continue);
    EXPECT_EQ(panel.Ask("CHECKID"), Frame("checkid:0,0"));

    // Frames to the panel: a request with a quoted text, raw bytes.
    EXPECT_EQ(run("send PERROR:101,0,\"Paper jam\""), SimScriptStatus::Continue);
    EXPECT_EQ(panel.Receive(), Frame("PERROR:101,0,{9}Paper jam"));
    // The doubled backslashes leave the escapes for the command to decode. No framing is added,
    // and both frames arrive in one datagram, which a single Receive returns.
    EXPECT_EQ(run("raw \\nPSTATUS:2\\r\\nPSTATUS:3\\r"), SimScriptStatus::Continue);
    EXPECT_EQ(panel.Receive(), "\nPSTATUS:2\r\nPSTATUS:3\r");

    // Waiting for what the panel sends, each wait after the previous one's frame.
    panel.Send("RSCNSTA");
    EXPECT_EQ(run("wait-for RSCNSTA 2000"), SimScriptStatus::Continue);
    EXPECT_NE(out.str().find("got: RSCNSTA"), std::string::npos);
    // The same wait fails now because the one before it has already taken the only RSCNSTA frame.
    EXPECT_EQ(run("wait-for RSCNSTA 100"), SimScriptStatus::Failed);
    EXPECT_NE(err.str().find("t:1: the panel sent no RSCNSTA within 100 ms"), std::string::npos) << err.str();
    EXPECT_EQ(run("quit"), SimScriptStatus::Quit);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST(ScannerSimScript, ReportsWrongLinesWithTheirPlace)
{
    CScannerSim sim;  // not started: no line below reaches a panel
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is only a part of the expected error text. The last line is well formed and
    // fails only at sending, as the simulator was never started.
    const Case cases[] = {
        {"frobnicate", "unknown command: frobnicate"},
        {"late RINK", "usage: late"},
        {"error RINK x", "not a number: x"},
        {"withhold RINK 0", "the count must be 1 or more"},
        {"set ink 2 5", "usage: set ink"},
        {"set image-blocks 512", "128 or 1000"},
        {"set bogus 1", "unknown setting: bogus"},
        {"drop-every -1", "usage: drop-every"},
        {"drop-every 3 sideways", "usage: drop-every"},
        {"send", "send needs a frame"},
        {"send X:\"open", "a quote that is not closed"},
        {"raw \\q", "unknown escape"},
        {"image /nonexistent/file.jpg", "cannot read /nonexistent/file.jpg"},
        {"sleep soon", "usage: sleep"},
        {"send PSTATUS:1", "could not be sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ostringstream out;
        std::ostringstream err;
        CSimScript script(sim, out, err);
        EXPECT_EQ(script.RunLine(c.line, "setup.sim", 7), SimScriptStatus::Failed);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; it relies on err being new for each case.
        EXPECT_EQ(err.str().rfind("setup.sim:7: ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }

    // A stream stops at its first failure when asked to, and counts its lines.
    std::istringstream in("echo one\n\nbogus\necho two\n");
    std::ostringstream out;
    std::ostringstream err;
    CSimScript script(sim, out, err);
    EXPECT_EQ(script.RunStream(in, "s", true), SimScriptStatus::Failed);
    EXPECT_EQ(out.str(), "one\n");
    EXPECT_NE(err.str().find("s:3: unknown command: bogus"), std::string::npos);
}

namespace {

const std::string kProgram = std::string(BW_BINARY_DIR) + "/tools/scanner-sim/scanner-sim";

// Runs the scanner-sim program with the arguments; its exit status, or -1.
int RunProgram(const std::vector<std::string>& arguments)
{
    const std::string& program = kProgram;
    // The pointers in argv point into these strings, so the vector must not change once they are
    // taken and must outlive the spawn.
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is at its end from the start, so the child cannot wait for typed input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // Blocks until the child ends, without a time-out, so every case must end by itself. A child
    // killed by a signal gives -1, which no case expects.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(ScannerSimScript, ProgramExitStatusTellsTheOutcome)
{
    if (!std::filesystem::exists(kProgram))
        GTEST_SKIP() << "the scanner-sim program is not built";
    // The process id keeps concurrent runs out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("scanner-sim-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto script = [&folder](const std::string& name, const std::string& text) {
        const auto path = folder / name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is handed out.
        std::ofstream(path) << text;
        return path.string();
    };
    const std::string transcript = (folder / "transcript.txt").string();
    const std::string bind = SimAddress(14);
    const std::string peer = PanelAddress(14);

    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int status;
    };
    // The scripts are written while this table is built, before the first child starts. Status 0
    // follows quit, 1 a failed script line, and 2 a refused option or peer or a script that is
    // absent.
    const Case cases[] = {
        {"script that quits",
         {"--bind", bind, "--peer", peer, "--quiet", "--transcript", transcript, "--script",
          script("ok.sim", "echo hello\nsend PSTATUS:1\nquit\n")},
         0},
        {"script that fails", {"--bind", bind, "--peer", peer, "--script", script("bad.sim", "wait-for X 10\n")}, 1},
        {"peer outside loopback", {"--bind", bind, "--peer", "10.1.2.3"}, 2},
        {"unknown option", {"--frobnicate"}, 2},
        {"missing script", {"--bind", bind, "--peer", peer, "--script", (folder / "none.sim").string()}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each child has ended before the next starts, so the cases can share one bind address.
        EXPECT_EQ(RunProgram(c.arguments), c.status);
    }
    std::ifstream written(transcript);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string lines((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Only the first case names a transcript, so its lines are still there after the others. No
    // panel socket is open here; a UDP send needs no receiver.
    EXPECT_NE(lines.find("> PSTATUS:1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("# script: echo hello"), std::string::npos) << lines;
    std::filesystem::remove_all(folder);
}
