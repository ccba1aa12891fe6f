/*
 * Exercises UDP sockets and the IPv4 text helpers with real datagrams on loopback addresses. Open
 * takes its local address from the environment variable BRINDLEWICK_UDP_BIND, while OpenOn is
 * handed one directly. Each socket test passes its own `n` to Local, which keeps the fixed port
 * 5100 free for it. A test that expects a datagram first waits on the receiver's waitable and then
 * calls ReceiveFrom, which does not wait.
 */
#include "platform/io/CUdpSocket.h"

#include "support/LoopbackBlock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Each test binds its own 127.x.y.z addresses, so port 5100 never clashes between tests.
class ScopedBind {
public:
    // setenv copies the text, so the address may come from a temporary string that is gone by the
    // next statement.
    explicit ScopedBind(const char* address)
    {
        if (address)
            ::setenv("BRINDLEWICK_UDP_BIND", address, 1);
        else
            ::unsetenv("BRINDLEWICK_UDP_BIND");
    }
    ~ScopedBind() { ::unsetenv("BRINDLEWICK_UDP_BIND"); }
};

// Text that does not parse gives a default address and no error, so callers pass well-formed
// addresses only.
Ipv4Address Address(const char* text) { return ParseIpv4(text).value_or(Ipv4Address{}); }

// 127.<block>.<n>.<host> in this process's loopback block, which no other test process uses.
std::string Local(int n, int host)
{
    return "127." + std::to_string(testsupport::LoopbackBlock(100, 155)) + "." + std::to_string(n) + "." +
           std::to_string(host);
}

// The result is a view into `text`, which must stay alive and unchanged while the span is in use.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Ipv4AddressTest, ParseAndFormat)
{
    // Only four full decimal parts from 0 to 255 are accepted. The shorthand "127.1", which some
    // system parsers take, is refused, and so is a blank at either end.
    struct Case {
        const char* text;
        bool valid;
    } const cases[] = {
        {"127.0.0.2", true},    {"0.0.0.0", true},     {"255.255.255.255", true}, {"127.1", false},
        {"127.0.0.256", false}, {" 127.0.0.1", false}, {"127.0.0.1 ", false},     {"", false},
        {"localhost", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseIpv4(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (parsed) {
            EXPECT_EQ(FormatIpv4(*parsed), c.text);
        }
    }
    // The length of 11 covers the nine characters of the address, a NUL and an "x". A parser that
    // stopped at the NUL would wrongly accept it.
    EXPECT_FALSE(ParseIpv4(std::string_view("127.0.0.1\0x", 11)).has_value());
    EXPECT_EQ(ResolveHostIpv4("127.0.0.9"), ParseIpv4("127.0.0.9"));
    EXPECT_FALSE(ResolveHostIpv4("").has_value());
}

TEST(UdpSocketTest, DatagramsCarryTheSenderAndPort)
{
    const std::string panelAddress = Local(1, 1);
    const std::string scannerAddress = Local(1, 2);
    CUdpSocket panel;
    CUdpSocket scanner;
    {
        // The setting matters only while Open runs; the socket keeps its address after the scope
        // ends.
        ScopedBind bind(panelAddress.c_str());
        ASSERT_EQ(panel.Open(5100), UdpOpen::Opened);
    }
    {
        ScopedBind bind(Local(1, 9).c_str());  // an explicit address wins over the setting
        ASSERT_EQ(scanner.OpenOn(Address(scannerAddress.c_str()), 5100), UdpOpen::Opened);
    }
    EXPECT_EQ(panel.LocalPort(), 5100);

    std::uint8_t buffer[1024];
    EXPECT_EQ(panel.ReceiveFrom(buffer).status, UdpReceive::None);
    EXPECT_EQ(WaitForOne(panel.Waitable(), 0), WaitStatus::TimedOut);

    // Two frames of 11 and 12 bytes go out as one datagram and must arrive as one receive of 23
    // bytes, since UDP keeps message boundaries.
    const std::string frames = "\nPSTATUS:2\r\nPCOUNT:1,2\r";
    ASSERT_EQ(scanner.SendTo(Address(panelAddress.c_str()), 5100, Bytes(frames)), static_cast<int>(frames.size()));
    ASSERT_EQ(WaitForOne(panel.Waitable(), 5000), WaitStatus::Signalled);
    const UdpReceived got = panel.ReceiveFrom(buffer);
    ASSERT_EQ(got.status, UdpReceive::Datagram);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), got.size), frames);
    // Had the setting won over the explicit address, the sender would end in .9 here and not in
    // .2.
    EXPECT_EQ(got.from, Address(scannerAddress.c_str()));
    EXPECT_EQ(got.fromPort, 5100);

    const std::string answer = "\npstatus:0\r";
    // The answer goes to the address and port reported by the receive, which is how a reply finds
    // its sender.
    ASSERT_EQ(panel.SendTo(got.from, got.fromPort, Bytes(answer)), static_cast<int>(answer.size()));
    ASSERT_EQ(WaitForOne(scanner.Waitable(), 5000), WaitStatus::Signalled);
    const UdpReceived back = scanner.ReceiveFrom(buffer);
    ASSERT_EQ(back.status, UdpReceive::Datagram);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), back.size), answer);
}

TEST(UdpSocketTest, DatagramLongerThanTheBufferIsDroppedWhole)
{
    const std::string receiverAddress = Local(2, 1);
    ScopedBind bind(receiverAddress.c_str());
    CUdpSocket receiver;
    CUdpSocket sender;
    ASSERT_EQ(receiver.Open(5100), UdpOpen::Opened);
    // Port 0 lets the system choose a free port. The sender binds to the same address as the
    // receiver, so it could not have 5100 as well.
    ASSERT_EQ(sender.Open(0), UdpOpen::Opened);
    const Ipv4Address to = Address(receiverAddress.c_str());

    // The buffer below holds 1024 bytes: 1024 just fits and 1025 is one too many. The last case, a
    // single byte, shows that receiving goes on normally after two dropped datagrams.
    struct Case {
        std::size_t length;
        UdpReceive expected;
    } const cases[] = {{1024, UdpReceive::Datagram},
                       {1025, UdpReceive::TooLong},
                       {4000, UdpReceive::TooLong},
                       {1, UdpReceive::Datagram}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string payload(c.length, 'x');
        ASSERT_EQ(sender.SendTo(to, 5100, Bytes(payload)), static_cast<int>(c.length));
        ASSERT_EQ(WaitForOne(receiver.Waitable(), 5000), WaitStatus::Signalled);
        std::vector<std::uint8_t> buffer(1024);
        const UdpReceived got = receiver.ReceiveFrom(buffer);
        EXPECT_EQ(got.status, c.expected);
        // A dropped datagram reports size 0, yet its sender's port is still filled in.
        EXPECT_EQ(got.size, c.expected == UdpReceive::Datagram ? c.length : 0u);
        EXPECT_EQ(got.fromPort, sender.LocalPort());
        // Nothing of a dropped datagram is left behind for the next receive.
        EXPECT_EQ(receiver.ReceiveFrom(buffer).status, UdpReceive::None);
    }
}

TEST(UdpSocketTest, OpenFailures)
{
    const std::string taken = Local(3, 1);
    const std::string other = Local(3, 2);
    // Stays open through the whole table, so that the first case finds its address and port in
    // use.
    CUdpSocket holder;
    {
        ScopedBind bind(taken.c_str());
        ASSERT_EQ(holder.Open(5100), UdpOpen::Opened);
    }
    struct Case {
        const char* name;
        const char* bind;
        std::uint16_t port;
        UdpOpen expected;
    } const cases[] = {
        {"address and port taken", taken.c_str(), 5100, UdpOpen::BindFailed},
        {"not a dotted address", "scanner", 5100, UdpOpen::BadBindAddress},
        {"shorthand address", "127.1", 5100, UdpOpen::BadBindAddress},
        {"same port, other address", other.c_str(), 5100, UdpOpen::Opened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedBind bind(c.bind);
        CUdpSocket socket;
        EXPECT_EQ(socket.Open(c.port), c.expected);
        EXPECT_EQ(socket.IsOpen(), c.expected == UdpOpen::Opened);
    }
    // A socket that was never opened reports failure from each call and has port 0.
    CUdpSocket closed;
    std::uint8_t byte = 0;
    EXPECT_EQ(closed.SendTo(Address(taken.c_str()), 5100, {&byte, 1}), -1);
    EXPECT_EQ(closed.ReceiveFrom({&byte, 1}).status, UdpReceive::Failed);
    EXPECT_EQ(closed.LocalPort(), 0);
}

}  // namespace
