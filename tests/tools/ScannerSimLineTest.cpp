// The simulator on a pseudo-terminal, opened by the panel's serial port of platform/io.

#include "ScannerSimPeers.h"

#include "platform/io/CSerialPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <string>

using namespace simtest;

namespace {

// Reads from the port until `frames` complete frames (CR-terminated) are in, or the time-out.
std::string ReadFrames(platform::CSerialPort& port, int frames)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (std::count(got.begin(), got.end(), '\r') < frames && std::chrono::steady_clock::now() < deadline) {
        if (platform::WaitForOne(port.Waitable(), 50) != platform::WaitStatus::Signalled)
            continue;
        std::uint8_t buffer[512];
        const int n = port.Read(buffer);
        if (n > 0)
            got.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    return got;
}

void Write(platform::CSerialPort& port, std::string_view bytes)
{
    ASSERT_TRUE(port.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
}

}  // namespace

TEST(ScannerSimLine, TalksOverAPseudoTerminalThatThePanelOpens)
{
    CScannerSim sim;
    std::string error;
    ASSERT_TRUE(sim.StartPseudoTerminal(error)) << error;
    ASSERT_FALSE(sim.PanelDevice().empty());
    ::setenv("BRINDLEWICK_COM41", sim.PanelDevice().c_str(), 1);
    platform::CSerialPort port;
    ASSERT_EQ(port.Open(41), platform::SerialOpen::Opened);
    ::unsetenv("BRINDLEWICK_COM41");

    // A request split over two writes, then two in one write.
    Write(port, "\nRSC");
    Write(port, "NSTA\r");
    EXPECT_EQ(ReadFrames(port, 1), Frame("rscnsta:0,1"));
    Write(port, "\nRMOTVER\r\nRSTAINF\r");
    EXPECT_EQ(ReadFrames(port, 2), Frame("rmotver:0,2") + Frame("rstainf:0,1"));

    // The scanner's own request, and the panel's answer to it.
    ASSERT_TRUE(sim.Send("PSTATUS:2"));
    EXPECT_EQ(ReadFrames(port, 1), Frame("PSTATUS:2"));

    // On a line, dropping counts frames.
    sim.DropEvery(2, SimDropDirection::Incoming);
    Write(port, "\nRSTYP\r\nRSTYP\r\nRSTYP\r");
    EXPECT_EQ(ReadFrames(port, 2), Frame("rstyp:0,0") + Frame("rstyp:0,0"));
    EXPECT_TRUE(TranscriptHas(sim, SimDirection::FromPanel, "RSTYP", true));

    // The panel closes and opens its port again: the pair lives on.
    port.Close();
    ::setenv("BRINDLEWICK_COM41", sim.PanelDevice().c_str(), 1);
    ASSERT_EQ(port.Open(41), platform::SerialOpen::Opened);
    ::unsetenv("BRINDLEWICK_COM41");
    sim.DropEvery(0);
    Write(port, "\nRSTAINF\r");
    EXPECT_EQ(ReadFrames(port, 1), Frame("rstainf:0,1"));
}

TEST(ScannerSimLine, RefusesADeviceThatIsNoTerminal)
{
    CScannerSim sim;
    std::string error;
    EXPECT_FALSE(sim.StartDevice("/dev/null", error));
    EXPECT_NE(error.find("no terminal"), std::string::npos) << error;
    EXPECT_FALSE(sim.StartDevice("/nonexistent/tty", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}
