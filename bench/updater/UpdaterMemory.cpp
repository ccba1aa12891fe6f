// The peak resident memory (the kernel's high-water mark, VmHWM) of the real Updater, headless,
// running a stick script: one that runs no command but the Break that ends every script (so no
// main program is started), one that flashes the UDP image (3,866,880 bytes, every component
// different, "-f") from a ".tavo" against the simulator, and one that installs a 64 MiB display
// package. The aims: the flash at most 5 MiB above the first (one copy of the image) and under
// 32 MiB in all; the package at most 2 MiB above it (its entries are streamed). The flash
// includes the scanner's restart pause of 40 s, so it runs once.

#include "updater/FirmwareImage.h"

#include "support/ArchiveWriter.h"
#include "support/LoopbackBlock.h"
#include "support/ProgramInstall.h"
#include "support/TempRoot.h"
#include "tools/fwgen/FirmwareGen.h"
#include "tools/scanner-sim/CScannerSim.h"

#include "platform/sys/CProcess.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Address(int host)
{
    return "127." + std::to_string(testsupport::LoopbackBlock(200, 50)) + ".91." + std::to_string(host);
}

// The high-water mark of a running process's resident memory in KiB ("VmHWM" of its status),
// 0 when it cannot be read (the process ended meanwhile).
long HighWaterMark(std::uint32_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Sends this process's standard output and error to nowhere while it lives (the headless
// Updater, which inherits them, writes every report there).
class QuietOutput {
public:
    QuietOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            m_saved[stream] = ::dup(stream);
            if (nowhere >= 0)
                (void)::dup2(nowhere, stream);
        }
        if (nowhere >= 0)
            ::close(nowhere);
    }
    ~QuietOutput()
    {
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            if (m_saved[stream] >= 0) {
                (void)::dup2(m_saved[stream], stream);
                ::close(m_saved[stream]);
            }
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int m_saved[3] = {-1, -1, -1};
};

// Runs the installed Updater to its end and gives its peak resident memory in KiB, read from
// its status every 2 ms while it runs (the mark only grows, so the last reading is the peak up
// to a few milliseconds before its end; the wait status of the child cannot be used, as the
// spawn's shared start-up counts the parent's peak there). 0 when it did not start, did not end
// within the bound or failed.
long PeakOfUpdaterRun()
{
    const QuietOutput quiet;
    auto updater = platform::CProcess::Start(u"\\Windows\\Updater.exe", u"");
    if (!updater)
        return 0;
    long peak = 0;
    for (int waited = 0; updater.value.WaitForExit(2) != platform::WaitStatus::Signalled; waited += 2) {
        peak = std::max(peak, HighWaterMark(updater.value.Id()));
        if (waited > 120'000) {
            (void)updater.value.Terminate();
            return 0;
        }
    }
    return updater.value.ExitCode() == 0 ? peak : 0;
}

// A root with the Updater installed, headless, and the stick script.
class UpdaterRun {
public:
    explicit UpdaterRun(const std::string& script)
    {
        ::setenv("BRINDLEWICK_DISPLAY", "headless", 1);
        m_ready = InstallUpdater() && m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt", script + "Run Break\r\n");
    }
    ~UpdaterRun() { ::unsetenv("BRINDLEWICK_DISPLAY"); }
    UpdaterRun(const UpdaterRun&) = delete;
    UpdaterRun& operator=(const UpdaterRun&) = delete;

    bool Ready() const { return m_ready; }
    const TempRoot& Root() const { return m_root; }

    void Measure(benchmark::State& state)
    {
        long peak = 0;
        bool failed = false;
        for (auto _ : state) {
            const long run = PeakOfUpdaterRun();
            failed = failed || run == 0;
            peak = std::max(peak, run);
        }
        if (failed)
            state.SkipWithError("the Updater did not run to its end");
        state.counters["VmHWM_MiB"] = double(peak) / 1024.0;
    }

private:
    TempRoot m_root;
    bool m_ready = false;
};

void BM_UpdaterRunsNoCommand(benchmark::State& state)
{
    UpdaterRun run("");
    if (!run.Ready()) {
        state.SkipWithError("cannot prepare the root");
        return;
    }
    run.Measure(state);
}
BENCHMARK(BM_UpdaterRunsNoCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UpdaterFlashesTheUdpImageFromATavo(benchmark::State& state)
{
    ::setenv("BRINDLEWICK_UDP_BIND", Address(1).c_str(), 1);
    UpdaterRun run("Source=firmware.tavo\r\nCommandLine=-f\r\nRun UpdateScanner\r\n");
    CScannerSim sim;
    std::string error;
    fwgen::UdpIdentity identity;
    identity.vendor = "SIMCTL";
    identity.product = "SIMSCAN";
    for (std::uint32_t c = 0; c < firmware::kComponentCount; ++c)
        identity.versions[c] = {9, c, 1};  // the simulator reports 0.0.0
    const bool ready = run.Ready() && sim.StartUdp({.bind = Address(2), .peer = Address(1)}, error) &&
                       run.Root().MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + Address(2) + "\r\n") &&
                       fwgen::WriteTavo(run.Root().HostPathOf(u"\\Festplatte\\Updates\\firmware.tavo"),
                                        {fwgen::UdpImage(identity, 31)});
    if (!ready) {
        state.SkipWithError(error.empty() ? "cannot prepare the root" : error.c_str());
        ::unsetenv("BRINDLEWICK_UDP_BIND");
        return;
    }
    run.Measure(state);
    if (sim.FirmwareBlocks().size() != firmware::kUdpBlocks)
        state.SkipWithError("not every block was sent");
    state.counters["blocks"] = double(sim.FirmwareBlocks().size());
    ::unsetenv("BRINDLEWICK_UDP_BIND");
}
BENCHMARK(BM_UpdaterFlashesTheUdpImageFromATavo)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Eight entries of 8 MiB each, compressed; their bytes come from a simple generator, so they
// hardly compress and the package is about 64 MiB.
std::vector<testsupport::ArchiveMember> DisplayPackage()
{
    std::vector<testsupport::ArchiveMember> members;
    std::uint32_t value = 12345;
    for (int n = 0; n < 8; ++n) {
        std::string data(8u << 20, '\0');
        for (char& byte : data) {
            value = value * 1664525u + 1013904223u;
            byte = static_cast<char>(value >> 24);
        }
        members.push_back({"Part" + std::to_string(n) + ".bin", std::move(data), 8});
    }
    return members;
}

void BM_UpdaterInstallsA64MiBDisplayPackage(benchmark::State& state)
{
    UpdaterRun run("Source=display.upd\r\nDestination=\\Temp\\Display\r\nRun UpdateDisplay\r\n");
    if (!run.Ready() ||
        !testsupport::WriteArchive(run.Root().HostPathOf(u"\\Festplatte\\Updates\\display.upd"), DisplayPackage())) {
        state.SkipWithError("cannot prepare the root");
        return;
    }
    run.Measure(state);
    if (!run.Root().Exists(u"\\Temp\\Display\\Part7.bin"))
        state.SkipWithError("the package was not installed");
}
BENCHMARK(BM_UpdaterInstallsA64MiBDisplayPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
