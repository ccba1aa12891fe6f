// scanner-sim: the simulated scanner controller beside the panel (see tools/README.md).

#include "tools/scanner-sim/CScannerSim.h"
#include "tools/scanner-sim/CSimScript.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

// The exit codes of the process; kExitUsage also covers a file that cannot be opened and a link
// that does not start.
constexpr int kExitOk = 0;
constexpr int kExitScriptFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitViolations = 3;

void Usage()
{
    std::cerr << "usage: scanner-sim [--udp] [--bind ADDRESS] [--peer ADDRESS] | --pty | --device PATH\n"
                 "                   [--script FILE] [--transcript FILE] [--stay] [--quiet]\n"
                 "  --udp             UDP on port 5100 (the default): the simulator on --bind\n"
                 "                    (127.0.0.2), the panel on --peer (127.0.0.1); loopback only\n"
                 "  --pty             a pseudo-terminal pair; the panel's end is printed\n"
                 "  --device PATH     a terminal device wired to the panel\n"
                 "  --script FILE     runs the commands of FILE first (the first failure ends the run)\n"
                 "  --transcript FILE writes the transcript into FILE as it grows\n"
                 "  --stay            after the script, keeps answering until SIGINT or SIGTERM\n"
                 "                    instead of reading commands from standard input\n"
                 "  --quiet           does not print the frames as they go\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // The last link option on the command line wins. --bind and --peer are stored whatever the
    // link, but only StartUdp is given them.
    enum class Link {
        Udp,
        Pty,
        Device
    } link = Link::Udp;
    SimUdpSetup udp;
    std::string device;
    std::string script;
    std::string transcript;
    bool stay = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value at the end of the command line matches no branch below,
        // so it ends in the usage text and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--udp") {
            link = Link::Udp;
        } else if (arg == "--bind" && hasValue) {
            udp.bind = argv[++i];
        } else if (arg == "--peer" && hasValue) {
            udp.peer = argv[++i];
        } else if (arg == "--pty") {
            link = Link::Pty;
        } else if (arg == "--device" && hasValue) {
            link = Link::Device;
            device = argv[++i];
        } else if (arg == "--script" && hasValue) {
            script = argv[++i];
        } else if (arg == "--transcript" && hasValue) {
            transcript = argv[++i];
        } else if (arg == "--stay") {
            stay = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            Usage();
            return kExitUsage;
        }
    }

    // With --stay the process waits for these signals; blocked before any thread starts, so
    // that every thread inherits the mask and only the wait below takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (stay)
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CScannerSim sim;
    // Violations go to stderr even with --quiet, which silences only the other entries; this also
    // keeps them apart from the frames on stdout.
    sim.SetObserver([quiet](const SimTranscriptEntry& entry) {
        if (entry.direction == SimDirection::Violation) {
            std::fprintf(stderr, "%s\n", FormatTranscriptLine(entry).c_str());
        } else if (!quiet) {
            std::fprintf(stdout, "%s\n", FormatTranscriptLine(entry).c_str());
            // Flushed line by line, since stdout is otherwise buffered in blocks when it leads
            // into a pipe or a file.
            std::fflush(stdout);
        }
    });
    // The observer and the transcript file are set before the link starts, so that they are in
    // place for its first traffic.
    if (!transcript.empty() && !sim.SetTranscriptFile(transcript)) {
        std::cerr << "scanner-sim: cannot create " << transcript << '\n';
        return kExitUsage;
    }
    std::string error;
    const bool started = link == Link::Udp   ? sim.StartUdp(udp, error)
                         : link == Link::Pty ? sim.StartPseudoTerminal(error)
                                             : sim.StartDevice(device, error);
    if (!started) {
        std::cerr << "scanner-sim: " << error << '\n';
        return kExitUsage;
    }
    // Printed even with --quiet, because with --pty the user needs this path to connect the panel.
    if (link != Link::Udp) {
        std::fprintf(stdout, "panel device: %s\n", sim.PanelDevice().c_str());
        std::fflush(stdout);
    }

    CSimScript interpreter(sim, std::cout, std::cerr);
    // Continue also stands for a run without --script, which goes straight on to the wait or to
    // standard input.
    SimScriptStatus status = SimScriptStatus::Continue;
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "scanner-sim: cannot read " << script << '\n';
            return kExitUsage;
        }
        status = interpreter.RunStream(in, script, true);
    }
    bool failed = status == SimScriptStatus::Failed;
    // A quit or a failure in the script skips this stage, but the simulator is still stopped and
    // the violations are still reported.
    if (status != SimScriptStatus::Quit && !failed) {
        if (stay) {
            int taken = 0;
            // A SIGINT or SIGTERM that came while the script ran is still pending, because it is
            // blocked, so the wait then returns at once.
            sigwait(&signals, &taken);
        } else {
            // Typed commands: a wrong line is reported and the next one runs.
            status = interpreter.RunStream(std::cin, "stdin", !::isatty(STDIN_FILENO));
            // Input that is not typed at a terminal runs with the same flag as --script; a Failed
            // status from either leads to exit code 1.
            failed = status == SimScriptStatus::Failed;
        }
    }
    sim.Stop();

    const auto violations = sim.Violations();
    if (!violations.empty())
        std::cerr << "scanner-sim: " << violations.size() << " violation(s) of the protocol or the discipline\n";
    // A failed script outranks violations: with both, the exit code is 1 and not 3, and the
    // violations show only in the messages on stderr.
    if (failed)
        return kExitScriptFailed;
    return violations.empty() ? kExitOk : kExitViolations;
}
