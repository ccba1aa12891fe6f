/*
 * Runs FlashScannerFirmware against simulated scanners, one on a pseudo terminal and one on
 * loopback UDP, and first checks the arithmetic of blocks and regions by itself. A test picks its
 * address pair, starts the scanners it needs, writes an image and calls Flash; the pair comes
 * first because the later steps build their addresses from it. The outcome is read from three
 * sides: the result, the events of the recording host, and the requests and blocks the simulator
 * took in. Environment variables carry the device and the bind address, so they are cleared after
 * each test.
 */
#include "updater/FlashScannerFirmware.h"
#include "updater/FirmwareImage.h"

#include "UpdaterFakes.h"
#include "support/LoopbackBlock.h"
#include "support/TempRoot.h"
#include "tools/fwgen/FirmwareGen.h"
#include "tools/scanner-sim/CScannerSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using updatertest::RecordingHost;

// Each test's own loopback pair: the panel on 127.<block>.<n>.1, the simulator on .2, the block
// chosen by the process so that another worktree's run of the same tests binds elsewhere.
std::string Prefix(int n)
{
    return "127." + std::to_string(testsupport::LoopbackBlock(200, 50)) + "." + std::to_string(n) + ".";
}
std::string PanelAddress(int n) { return Prefix(n) + "1"; }
std::string SimAddress(int n) { return Prefix(n) + "2"; }

// Every component gets a version of its own, component 5 for example 1.5.7, so a mix-up between
// components shows.
fwgen::UdpIdentity UdpIdentity()
{
    fwgen::UdpIdentity identity;
    identity.vendor = "SIMCTL";
    identity.product = "SIMSCAN";
    for (std::uint32_t c = 0; c < firmware::kComponentCount; ++c)
        identity.versions[c] = {1, c, 7};
    return identity;
}

class FirmwareUpdateTest : public TempRootTest {
protected:
    void TearDown() override
    {
        // Both simulators are stopped whichever of them the test started.
        m_serialSim.Stop();
        m_udpSim.Stop();
        ::unsetenv("BRINDLEWICK_COM1");
        ::unsetenv("BRINDLEWICK_UDP_BIND");
    }

    // The panel's UDP link binds to the pair's panel address, whichever link the scanner is on.
    void UsePair(int n)
    {
        // Has to run before StartUdpScanner and Flash, which both take their addresses from this
        // number.
        m_pair = n;
        ::setenv("BRINDLEWICK_UDP_BIND", PanelAddress(n).c_str(), 1);
    }
    void StartSerialScanner()
    {
        std::string error;
        // The variable follows the start because the device name is known only then. In a test
        // that never calls this, the Updater finds no serial device.
        ASSERT_TRUE(m_serialSim.StartPseudoTerminal(error)) << error;
        ::setenv("BRINDLEWICK_COM1", m_serialSim.PanelDevice().c_str(), 1);
    }
    void StartUdpScanner(const fwgen::UdpIdentity& identity)
    {
        std::string error;
        ASSERT_TRUE(m_udpSim.StartUdp({.bind = SimAddress(m_pair), .peer = PanelAddress(m_pair)}, error)) << error;
        // Gives the simulator the versions of the identity, so that an image built from the same
        // identity counts as unchanged. Tests that want a difference alter their identity after
        // this call, or a copy of it.
        m_udpSim.Configure([&](SimScannerModel& m) {
            for (std::size_t c = 0; c < firmware::kComponentCount; ++c)
                for (std::size_t k = 0; k < 3; ++k)
                    m.componentVersions[c][k] = static_cast<std::int32_t>(identity.versions[c][k]);
        });
    }
    void WriteImage(const char16_t* panelPath, const fwgen::Image& image)
    {
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp\\Fw"));
        ASSERT_TRUE(fwgen::WriteRaw(m_root.HostPathOf(panelPath), image));
    }
    bool Flash(WStringView source, WStringView options = {})
    {
        ScannerFlashRequest request;
        // Names in the source list without a folder are looked up here.
        request.baseFolder = u"\\Temp\\Fw\\";
        request.sourceList = WString(source);
        request.options = WString(options);
        request.scannerHost = SimAddress(m_pair);
        // Short timings remove the waiting but not the steps: the restart still reports all its
        // 150 or 400 progress steps.
        request.timings.statusPollMs = 1;
        request.timings.initializationStepMs = 0;
        return FlashScannerFirmware(m_host, request);
    }

    static std::vector<std::string> RequestNames(const CScannerSim& sim)
    {
        // Keeps the order of arrival, so the last name shows how a run ended. Requests of earlier
        // Flash calls in the same test stay included.
        std::vector<std::string> names;
        for (const SimPanelFrame& f : sim.PanelFrames())
            if (f.frame.IsRequest())
                names.emplace_back(f.frame.Name());
        return names;
    }
    static std::size_t Count(const std::vector<std::string>& names, std::string_view name)
    {
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }
    // Whether the simulator holds exactly the blocks [first, last] of the image.
    static void ExpectBlocks(const CScannerSim& sim, const fwgen::Image& image,
                             const std::vector<std::pair<std::size_t, std::size_t>>& ranges)
    {
        const std::map<std::int32_t, std::string> blocks = sim.FirmwareBlocks();
        std::size_t expected = 0;
        for (const auto& [first, last] : ranges) {
            // Both ends belong to the range: {30208, 30209} adds 2.
            expected += last - first + 1;
            for (std::size_t b = first; b <= last; ++b) {
                const auto it = blocks.find(static_cast<std::int32_t>(b));
                ASSERT_NE(it, blocks.end()) << "block " << b;
                // The block number is also the place in the image, so the expected bytes start at
                // the number times 128.
                ASSERT_EQ(it->second, std::string(reinterpret_cast<const char*>(image.data() + b * 128), 128))
                    << "block " << b;
            }
        }
        // Catches blocks outside the ranges. A block sent twice does not disturb the count, since
        // the map holds one entry per number.
        EXPECT_EQ(blocks.size(), expected);
        // The message is evaluated only if the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(sim.Violations().empty()) << sim.Violations().front();
    }

    RecordingHost m_host;
    CScannerSim m_serialSim;
    CScannerSim m_udpSim;
    int m_pair = 1;
};

TEST(FirmwareImage, BlockFramesCarryTheirNumberTheBytesAndTheCheckSumLowByteFirst)
{
    std::vector<std::uint8_t> image(256, 0xFF);
    image[128] = 0;  // block 1: one zero byte, 127 of 0xFF
    const std::string frame = firmware::BlockFrame(image, 0);
    // The number in braces counts the bytes behind it: 128 of data and 2 of check sum. With the 14
    // characters of text the frame has 144 bytes.
    ASSERT_EQ(frame.size(), std::string("FBLOCK:0,{130}").size() + 130);
    EXPECT_EQ(frame.substr(0, 14), "FBLOCK:0,{130}");
    // 1 + 128 * 255 = 32641 = 0x7F81
    EXPECT_EQ(static_cast<std::uint8_t>(frame[frame.size() - 2]), 0x81);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[frame.size() - 1]), 0x7F);
    // The sum starts at 1, not at 0: with one zero byte and 127 of 255 it is 32386.
    EXPECT_EQ(firmware::BlockCheckSum(std::span(image).subspan(128, 128)), 1 + 127 * 255);
    EXPECT_EQ(firmware::BlockFrame(image, 1).substr(0, 14), "FBLOCK:1,{130}");
}

TEST(FirmwareImage, GeneratedImagesPassTheRegionCheckAndAllZeroOrAllOnesDoNot)
{
    const fwgen::Image image = fwgen::UdpImage(UdpIdentity());
    // Each region carries its own check, so damage can be placed in one region while the others
    // still add up.
    for (const firmware::Region& region : firmware::kUdpRegions)
        EXPECT_EQ(firmware::RegionWordSum(image, region), firmware::kImageCheckConstant);
    EXPECT_EQ(firmware::ComponentVersion(image, 5), (std::array<std::uint32_t, 3>{1, 5, 7}));
    // A file filled with a single byte value must fail in every region, so that blank data is not
    // taken for firmware.
    for (const std::uint8_t fill : {0x00, 0xFF}) {
        const fwgen::Image flat(firmware::kUdpImageSize, fill);
        for (const firmware::Region& region : firmware::kUdpRegions)
            EXPECT_NE(firmware::RegionWordSum(flat, region), firmware::kImageCheckConstant);
    }
}

TEST_F(FirmwareUpdateTest, WithoutAScannerOnEitherLinkBothFailuresAreShown)
{
    UsePair(1);  // no serial device configured: the serial probe costs no time
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Flash(u"image.bin"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    // The order is that of the probes, serial before UDP, and the closing line comes once both
    // have failed.
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"Command [RS232] 'FVERSION' failed (1).",
                                                        "Command [  UDP] 'FVERSION' failed (1).",
                                                        "Firmware Scanner: Connection could not be established."}));
}

TEST_F(FirmwareUpdateTest, OptionsOtherThanFAndQAreRefused)
{
    UsePair(2);
    // A word without a dash or slash is passed over, "-f" is accepted and "/x" is refused. No line
    // about a failed FVERSION appears, so the options are checked before a scanner is looked for.
    EXPECT_FALSE(Flash(u"image.bin", u"plain -f /x"));
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"UpdateScanner Error: Unknown parameter: x"}));
}

TEST_F(FirmwareUpdateTest, SerialIsAskedFirstAndAnEqualIdentitySendsNothingUnlessQAsks)
{
    UsePair(3);
    StartSerialScanner();
    StartUdpScanner(UdpIdentity());
    // Blanks behind the scanner's texts do not count.
    m_serialSim.Configure([](SimScannerModel& m) {
        m.firmwareVendor = "VEND  ";
        m.firmwareVersion = "0200";
    });
    WriteImage(u"\\Temp\\Fw\\serial.bin", fwgen::SerialImage({"VEND", "SIMSCAN", "0200"}));
    EXPECT_TRUE(Flash(u"serial.bin"));
    // The identity request is all that is sent, and a scanner that answers on the serial line
    // keeps the UDP link from being asked at all.
    EXPECT_EQ(RequestNames(m_serialSim), (std::vector<std::string>{"FVERSION"}));
    EXPECT_TRUE(RequestNames(m_udpSim).empty());
    EXPECT_TRUE(m_host.warnings.empty());

    // Declining is not a failure: Flash still returns true, but no block may be sent.
    m_host.answer = kAnswerNo;
    EXPECT_TRUE(Flash(u"serial.bin", u"-q"));
    ASSERT_EQ(m_host.warnings.size(), 1u);
    // The file's texts stand beside those of the scanner, whose trailing blanks vanish in the
    // padding of the columns.
    EXPECT_EQ(m_host.events.back(), "question: Firmware Scanner: Update now? |          Firmware         File\n"
                                    "Vendor:  VEND             VEND             \n"
                                    "Product: SIMSCAN          SIMSCAN          \n"
                                    "Version: 0200             0200             ");
    EXPECT_EQ(Count(RequestNames(m_serialSim), "FSTART"), 0u);
}

TEST_F(FirmwareUpdateTest, SerialForceSendsEveryBlockPollsTheStatusAndRestarts)
{
    UsePair(4);
    StartSerialScanner();
    const fwgen::Image image = fwgen::SerialImage({"OTHER", "SIMSCAN", "0999"}, 7);
    WriteImage(u"\\Temp\\Fw\\serial.bin", image);
    EXPECT_TRUE(Flash(u"serial.bin", u"-f"));
    EXPECT_TRUE(m_host.warnings.empty());  // no question
    // 8192 blocks of 128 bytes are 1 MiB. The serial line sends all of them, with no choice by
    // component as on UDP.
    ExpectBlocks(m_serialSim, image, {{0, 8191}});
    const std::vector<std::string> names = RequestNames(m_serialSim);
    EXPECT_EQ(Count(names, "FSTATUS"), 3u);  // busy twice, then done
    // The restart is the last request, after the status has reported the end of programming.
    EXPECT_EQ(names.back(), "FRESET");
    EXPECT_TRUE(m_host.Lines().empty());
    EXPECT_EQ(m_host.events.back(), "progress: Firmware Scanner: Initialization ... 150/150");
}

TEST_F(FirmwareUpdateTest, AFailedProgrammingAbortsWithoutRestart)
{
    UsePair(5);
    StartSerialScanner();
    m_serialSim.Configure([](SimScannerModel& m) {
        // Without busy answers the first poll already returns the final state, and 3 is not a
        // success.
        m.programBusyPolls = 0;
        m.programFinalState = 3;
    });
    WriteImage(u"\\Temp\\Fw\\serial.bin", fwgen::SerialImage({"OTHER", "X", "1"}));
    EXPECT_FALSE(Flash(u"serial.bin", u"-f"));
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"Firmware Scanner: Program abort. [Status=3]"}));
    // A scanner whose programming failed must not be restarted.
    EXPECT_EQ(Count(RequestNames(m_serialSim), "FRESET"), 0u);
}

TEST_F(FirmwareUpdateTest, AnArchiveWithAWrongSizedFirstEntryGivesWayToTheRawFile)
{
    UsePair(6);
    const fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    fwgen::UdpIdentity older = identity;
    // The file's version is lower than the scanner's 1.0.7. It is still offered, since what counts
    // is a difference, not a higher number.
    older.versions[0] = {0, 9, 9};
    const fwgen::Image image = fwgen::UdpImage(older);
    ASSERT_TRUE(m_root.MakeFolder(u"\\Temp\\Fw"));
    // The first entry has the size of a serial image, which does not fit a scanner on UDP.
    ASSERT_TRUE(
        fwgen::WriteTavo(m_root.HostPathOf(u"\\Temp\\Fw\\pack.tavo"), {fwgen::SerialImage({"A", "B", "C"}), image}));
    WriteImage(u"\\Temp\\Fw\\raw.bin", image);
    m_host.answer = kAnswerYes;
    EXPECT_TRUE(Flash(u"pack.tavo , \\Temp\\Fw\\raw.bin"));
    // Only component 0 differs: the version region alone.
    ExpectBlocks(m_udpSim, image, {{30208, 30209}});
    // The wait after a restart has 400 steps on UDP against 150 on the serial line.
    EXPECT_EQ(m_host.events.back(), "progress: Firmware Scanner: Initialization ... 400/400");
    EXPECT_EQ(m_host.events[1], "question: Firmware Scanner: Update now? |          Firmware         File\n"
                                "Vendor:  SIMCTL           SIMCTL           \n"
                                "Product: SIMSCAN          SIMSCAN          \n"
                                "Version: 0100             0.9.9            ");
}

TEST_F(FirmwareUpdateTest, UdpRefusesWrongSizedCorruptAndUnchangedImagesWithoutSending)
{
    UsePair(7);
    const fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    WriteImage(u"\\Temp\\Fw\\serial.bin", fwgen::SerialImage({"A", "B", "C"}));
    fwgen::Image corrupt = fwgen::UdpImage(identity);
    // The offset divided by 128 gives block 28672, the first of region 3. Adding 1 changes the
    // region's sum even if the byte wraps round from 255 to 0.
    corrupt[0x380010] = static_cast<std::uint8_t>(corrupt[0x380010] + 1);  // region 3's sum off by one
    WriteImage(u"\\Temp\\Fw\\corrupt.bin", corrupt);
    WriteImage(u"\\Temp\\Fw\\same.bin", fwgen::UdpImage(identity));

    EXPECT_FALSE(Flash(u"serial.bin"));
    EXPECT_FALSE(Flash(u"corrupt.bin"));
    EXPECT_TRUE(Flash(u"same.bin"));
    // On UDP "-f" only drops the question. With no component different there is nothing to send,
    // unlike on the serial line, where it sends the whole image.
    EXPECT_TRUE(Flash(u"same.bin", u"-f"));
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"Firmware Scanner: Unknown Firmware",
                                                        "Firmware Scanner: Firmware corrupt: corrupt.bin"}));
    EXPECT_TRUE(m_host.warnings.empty());
    const std::vector<std::string> names = RequestNames(m_udpSim);
    EXPECT_EQ(Count(names, "FSTART") + Count(names, "FBLOCK") + Count(names, "FFLASH") + Count(names, "FRESET"), 0u);
    // The 18 come from the two runs with same.bin. The wrong-sized and the corrupt image are
    // therefore refused before any component version is asked for.
    EXPECT_EQ(Count(names, "XVERSION"), 18u);  // all nine components, twice
}

TEST_F(FirmwareUpdateTest, UdpSendsTheRegionsOfTheDifferingComponentsOnly)
{
    UsePair(8);
    const fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    fwgen::UdpIdentity newer = identity;
    newer.versions[5] = {1, 5, 8};
    const fwgen::Image image = fwgen::UdpImage(newer, 3);
    WriteImage(u"\\Temp\\Fw\\udp.bin", image);
    EXPECT_TRUE(Flash(u"udp.bin", u"-f"));
    // Component 5 went from 1.5.7 to 1.5.8, which brings in its own region of 4096 blocks. The two
    // blocks of the version region go along, as they hold the new number.
    ExpectBlocks(m_udpSim, image, {{24576, 28671}, {30208, 30209}});
    const std::vector<std::string> names = RequestNames(m_udpSim);
    // Unlike the serial line, UDP has no polling of the status before the restart.
    EXPECT_EQ(Count(names, "FSTATUS"), 0u);
    EXPECT_EQ(names.back(), "FRESET");
}

TEST_F(FirmwareUpdateTest, AThirdFailedTryAbortsWithoutRestart)
{
    UsePair(9);
    fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    // Changed after the simulator was started, so the scanner still reports 1.0.7 and the version
    // region has to be sent.
    identity.versions[0] = {2, 0, 0};
    WriteImage(u"\\Temp\\Fw\\udp.bin", fwgen::UdpImage(identity));
    m_udpSim.Misbehave("FFLASH", {SimMisbehaviourKind::Error, 599, 0});
    EXPECT_FALSE(Flash(u"udp.bin", u"-f"));
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>(3, "[     599] Command 'FFLASH' failed. Try again.")));
    const std::vector<std::string> names = RequestNames(m_udpSim);
    // Three tries in all, the first one included; then the run gives up and leaves out the
    // restart.
    EXPECT_EQ(Count(names, "FFLASH"), 3u);
    EXPECT_EQ(Count(names, "FRESET"), 0u);
}

TEST_F(FirmwareUpdateTest, ALateAnswerIsNotTakenForTheRetry)
{
    UsePair(10);
    fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    identity.versions[0] = {2, 0, 0};
    const fwgen::Image image = fwgen::UdpImage(identity);
    WriteImage(u"\\Temp\\Fw\\udp.bin", image);
    // The first block's answer comes after the link gave up on it, during the pause before the
    // retry; the retry's own answer is the one that counts.
    m_udpSim.Misbehave("FBLOCK", {SimMisbehaviourKind::Late, 1200, 1});
    EXPECT_TRUE(Flash(u"udp.bin", u"-f"));
    EXPECT_EQ(m_host.Lines(), (std::vector<std::string>{"[       1] Command 'FBLOCK:30208' failed. Try again."}));
    // Block 30208 is sent twice and 30209 once. If the late answer were taken for the retry's, the
    // answers would run one behind the requests from there on.
    EXPECT_EQ(Count(RequestNames(m_udpSim), "FBLOCK"), 3u);
    ExpectBlocks(m_udpSim, image, {{30208, 30209}});
}

TEST_F(FirmwareUpdateTest, ALateSerialAnswerDuringTheUdpProbeIsIgnored)
{
    UsePair(11);
    StartSerialScanner();
    m_serialSim.Configure([](SimScannerModel& m) { m.firmwareVendor = "SERIAL"; });
    // The answer comes after the serial link has given up, and the UDP answer below is delayed by
    // 700 ms to keep that probe open meanwhile. If the serial wait lasts 1000 ms, for example, the
    // UDP answer is due at 1700 ms and the stray one falls in at 1300 ms.
    m_serialSim.Misbehave("FVERSION", {SimMisbehaviourKind::Late, 1300, 0});
    const fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    // The two simulators carry different vendors, so the text of the question shows whose answer
    // was used.
    m_udpSim.Configure([](SimScannerModel& m) { m.firmwareVendor = "UDPSIDE"; });
    m_udpSim.Misbehave("FVERSION", {SimMisbehaviourKind::Late, 700, 0});
    WriteImage(u"\\Temp\\Fw\\udp.bin", fwgen::UdpImage(identity));
    m_host.answer = kAnswerNo;
    EXPECT_TRUE(Flash(u"udp.bin", u"-q"));
    ASSERT_EQ(m_host.warnings.size(), 1u);
    EXPECT_NE(m_host.events.back().find("Vendor:  UDPSIDE          SIMCTL"), std::string::npos) << m_host.events.back();
}

TEST_F(FirmwareUpdateTest, LostFramesOnTheSerialLineAreSentAgain)
{
    UsePair(12);
    StartSerialScanner();
    // With 8192 blocks to send, losing every 1000th frame is certain to hit the transfer several
    // times, on requests as well as answers.
    m_serialSim.DropEvery(1000, SimDropDirection::Both);
    const fwgen::Image image = fwgen::SerialImage({"OTHER", "SIMSCAN", "0999"}, 11);
    WriteImage(u"\\Temp\\Fw\\serial.bin", image);
    EXPECT_TRUE(Flash(u"serial.bin", u"-f"));
    ExpectBlocks(m_serialSim, image, {{0, 8191}});
    // A retry of a block must not start the whole sequence over, so one restart is all that may
    // appear.
    EXPECT_EQ(Count(RequestNames(m_serialSim), "FRESET"), 1u);
    EXPECT_FALSE(m_host.Lines().empty());  // each loss was retried with a line
}

TEST_F(FirmwareUpdateTest, LostDatagramsAreSentAgain)
{
    UsePair(13);
    fwgen::UdpIdentity identity = UdpIdentity();
    StartUdpScanner(identity);
    // Component 6 belongs to region 3, blocks 28672 to 29183, which makes 512; the version region
    // adds its 2.
    identity.versions[6] = {3, 0, 0};  // regions 3 and 6: 514 blocks
    const fwgen::Image image = fwgen::UdpImage(identity, 5);
    WriteImage(u"\\Temp\\Fw\\udp.bin", image);
    // Set after the image is written and before the run, so that the version requests are subject
    // to losses too, not just the blocks.
    m_udpSim.DropEvery(100, SimDropDirection::Both);
    EXPECT_TRUE(Flash(u"udp.bin", u"-f"));
    ExpectBlocks(m_udpSim, image, {{28672, 29183}, {30208, 30209}});
    EXPECT_EQ(Count(RequestNames(m_udpSim), "FRESET"), 1u);
}

}  // namespace
