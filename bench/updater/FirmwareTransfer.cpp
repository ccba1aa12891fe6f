// A UDP firmware transfer with every component different (all 30,210 blocks, from "FSTART"'s
// answer to the last block's), run by the real worker in the real window on the headless display
// against the simulator, next to a raw client that sends the same block frames to the same
// simulator one at a time, each after the answer to the one before, in the same run. The aim is
// the Updater within 1.5 times the raw client. The scanner's restart pauses are left out.

#include "updater/CUpdaterPage.h"
#include "updater/FirmwareImage.h"
#include "updater/FlashScannerFirmware.h"

#include "support/LoopbackBlock.h"
#include "support/TempRoot.h"
#include "tools/fwgen/FirmwareGen.h"
#include "tools/scanner-sim/CScannerSim.h"

#include "platform/display/CHeadlessDisplay.h"
#include "platform/io/CUdpSocket.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Builds a loopback address whose last octet is `host`. Each benchmark takes its own pair for
// client and simulator (1 and 2 with the window, 5 and 6 without it, 3 and 4 for the raw client),
// so no two of them share an address.
std::string Address(int host)
{
    return "127." + std::to_string(testsupport::LoopbackBlock(200, 50)) + ".90." + std::to_string(host);
}

fwgen::Image AllDifferentImage()
{
    fwgen::UdpIdentity identity;
    identity.vendor = "SIMCTL";
    identity.product = "SIMSCAN";
    // Component 3 gets 9.3.1, for example. As no version equals the simulator's, no component
    // counts as up to date and the whole image has to be sent.
    for (std::uint32_t c = 0; c < firmware::kComponentCount; ++c)
        identity.versions[c] = {9, c, 1};  // the simulator reports 0.0.0
    return fwgen::UdpImage(identity, 9);
}

// Folder, bind address and simulator are set up once and serve all three iterations. They have to
// stand before the loop, because the page gets the scanner's address and the script only through
// the files and the environment.
void BM_UpdaterUdpTransferInWindow(benchmark::State& state)
{
    TempRoot root;
    ::setenv("BRINDLEWICK_UDP_BIND", Address(1).c_str(), 1);
    CScannerSim sim;
    std::string error;
    if (!sim.StartUdp({.bind = Address(2), .peer = Address(1)}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    (void)root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + Address(2) + "\r\n");
    (void)root.MakeFile(u"\\Festplatte\\Updates\\update.txt",
                        "Source=fw.bin\r\nCommandLine=-f\r\nRun UpdateScanner\r\n");
    (void)fwgen::WriteRaw(root.HostPathOf(u"\\Festplatte\\Updates\\fw.bin"), AllDifferentImage());
    platform::CHeadlessDisplay display(platform::CHeadlessDisplay::Time::Real);
    platform::CUiSystem ui(display);
    for (auto _ : state) {
        CUpdaterCommandLineInfo settings;
        settings.baseOnly = 1;
        UpdaterPageSetup setup;
        // Zero as in the run without the window, so that the two differ by the window alone and
        // not by waiting.
        setup.worker.firmwareTimings.initializationStepMs = 0;
        setup.reportError = [](WStringView) {};
        // Settings and setup are built anew in each iteration because the setup is moved into the
        // page. Creating and destroying the page therefore counts in the measured time.
        CUpdaterPage page(settings, std::move(setup));
        if (!page.Create()) {
            state.SkipWithError("no window");
            break;
        }
        MSG msg;
        // Restarted() is asked before GetMessage, which would otherwise wait for a further message
        // after the page has finished. This loop is also what lets the window draw during the
        // transfer.
        while (!page.Restarted() && platform::GetMessage(msg))
            (void)platform::DispatchMessage(msg);
    }
    state.counters["blocks"] = double(sim.FirmwareBlocks().size());
    ::unsetenv("BRINDLEWICK_UDP_BIND");
}
// Wall-clock time is what matters here: much of a transfer is waiting for answers, which the CPU
// time of the benchmark's thread would not show.
BENCHMARK(BM_UpdaterUdpTransferInWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same operation without the window: the reports go nowhere. The difference to the first
// is the cost of the reports and the window's drawing.
class NullHost final : public IUpdateHost {
public:
    void PostStatus(WStringView) override {}
    void PostLine(WStringView) override {}
    void PostProgress(WStringView, int, int) override {}
    int AskQuestion(WStringView, WStringView, bool) override { return kAnswerNo; }
    // The one member that has to do real work: the flash waits for its objects through the host,
    // so a stub answer would falsify the run. Gives 1 when the item was signalled and 0 for every
    // other outcome, a timeout included.
    int WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item) override
    {
        return platform::WaitForOne(item, milliseconds) == platform::WaitStatus::Signalled ? 1 : 0;
    }
    bool IsStopRequested() const override { return false; }
};

// Calls the flash directly on the benchmark's thread. The request carries what the windowed run
// takes from its script and configuration file: folder, image name, "-f" and the scanner's
// address. It is filled once and reused by each iteration.
void BM_FlashWithoutWindow(benchmark::State& state)
{
    TempRoot root;
    ::setenv("BRINDLEWICK_UDP_BIND", Address(5).c_str(), 1);
    CScannerSim sim;
    std::string error;
    if (!sim.StartUdp({.bind = Address(6), .peer = Address(5)}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    (void)root.MakeFolder(u"\\Temp");
    (void)fwgen::WriteRaw(root.HostPathOf(u"\\Temp\\fw.bin"), AllDifferentImage());
    NullHost host;
    ScannerFlashRequest request;
    request.baseFolder = u"\\Temp\\";
    request.sourceList = u"fw.bin";
    request.options = u"-f";
    request.scannerHost = Address(6);
    request.timings.initializationStepMs = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FlashScannerFirmware(host, request));
    state.counters["blocks"] = double(sim.FirmwareBlocks().size());
    ::unsetenv("BRINDLEWICK_UDP_BIND");
}
BENCHMARK(BM_FlashWithoutWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The lower bound for the other two: one frame under way at a time, with no version check, script
// or report around it.
void BM_RawClientSameFrames(benchmark::State& state)
{
    CScannerSim sim;
    std::string error;
    if (!sim.StartUdp({.bind = Address(4), .peer = Address(3)}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::CUdpSocket socket;
    const auto bind = platform::ParseIpv4(Address(3));
    const auto peer = platform::ParseIpv4(Address(4));
    if (!bind || !peer || socket.OpenOn(*bind, 5100) != platform::UdpOpen::Opened) {
        state.SkipWithError("cannot bind");
        return;
    }
    // Built ahead of the loop, so generating the image is not timed; cutting it into block frames
    // is.
    const fwgen::Image image = AllDifferentImage();
    std::array<std::uint8_t, 2048> buffer{};
    // Sends one text framed by line feed and carriage return ("FSTART" becomes 8 bytes) and waits
    // for the answer. The send result is dropped, since a frame that did not go out shows as a
    // missing answer. Any datagram counts as the answer; its content is not examined.
    const auto exchange = [&](const std::string& text) {
        const std::string frame = "\n" + text + "\r";
        (void)socket.SendTo(*peer, 5100, std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
        // A wake-up that yields no datagram leads back to the wait, with a fresh limit of 2000 ms.
        // Only a wait that ends without a signal gives false.
        for (;;) {
            if (platform::WaitForOne(socket.Waitable(), 2000) != platform::WaitStatus::Signalled)
                return false;
            const platform::UdpReceived got = socket.ReceiveFrom(buffer);
            if (got.status == platform::UdpReceive::Datagram)
                return true;
        }
    };
    for (auto _ : state) {
        (void)exchange("FSTART");
        for (std::size_t block = 0; block < firmware::kUdpBlocks; ++block)
            if (!exchange(firmware::BlockFrame(image, block))) {
                state.SkipWithError("no answer");
                return;
            }
    }
    state.counters["blocks"] = double(sim.FirmwareBlocks().size());
}
BENCHMARK(BM_RawClientSameFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
