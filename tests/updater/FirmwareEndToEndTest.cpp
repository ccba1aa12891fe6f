// The real Updater flashes the scanner's firmware from a stick script, headless, once over each
// link, with its real pauses (the scanner's restart takes 15 s on the serial line, 40 s on UDP).

#include "updater/FirmwareImage.h"

#include "support/ProgramInstall.h"
#include "support/LoopbackBlock.h"
#include "support/TempRoot.h"
#include "tools/fwgen/FirmwareGen.h"
#include "tools/scanner-sim/CScannerSim.h"

#include "platform/sys/CProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FirmwareEndToEnd : public TempRootTest {
protected:
    // Each test its own loopback pair 127.<block>.<n>.1 (the Updater) and .2 (the simulator), as
    // the Updater opens both links whichever one the scanner is on.
    void Prepare(int n)
    {
        const std::string prefix =
            "127." + std::to_string(testsupport::LoopbackBlock(200, 50)) + "." + std::to_string(n) + ".";
        m_panel = prefix + "1";
        m_scanner = prefix + "2";
        ::setenv("BRINDLEWICK_DISPLAY", "headless", 1);
        ::setenv("BRINDLEWICK_UDP_BIND", m_panel.c_str(), 1);
        ASSERT_TRUE(InstallUpdater());
        // Points the Updater at the simulator's address. It is written before the program starts,
        // as are the script and the environment.
        ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + m_scanner + "\r\n"));
        // The option "-f" flashes without asking, as there is nobody to answer a question in a
        // headless run.
        ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte\\Updates\\update.txt",
                                    "Source=firmware.bin\r\nCommandLine=-f\r\nRun UpdateScanner\r\n"
                                    "Run Break\r\n"));
    }
    void TearDown() override
    {
        // The serial variable is set by one test only; unsetting a variable that does not exist
        // does no harm.
        m_sim.Stop();
        for (const char* name : {"BRINDLEWICK_DISPLAY", "BRINDLEWICK_UDP_BIND", "BRINDLEWICK_COM1"})
            ::unsetenv(name);
    }
    void RunUpdater()
    {
        auto updater = platform::CProcess::Start(u"\\Windows\\Updater.exe", u"");
        ASSERT_TRUE(updater);
        // 100 s leaves room for the transfer on top of the longer restart pause of 40 s. The
        // simulator's records are read after the program has ended, so they are complete.
        ASSERT_EQ(updater.value.WaitForExit(100'000), platform::WaitStatus::Signalled);
    }
    std::size_t Resets() const
    {
        std::size_t n = 0;
        // The condition adds 1 for each reset request and 0 for any other frame.
        for (const SimPanelFrame& f : m_sim.PanelFrames())
            n += f.frame.IsRequest() && f.frame.Name() == "FRESET";
        return n;
    }
    void ExpectBlocks(const fwgen::Image& image, std::size_t first, std::size_t last)
    {
        const std::map<std::int32_t, std::string> blocks = m_sim.FirmwareBlocks();
        // The range includes both ends, so 30208 to 30209 means 2 blocks. Comparing the count also
        // catches a block sent outside the range.
        ASSERT_EQ(blocks.size(), last - first + 1);
        // Block numbers count from the start of the image, 128 bytes each, even when only a part
        // is sent: block 30208 begins at byte 3866624.
        for (std::size_t b = first; b <= last; ++b)
            ASSERT_EQ(blocks.at(static_cast<std::int32_t>(b)),
                      std::string(reinterpret_cast<const char*>(image.data() + b * 128), 128));
    }

    CScannerSim m_sim;
    std::string m_panel;
    std::string m_scanner;
};

TEST_F(FirmwareEndToEnd, TheUpdaterFlashesOverTheSerialLine)
{
    // An ASSERT inside Prepare leaves only Prepare; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(Prepare(41));
    std::string error;
    // The device name exists only once the simulator runs, so the variable is set after this call.
    ASSERT_TRUE(m_sim.StartPseudoTerminal(error)) << error;
    ::setenv("BRINDLEWICK_COM1", m_sim.PanelDevice().c_str(), 1);
    const fwgen::Image image = fwgen::SerialImage({"NEW", "SIMSCAN", "0200"}, 21);
    ASSERT_TRUE(fwgen::WriteRaw(m_root.HostPathOf(u"\\Festplatte\\Updates\\firmware.bin"), image));
    RunUpdater();
    // The serial line gets the whole image, from the first block to the last.
    ExpectBlocks(image, 0, firmware::kSerialBlocks - 1);
    EXPECT_EQ(Resets(), 1u);
    EXPECT_TRUE(m_sim.Violations().empty());
}

TEST_F(FirmwareEndToEnd, TheUpdaterFlashesOverUdp)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(40));
    std::string error;
    ASSERT_TRUE(m_sim.StartUdp({.bind = m_scanner, .peer = m_panel}, error)) << error;
    fwgen::UdpIdentity identity;
    identity.vendor = "SIMCTL";
    identity.product = "SIMSCAN";
    identity.versions[0] = {2, 0, 0};  // the scanner reports 0.0.0 for every component
    const fwgen::Image image = fwgen::UdpImage(identity, 22);
    ASSERT_TRUE(fwgen::WriteRaw(m_root.HostPathOf(u"\\Festplatte\\Updates\\firmware.bin"), image));
    RunUpdater();
    // Only component 0 differs from what the scanner reports, so just the two blocks of the
    // version region are sent.
    ExpectBlocks(image, 30208, 30209);
    EXPECT_EQ(Resets(), 1u);
    EXPECT_TRUE(m_sim.Violations().empty());
}

}  // namespace
