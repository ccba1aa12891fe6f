/*
 * Opens serial ports on pseudo-terminals, so that opening, line settings, transfer and exclusive
 * use are checked without hardware. The device for port number n is taken from the environment
 * variable BRINDLEWICK_COM followed by n, which a test must set before it calls Open with that
 * number. Bytes then pass between the port on the terminal side and the test on the controlling
 * side. The tests use different port numbers, 41 to 45, so their variables stay apart.
 */
#include "platform/io/CSerialPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// A pseudo-terminal pair: the port opens the terminal side, the test plays the device's peer on
// the controlling side.
class PseudoTerminal {
public:
    // openpty fills in both descriptors and the terminal's path. If it fails the path stays empty,
    // which a test can check before it opens a port. The controlling side is non-blocking, so a
    // read with nothing to fetch returns instead of stalling the test.
    PseudoTerminal()
    {
        char name[256] = {};
        if (::openpty(&m_peer, &m_terminal, name, nullptr, nullptr) == 0)
            m_path = name;
        ::fcntl(m_peer, F_SETFL, ::fcntl(m_peer, F_GETFL) | O_NONBLOCK);
    }
    // The terminal side stays open here for the object's whole life, beside the port's own
    // descriptor. Closing the port therefore does not hang up the controlling side.
    ~PseudoTerminal()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        if (m_terminal >= 0)
            ::close(m_terminal);
    }
    const std::string& Path() const { return m_path; }
    int Peer() const { return m_peer; }
    int Terminal() const { return m_terminal; }

    // Gathers input until at least `count` bytes are there. Each round waits up to 5 seconds, and
    // a time-out or read error ends the loop, so lost bytes give a short string and a failed
    // comparison, not a hang. One read takes up to 256 bytes, so the result can also be longer
    // than `count`.
    std::string ReadPeer(std::size_t count)
    {
        std::string text;
        while (text.size() < count) {
            pollfd fd{m_peer, POLLIN, 0};
            if (::poll(&fd, 1, 5000) != 1)
                break;
            char buffer[256];
            const ssize_t n = ::read(m_peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int m_peer = -1;
    int m_terminal = -1;
    std::string m_path;
};

// Sets an environment variable for one scope; a null value removes it instead. Only the pointer to
// the name is kept, so the name must outlive the object, as a string literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() { ::unsetenv(m_name); }

private:
    const char* m_name;
};

TEST(SerialPortTest, OpenFailuresAreToldApart)
{
    const std::filesystem::path plainFile =
        std::filesystem::temp_directory_path() / ("bw-serial-plain-" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, so the text is written and
    // the file closed before a port tries to open it.
    std::ofstream(plainFile) << "not a terminal";
    struct Case {
        const char* name;
        const char* device;
        SerialOpen expected;
    } const cases[] = {
        {"unset", nullptr, SerialOpen::NotConfigured},
        {"empty", "", SerialOpen::NotConfigured},
        {"missing device", "/dev/bw-no-such-serial-device", SerialOpen::Missing},
        {"plain file", plainFile.c_str(), SerialOpen::NotSerial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env("BRINDLEWICK_COM41", c.device);
        CSerialPort port;
        EXPECT_EQ(port.Open(41), c.expected);
        EXPECT_FALSE(port.IsOpen());
        std::uint8_t byte = 0;
        // After a failed Open, Read reports -1, which differs from the 0 of an open port with no
        // input.
        EXPECT_EQ(port.Read({&byte, 1}), -1);
        EXPECT_FALSE(port.Write({&byte, 1}));
    }
    std::filesystem::remove(plainFile);
}

TEST(SerialPortTest, SettingsAreRaw115200EightDataBitsTwoStopBits)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.Path().empty());
    // Start from cooked settings with flow control, so that every bit the port must clear is set.
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.Terminal(), &before), 0);
    before.c_iflag |= IXON | IXOFF | ICRNL;
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_cflag |= PARENB | CRTSCTS;
    ::cfsetspeed(&before, B9600);
    // Settings belong to the terminal, not to one descriptor. What is set here is what the port
    // finds, and what the port sets can be read back through the same descriptor below.
    ASSERT_EQ(::tcsetattr(pty.Terminal(), TCSANOW, &before), 0);

    ScopedEnv env("BRINDLEWICK_COM42", pty.Path().c_str());
    CSerialPort port;
    ASSERT_EQ(port.Open(42), SerialOpen::Opened);

    termios after{};
    ASSERT_EQ(::tcgetattr(pty.Terminal(), &after), 0);
    EXPECT_EQ(::cfgetispeed(&after), static_cast<speed_t>(B115200));
    EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B115200));
    // The character size is a field of several bits, so it is masked and compared as a whole and
    // not listed in the table of single bits.
    EXPECT_EQ(after.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    struct Bit {
        const char* name;
        tcflag_t flags;
        tcflag_t bit;
        bool set;
    } const bits[] = {
        {"CSTOPB", after.c_cflag, CSTOPB, true},    {"PARENB", after.c_cflag, PARENB, false},
        {"CRTSCTS", after.c_cflag, CRTSCTS, false}, {"CLOCAL", after.c_cflag, CLOCAL, true},
        {"CREAD", after.c_cflag, CREAD, true},      {"IXON", after.c_iflag, IXON, false},
        {"IXOFF", after.c_iflag, IXOFF, false},     {"ICRNL", after.c_iflag, ICRNL, false},
        {"ICANON", after.c_lflag, ICANON, false},   {"ECHO", after.c_lflag, ECHO, false},
        {"ISIG", after.c_lflag, ISIG, false},       {"OPOST", after.c_oflag, OPOST, false},
    };
    for (const auto& b : bits)
        EXPECT_EQ((b.flags & b.bit) != 0, b.set) << b.name;
    // With both values 0 a read returns at once with whatever is there, even nothing.
    EXPECT_EQ(after.c_cc[VMIN], 0);
    EXPECT_EQ(after.c_cc[VTIME], 0);
}

TEST(SerialPortTest, BytesTravelBothWaysAndReadsNeverBlock)
{
    PseudoTerminal pty;
    ScopedEnv env("BRINDLEWICK_COM43", pty.Path().c_str());
    CSerialPort port;
    ASSERT_EQ(port.Open(43), SerialOpen::Opened);

    std::uint8_t buffer[64];
    EXPECT_EQ(port.Read(buffer), 0);
    EXPECT_EQ(WaitForOne(port.Waitable(), 0), WaitStatus::TimedOut);

    // Raw mode: CR and LF of the line protocol pass unchanged in both directions.
    const std::string fromPeer = "\nPSTATUS:2\r";
    ASSERT_EQ(::write(pty.Peer(), fromPeer.data(), fromPeer.size()), static_cast<ssize_t>(fromPeer.size()));
    EXPECT_EQ(WaitForOne(port.Waitable(), 5000), WaitStatus::Signalled);
    std::string received;
    // The 11 bytes take 11 rounds. A lost byte ends the loop through the time-out and shows up as
    // a mismatch below.
    while (received.size() < fromPeer.size() && WaitForOne(port.Waitable(), 5000) == WaitStatus::Signalled) {
        const int n = port.Read({buffer, 1});  // byte by byte, as the link reads
        ASSERT_GE(n, 0);
        received.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(received, fromPeer);
    EXPECT_EQ(port.Read(buffer), 0);

    const std::string toPeer = "\npstatus:0\r";
    EXPECT_TRUE(port.Write({reinterpret_cast<const std::uint8_t*>(toPeer.data()), toPeer.size()}));
    // Output processing would turn the leading LF into CR LF, and echo would put the peer's
    // earlier line in front. Either would make this comparison fail.
    EXPECT_EQ(pty.ReadPeer(toPeer.size()), toPeer);
}

TEST(SerialPortTest, SecondOpenOfTheSameDeviceIsBusyUntilClosed)
{
    PseudoTerminal pty;
    ScopedEnv first("BRINDLEWICK_COM44", pty.Path().c_str());
    // Both numbers lead to the same device, so Busy has to come from the device being in use and
    // not from the port number.
    ScopedEnv second("BRINDLEWICK_COM45", pty.Path().c_str());
    CSerialPort a;
    CSerialPort b;
    ASSERT_EQ(a.Open(44), SerialOpen::Opened);
    EXPECT_EQ(b.Open(45), SerialOpen::Busy);
    a.Close();
    // The same object can try again after a failed Open.
    EXPECT_EQ(b.Open(45), SerialOpen::Opened);
}

}  // namespace
