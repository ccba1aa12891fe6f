/*
 * Runs CScanLink with its own threads against real endpoints, while the test body plays the
 * scanner through a loopback UDP socket or a pseudo-terminal. A frame written by the test is
 * parsed on the link's side, looked up in a command table and passed to a handler, which leaves an
 * entry in a SyncRecorder; answers and follow-up requests come back to the peer. Since two threads
 * are at work, a test first receives a frame that can only come after the event in question, or
 * calls WaitFor, and only then compares the recorded entries.
 */
#include "foundation/link/CScanLink.h"

#include "LinkPeers.h"
#include "support/FakeClock.h"
#include "support/LoopbackBlock.h"
#include "support/TempRoot.h"
#include "platform/sys/ThreadPriority.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace linktest;

namespace {

std::string Frame(std::string_view text) { return '\n' + std::string(text) + '\r'; }

// Handlers are plain functions without captures, so the recorder reaches them through the
// handlerHost pointer of the setup. A test whose traffic runs these handlers must put a
// SyncRecorder there.
SyncRecorder& Rec(ILinkHandlerHost* host) { return *HandlerHostAs<SyncRecorder>(host); }

HandlerResult OnStatus(const ScanCall& call)
{
    // The entry is made before the result is returned, hence before the answer goes out. A test
    // that has received "pstatus:0" can read Entries() without waiting.
    Rec(call.host).Add("PSTATUS=" + std::string(call.message.Field(1)));
    return HandlerResult::Success();
}

HandlerResult OnCount(const ScanCall& call)
{
    // The entry is the only trace of this call: the PCOUNT row carries kScanNeverAnswered, so the
    // refusal below sends nothing to the scanner.
    Rec(call.host).Add("PCOUNT");
    return HandlerResult::Refuse(AnswerCode::NotReady);
}

// One entry of a chained listing; an empty name ends it.
HandlerResult OnHwcText(const ScanCall& call)
{
    // Fields count from 1: in "hwctext:0,1,5,0,1,9,{4}Lamp" field 1 is the result, field 2 the
    // entry number and field 7 the name.
    Rec(call.host).Add("hwctext=" + std::string(call.message.Field(2)));
    if (call.message.FieldLength(7) == 0) {
        return HandlerResult::Success();
    }
    // Entry 1 writes "HWCTEXT:2" into the link's buffer, and n is 9, the length without the
    // terminator. The returned text becomes the next request.
    const int n = std::snprintf(call.buffer.data(), call.buffer.size(), "HWCTEXT:%d", call.message.FieldNumber(2) + 1);
    return HandlerResult::Text(static_cast<std::size_t>(n));
}

HandlerResult OnAnyAnswer(const ScanCall& call)
{
    Rec(call.host).Add(std::string(call.message.Name()));
    return HandlerResult::Success();
}

void OnTimeout(const ScanFailure& failure) { Rec(failure.host).Add("timeout:" + std::string(failure.requestText)); }

// A row pairs the scanner's or panel's upper-case request with its lower-case answer, each with a
// field pattern ("#" a number, "T" a text) and an optional handler. Then come the error callback,
// the times for the busy warning and for giving up, and the flags. SLOW warns at 20 and has until
// 60000, so it shows the indicator alone; QUIET has 50 for both, so it shows the time-out alone.
const ScanCommand kRows[] = {
    {"HOLD", "", nullptr, "hold", "#", nullptr, OnTimeout, 400, 400, 0},
    {"HWCTEXT", "#", nullptr, "hwctext", "######T", OnHwcText, nullptr, 100, 1000, 0},
    {"PCOUNT", "##", OnCount, "pcount", "#", nullptr, nullptr, 100, 1000, kScanNeverAnswered},
    {"PSTATUS", "#", OnStatus, "pstatus", "#", nullptr, nullptr, 100, 1000, 0},
    {"QUIET", "", nullptr, "quiet", "#", nullptr, OnTimeout, 50, 50, 0},
    {"SBUTTON", "#", nullptr, "sbutton", "#", nullptr, DefaultScanErrorCallback, 100, 5000, 0},
    {"SLOW", "", nullptr, "slow", "#", nullptr, nullptr, 20, 60000, 0},
};
const ScanCommandTable kTable{kRows, NameMatch::Exact};

// Decides whether CScanLink::Send uses the UDP or the serial link. The setup holds only a pointer
// to it, so it is declared before the link in each test.
struct FixedMode : ILinkMode {
    LinkMode mode;
    explicit FixedMode(LinkMode m) : mode(m) {}
    LinkMode CurrentLinkMode() const override { return mode; }
};

// 127.<block>.<n>.<host>: the addresses of this test process's loopback block (see
// testsupport::LoopbackBlock), so that runs in other build folders keep off them.
std::string Address(int n, int host)
{
    return "127." + std::to_string(testsupport::LoopbackBlock(100, 155)) + "." + std::to_string(n) + "." +
           std::to_string(host);
}

// A panel link pair on Address(n, 1):5100 talking to a scanner peer on Address(n, 2):5100.
class LinkPair {
public:
    LinkPair(int n, LinkMode mode)
        : m_panel(Address(n, 1)),
          m_scanner(Address(n, 2)),
          m_mode(mode),
          m_link(Setup()),
          m_peer(m_scanner.c_str(), m_panel.c_str())
    {
        // The peer already has its socket from the initialiser list, so the variable matters only
        // to the link's Open. UDP is opened even when the mode is Serial.
        ScopedBind bind(m_panel.c_str());
        m_opened = m_link.Udp().Open(m_scanner, 5100);
    }
    // A constructor cannot use gtest's ASSERT macros, so a failed open is kept here and each test
    // asserts it first.
    bool Ready() const { return m_opened && m_peer.Opened(); }

    CScanLink& Link() { return m_link; }
    UdpPeer& Peer() { return m_peer; }
    SyncRecorder& Handlers() { return m_handlers; }
    SyncBusy& Busy() { return m_busy; }
    const std::string& Panel() const { return m_panel; }

    // Every datagram before the panel's answer to a final unknown request "SENTINEL"; it holds
    // everything that the link sent before, in order, since the link handles datagrams in order.
    std::vector<std::string> DrainUntilSentinel()
    {
        // The name is in no row of kTable, so it draws "sentinel:501" and runs no handler. Once
        // that answer is here, the handler entries for earlier datagrams are complete as well.
        m_peer.Send(Frame("SENTINEL"));
        std::vector<std::string> got;
        while (auto datagram = m_peer.Receive()) {
            if (*datagram == Frame("sentinel:501")) {
                return got;
            }
            got.push_back(*datagram);
        }
        // Reached when Receive runs out of time. ASSERT would need a void function, so the failure
        // is added and the datagrams so far are returned.
        ADD_FAILURE() << "no answer to the final request";
        return got;
    }

private:
    ScanLinkSetup Setup()
    {
        ScanLinkSetup setup;
        setup.link.table = &kTable;
        setup.link.busy = &m_busy;
        setup.link.log = &m_log;
        setup.link.handlerHost = &m_handlers;
        setup.mode = &m_mode;
        return setup;
    }

    std::string m_panel;
    std::string m_scanner;
    FixedMode m_mode;
    SyncRecorder m_handlers;
    SyncBusy m_busy;
    SyncLog m_log;
    // Declared after the mode, the recorders and the log whose addresses Setup passes on. It is
    // therefore destroyed before them, and those pointers stay valid for its whole life.
    CScanLink m_link;
    UdpPeer m_peer;
    bool m_opened = false;
};

TEST(LinkUdpConcurrent, AnswersTheScannerWhileItsOwnRequestWaits)
{
    LinkPair pair(1, LinkMode::Udp);
    ASSERT_TRUE(pair.Ready());
    ASSERT_TRUE(pair.Link().Send("SBUTTON:1"));
    // Accepted, but only queued: SBUTTON:1 is still waiting for its answer.
    ASSERT_TRUE(pair.Link().Send("SBUTTON:2"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("SBUTTON:1"));
    pair.Peer().Send(Frame("PSTATUS:2"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("pstatus:0"));
    // The scanner's answer ends the request; only then does the next one go out.
    pair.Peer().Send(Frame("sbutton:0"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("SBUTTON:2"));
    pair.Peer().Send(Frame("sbutton:0"));
    EXPECT_EQ(pair.Handlers().Entries(), std::vector<std::string>{"PSTATUS=2"});
}

TEST(LinkUdpConcurrent, AnswersUnknownAndBadRequestsAndFramesAcrossDatagrams)
{
    LinkPair pair(2, LinkMode::Udp);
    ASSERT_TRUE(pair.Ready());
    // In order: an unknown name (501), two values that do not fit "#" (502 each), a request
    // without an answer, two frames in one datagram, and one frame split over two datagrams. That
    // makes six answers.
    for (const char* datagram : {"\nNOSUCH:1\r", "\nPSTATUS:idle\r", "\nPSTATUS:2x\r", "\nPCOUNT:1,2\r",
                                 "\nPSTATUS:1\r\nPSTATUS:3\r", "\nPSTA", "TUS:2\r"}) {
        pair.Peer().Send(datagram);
    }
    EXPECT_EQ(pair.DrainUntilSentinel(),
              (std::vector<std::string>{Frame("nosuch:501"), Frame("pstatus:502"), Frame("pstatus:502"),
                                        Frame("pstatus:0"), Frame("pstatus:0"), Frame("pstatus:0")}));
    // Requests refused with 501 or 502 do not reach a handler, while PCOUNT does although it is
    // not answered.
    EXPECT_EQ(pair.Handlers().Entries(), (std::vector<std::string>{"PCOUNT", "PSTATUS=1", "PSTATUS=3", "PSTATUS=2"}));
}

TEST(LinkUdpConcurrent, IgnoresStrangersAndOverlongDatagrams)
{
    LinkPair pair(3, LinkMode::Udp);
    ASSERT_TRUE(pair.Ready());
    UdpPeer stranger(Address(3, 3).c_str(), pair.Panel().c_str());
    ASSERT_TRUE(stranger.Opened());
    stranger.Send(Frame("PSTATUS:1"));
    // The datagram starts with a valid frame of 11 bytes but is 1511 bytes long. It is dropped
    // whole, so not even its first frame is handled.
    pair.Peer().Send(Frame("PSTATUS:2") + std::string(1500, 'x'));
    EXPECT_EQ(pair.DrainUntilSentinel(), std::vector<std::string>{});
    EXPECT_EQ(pair.Handlers().Entries(), std::vector<std::string>{});
    EXPECT_FALSE(stranger.Receive(0).has_value());
}

TEST(LinkUdpConcurrent, FollowUpGoesOutOnTheLinkThatReceivedTheAnswer)
{
    LinkPair pair(4, LinkMode::Serial);  // Send would use the serial link, which is closed
    ASSERT_TRUE(pair.Ready());
    // Queue on the UDP link bypasses the mode, which Send would follow.
    ASSERT_TRUE(pair.Link().Udp().Queue("HWCTEXT:1"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("HWCTEXT:1"));
    pair.Peer().Send(Frame("hwctext:0,1,5,0,1,9,{4}Lamp"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("HWCTEXT:2"));
    pair.Peer().Send(Frame("hwctext:0,2,0,0,0,0,{0}"));
    EXPECT_EQ(pair.DrainUntilSentinel(), std::vector<std::string>{});
    // A follow-up routed by the mode would be left in this ring, as no serial port is open to send
    // it.
    EXPECT_TRUE(pair.Link().Serial().Engine().Ring().IsEmpty());
    EXPECT_EQ(pair.Handlers().Entries(), (std::vector<std::string>{"hwctext=1", "hwctext=2"}));
}

TEST(LinkUdpConcurrent, WarningsAndTimeoutsFireWithoutTraffic)
{
    LinkPair pair(5, LinkMode::Udp);
    ASSERT_TRUE(pair.Ready());
    ASSERT_TRUE(pair.Link().Send("QUIET"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("QUIET"));
    ASSERT_TRUE(pair.Handlers().WaitFor(1));
    EXPECT_EQ(pair.Handlers().Entries(), std::vector<std::string>{"timeout:QUIET"});

    ASSERT_TRUE(pair.Link().Send("SLOW"));
    EXPECT_EQ(pair.Peer().Receive(), Frame("SLOW"));
    ASSERT_TRUE(pair.Busy().posts.WaitFor(1));
    pair.Peer().Send(Frame("slow:0"));
    ASSERT_TRUE(pair.Busy().posts.WaitFor(2));
    // Both posts belong to SLOW: QUIET reached its time-out without switching the indicator on.
    EXPECT_EQ(pair.Busy().posts.Entries(), (std::vector<std::string>{"on", "off"}));
}

// The Updater's build: its own table looked up without regard to case, the smaller parser
// buffer, no indicator, binary frames queued with their exact length, and the traffic log.
TEST(LinkUdpConcurrent, UpdaterLinkLogsItsTraffic)
{
    static const ScanCommand rows[] = {
        {"FBLOCK", "#T", nullptr, "fblock", "#", OnAnyAnswer, nullptr, 100, 1000, 0},
        {"FVERSION", "", nullptr, "fversion", "#TTT", OnAnyAnswer, nullptr, 100, 1000, 0},
    };
    const ScanCommandTable table{rows, NameMatch::IgnoreCase};
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    FakeClock clock(0, platform::LocalTime{2024, 5, 3, 7, 12, 34, 56, 789});
    SyncRecorder handlers;
    ScanLinkSetup setup;
    setup.link.table = &table;
    setup.link.textCapacity = CScanMessage::UpdaterTextCapacity;
    setup.link.handlerHost = &handlers;
    setup.flavor = ThreadFlavor::Updater;
    CScanLink link(setup);
    // No mode object is in this setup, so the link is told its mode directly.
    link.SetLinkMode(LinkMode::Udp);
    EXPECT_FALSE(link.Udp().SetTrafficLog(u"\\NoSuchFolder\\UDP.log", &clock));
    ASSERT_TRUE(root.MakeFolder(u"\\Festplatte"));
    ASSERT_TRUE(link.Udp().SetTrafficLog(u"\\Festplatte\\UDP.log", &clock));
    EXPECT_EQ(root.ReadFile(u"\\Festplatte\\UDP.log"), std::string());

    UdpPeer peer(Address(6, 2).c_str(), Address(6, 1).c_str());
    ASSERT_TRUE(peer.Opened());
    {
        ScopedBind bind(Address(6, 1).c_str());
        ASSERT_TRUE(link.Udp().Open(Address(6, 2), 5100));
    }
    EXPECT_EQ(link.Udp().Priority(), platform::THREAD_PRIORITY_NORMAL);  // the Updater keeps the default
    // The explicit length keeps the zero byte, at which the text would otherwise end: 12
    // characters and 4 binary bytes make 16.
    const std::string block("FBLOCK:0,{4}\0\x01\x02\x7F", 16);
    ASSERT_TRUE(link.Send(block));
    EXPECT_EQ(peer.Receive(), "\n" + block + "\r");
    peer.Send(Frame("fBLOCK:0"));  // answer names are looked up in any case
    ASSERT_TRUE(handlers.WaitFor(1));
    link.Close();
    // Sent and received frames are logged alike. Each entry starts with CR LF and the clock's
    // time, milliseconds padded to four digits; bytes below 0x20 appear as hex in angle brackets,
    // but 0x7F is written as it is.
    EXPECT_EQ(root.ReadFile(u"\\Festplatte\\UDP.log"), "\r\n12:34:56:0789 <0A>FBLOCK:0,{4}<00><01><02>\x7F<0D>"
                                                       "\r\n12:34:56:0789 <0A>fBLOCK:0<0D>");
}

TEST(LinkSerialConcurrent, TalksOverThePort)
{
    PseudoTerminal terminal(41);
    ASSERT_TRUE(terminal.Opened());
    SyncRecorder handlers;
    FixedMode mode(LinkMode::Serial);
    ScanLinkSetup setup;
    setup.link.table = &kTable;
    setup.link.handlerHost = &handlers;
    setup.mode = &mode;
    CScanLink link(setup);
    // Needs the terminal to exist already, since its constructor sets the variable that names port
    // 41.
    ASSERT_TRUE(link.Serial().Open(41));
    EXPECT_EQ(link.Serial().Priority(), 2);
    ASSERT_TRUE(link.Send("SBUTTON:1"));
    EXPECT_EQ(terminal.ReceiveFrame(), Frame("SBUTTON:1"));
    terminal.Send("\nPSTA");
    // Completes the split frame and brings two more in the same write; only the first two of the
    // three are answered.
    terminal.Send("TUS:2\r\nPSTATUS:x\r\nPCOUNT:1,2\r");
    EXPECT_EQ(terminal.ReceiveFrame(), Frame("pstatus:0"));
    EXPECT_EQ(terminal.ReceiveFrame(), Frame("pstatus:502"));
    ASSERT_TRUE(link.Send("SBUTTON:2"));
    terminal.Send(Frame("sbutton:0"));
    EXPECT_EQ(terminal.ReceiveFrame(), Frame("SBUTTON:2"));
    // PCOUNT came before "sbutton:0" in the stream, so the arrival of SBUTTON:2 shows that it has
    // been handled.
    EXPECT_EQ(handlers.Entries(), (std::vector<std::string>{"PSTATUS=2", "PCOUNT"}));
}

// CPU time of all threads of the process together, so the link thread's share is included. 1 s and
// 500000000 ns give 1500.
double ProcessCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A device that goes away leaves a port that polls readable and reads nothing; the link must
// not spin on it, and its requests still end by their time-outs.
TEST(LinkSerialConcurrent, PortWhoseDeviceWentAwayIsNotSpunOn)
{
    PseudoTerminal terminal(42);
    ASSERT_TRUE(terminal.Opened());
    SyncRecorder handlers;
    FixedMode mode(LinkMode::Serial);
    ScanLinkSetup setup;
    setup.link.table = &kTable;
    setup.link.handlerHost = &handlers;
    setup.mode = &mode;
    CScanLink link(setup);
    ASSERT_TRUE(link.Serial().Open(42));
    terminal.HangUp();
    const double cpuBefore = ProcessCpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    // HOLD waits 400 before its time-out, long enough to tell a spinning thread from a sleeping
    // one: over 400 ms of wall time the limit below is 200 ms of CPU time.
    ASSERT_TRUE(link.Send("HOLD"));
    ASSERT_TRUE(handlers.WaitFor(1));
    EXPECT_EQ(handlers.Entries(), std::vector<std::string>{"timeout:HOLD"});
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    // A spinning thread uses about all of the time it waits; a waiting one next to nothing.
    EXPECT_LT(ProcessCpuMs() - cpuBefore, wallMs / 2);
}

TEST(LinkSerialConcurrent, MissingPortStillQueuesUntilTheRingIsFull)
{
    ::unsetenv("BRINDLEWICK_COM49");
    FixedMode mode(LinkMode::Serial);
    ScanLinkSetup setup;
    setup.mode = &mode;
    CScanLink link(setup);
    EXPECT_FALSE(link.Serial().Open(49));
    EXPECT_EQ(link.Serial().OpenResult(), platform::SerialOpen::NotConfigured);
    // With no thread to empty the ring, 63 requests fit and the next one is refused.
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(link.Send("SBUTTON:1")) << i;
    }
    EXPECT_FALSE(link.Send("SBUTTON:1"));
    EXPECT_EQ(link.Serial().State(), ThreadState::New);  // no thread, nothing transmitted

    // Once failed, the link stays closed even when the port appears.
    PseudoTerminal terminal(49);
    ASSERT_TRUE(terminal.Opened());
    EXPECT_FALSE(link.Serial().Open(49));
    // None of the 63 queued requests reaches the port that has now appeared.
    EXPECT_FALSE(terminal.ReceiveFrame(0).has_value());
}

}  // namespace
