/*
 * Runs the link engine without a real line or real time. A test queues requests, sets a fake
 * clock, calls Service, feeds received bytes, and then looks at what the recording transport, busy
 * indicator, log and handlers collected. A frame is LF, text, CR; an answer carries the name of
 * its request in lower case, in both directions. The panel's own requests wait in a ring and leave
 * from Service, with at most one awaiting its answer, while the scanner's requests are answered
 * inside HandleBytes.
 */
#include "foundation/link/CLinkEngine.h"

#include "LinkTestSupport.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace linktest;

namespace {

// A small table with handlers that record what they were given.
struct Recorder final : ILinkHandlerHost {
    std::vector<std::string> calls;
    HandlerResult requestResult = HandlerResult::Success();
    // Text that RecordAnswer hands back as the next request; empty means none.
    std::string followUp;
    std::vector<ScanErrorKind> errors;
    std::vector<std::string> errorTexts;
};

// Valid only while the engine's handlerHost option points at a Recorder, since the host pointer is
// cast back to that type.
Recorder& Rec(const ScanCall& call) { return *HandlerHostAs<Recorder>(call.host); }

HandlerResult RecordRequest(const ScanCall& call)
{
    Rec(call).calls.emplace_back(call.message.Name());
    return Rec(call).requestResult;
}

// For ECHO:42 the handler returns ECHO:0,42 and the engine sends echo:0,42, so lowering the name
// is not the handler's work.
HandlerResult EchoRequest(const ScanCall& call)
{
    // Writes the answer text itself: the name as received, ":0," and the data.
    const std::string text = std::string(call.message.Name()) + ":0," + std::string(call.message.Field(1));
    const std::size_t n = std::min(text.size(), call.buffer.size());
    std::memcpy(call.buffer.data(), text.data(), n);
    return HandlerResult::Text(n);
}

HandlerResult OverlongRequest(const ScanCall& call)
{
    std::memset(call.buffer.data(), 'a', call.buffer.size());
    return HandlerResult::FromRaw(5000);  // more than the buffer: only the buffer is sent
}

HandlerResult RecordAnswer(const ScanCall& call)
{
    Recorder& r = Rec(call);
    r.calls.emplace_back(std::string(call.message.Name()) + "=" + call.message.FieldText(2));
    if (r.followUp.empty()) {
        return HandlerResult::Success();
    }
    // The terminating zero must be copied too: the result below gives length 1, yet the whole text
    // is sent as the next request, so the length is not what bounds it.
    std::memcpy(call.buffer.data(), r.followUp.c_str(), r.followUp.size() + 1);
    return HandlerResult::Text(1);
}

// Notes the failure and passes it on, because DefaultScanErrorCallback is what puts a time-out
// into the log.
void RecordError(const ScanFailure& failure)
{
    Recorder& r = *HandlerHostAs<Recorder>(failure.host);
    r.errors.push_back(failure.kind);
    r.errorTexts.emplace_back(failure.requestText);
    DefaultScanErrorCallback(failure);
}

// Each row holds the request name, its field kinds and handler, then the same for the answer, the
// error callback, the indicator delay and the time-out in milliseconds, and flags. In the kinds, #
// is a number and T a counted text. Without a request handler the scanner gets a 501; without an
// error callback a time-out is not logged.
const ScanCommand kRows[] = {
    {"ECHO", "#", EchoRequest, "echo", "#", nullptr, nullptr, 100, 1000, 0},
    {"HWCTEXT", "#", nullptr, "hwctext", "##T", RecordAnswer, RecordError, 100, 1000, 0},
    {"LONG", "", OverlongRequest, "long", "#", nullptr, nullptr, 100, 1000, 0},
    {"PCOUNT", "##", RecordRequest, "pcount", "#", nullptr, nullptr, 100, 1000, kScanNeverAnswered},
    {"PSTATUS", "#", RecordRequest, "pstatus", "#", nullptr, nullptr, 100, 1000, 0},
    {"QUIET", "", nullptr, "quiet", "#", nullptr, nullptr, 100, 100, 0},
    {"SBUTTON", "#", nullptr, "sbutton", "#", nullptr, DefaultScanErrorCallback, 100, 5000, 0},
    {"SIGNAL", "", nullptr, "signal", "#", nullptr, nullptr, 100, 1000, kScanNeverAnswered},
};
const ScanCommandTable kTable{kRows, NameMatch::Exact};

class LinkEngine : public ::testing::Test {
protected:
    LinkEngine() : m_engine(Options(), m_transport) { m_engine.Begin(); }

    LinkOptions Options()
    {
        LinkOptions options;
        options.table = &kTable;
        options.busy = &m_busy;
        options.log = &m_log;
        options.clock = &m_clock;
        options.handlerHost = &m_rec;
        return options;
    }

    void Receive(std::string_view bytes)
    {
        m_engine.HandleBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    // The clock stands still between calls, so bytes passed to Receive are handled at the tick set
    // last.
    void At(std::uint32_t tick)
    {
        m_clock.SetTick(tick);
        m_engine.Service();
    }
    bool Awaiting() const { return m_engine.InFlight().State() == RequestState::Awaiting; }

    FakeClock m_clock;
    RecordingTransport m_transport;
    RecordingBusy m_busy;
    RecordingLog m_log;
    Recorder m_rec;
    // Must stay the last member: members are built in order of declaration and destroyed in
    // reverse, and the engine is given pointers to those above.
    CLinkEngine m_engine;
};

TEST(RequestQueue, HoldsSixtyThreeRequests)
{
    CRequestQueue ring;
    CScanRequest request;
    ASSERT_TRUE(request.Build("SBUTTON:1"));
    // Fills the ring. The refused push changes nothing, and one Pop makes room for exactly one
    // more.
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(ring.Push(request)) << i;
    }
    EXPECT_FALSE(ring.Push(request));
    EXPECT_EQ(ring.Count(), 63u);
    CScanRequest out;
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out.Frame(), Frame("SBUTTON:1"));
    EXPECT_EQ(out.State(), RequestState::Queued);
    EXPECT_TRUE(ring.Push(request));
    EXPECT_FALSE(ring.Push(request));
}

TEST(ScanRequest, BuildsFramesAndPrintableTexts)
{
    CScanRequest request;
    EXPECT_FALSE(request.Build(""));
    EXPECT_FALSE(request.Build(std::string(CScanRequest::MaxTextLength + 1, 'A')));
    EXPECT_TRUE(request.Build(std::string(CScanRequest::MaxTextLength, 'A')));

    // Bytes of a binary block are kept exactly, zero bytes included.
    const std::string block("FBLOCK:3,{4}\0\x01\r\xFF", 16);
    // The length 16 is given because the block holds a zero byte, where a plain literal would end:
    // 12 characters up to the closing brace plus 4 block bytes.
    ASSERT_TRUE(request.Build(block));
    EXPECT_EQ(request.Name(), "FBLOCK");
    EXPECT_EQ(request.Frame(), "\n" + block + "\r");
    EXPECT_EQ(request.PrintableText(), "FBLOCK:3,{4}____");
}

TEST_F(LinkEngine, BusyIndicatorShowsAfterTheWarningDelayAndEndsWithTheAnswer)
{
    ASSERT_TRUE(m_engine.Queue("SBUTTON:1"));
    At(1000);
    EXPECT_EQ(m_transport.Take(), std::vector<std::string>{Frame("SBUTTON:1")});
    EXPECT_EQ(m_engine.TimeToNextCheck(), 100);
    At(1099);
    EXPECT_TRUE(m_busy.posts.empty());
    At(1100);
    EXPECT_EQ(m_busy.posts, std::vector<int>{1});
    // 1100 + 4901 = 6001, the first tick more than 5000 ms after sending. The indicator appears
    // exactly at its delay, the time-out comes only once its limit is passed.
    EXPECT_EQ(m_engine.TimeToNextCheck(), 4901);
    At(1300);
    Receive(Frame("sbutton:0"));
    EXPECT_EQ(m_busy.posts, (std::vector<int>{1, 0}));
    EXPECT_FALSE(Awaiting());
    EXPECT_TRUE(m_log.timeouts.empty());
    EXPECT_EQ(m_engine.TimeToNextCheck(), -1);
}

TEST_F(LinkEngine, TimeoutEndsTheRequestLogsOnceAndLowersTheIndicator)
{
    ASSERT_TRUE(m_engine.Queue("SBUTTON:1"));
    At(0);
    At(100);
    At(5000);
    EXPECT_TRUE(Awaiting());
    At(5001);
    EXPECT_FALSE(Awaiting());
    EXPECT_EQ(m_busy.posts, (std::vector<int>{1, 0}));
    At(9000);
    EXPECT_EQ(m_log.timeouts, std::vector<std::string>{"SBUTTON:1"});
    // A late answer finds nothing to end and changes nothing.
    Receive(Frame("sbutton:0"));
    EXPECT_EQ(m_busy.posts, (std::vector<int>{1, 0}));
}

TEST_F(LinkEngine, RowsWithEqualDelaysShowNoIndicatorAndRowsWithoutCallbackLogNothing)
{
    ASSERT_TRUE(m_engine.Queue("QUIET"));
    At(50);
    // With both delays at 100 the next stop is already the time-out, 50 + 101 = 151, so there is
    // no stop for showing the indicator.
    EXPECT_EQ(m_engine.TimeToNextCheck(), 101);
    At(150);
    EXPECT_TRUE(Awaiting());
    At(151);
    EXPECT_FALSE(Awaiting());
    EXPECT_TRUE(m_busy.posts.empty());
    EXPECT_TRUE(m_log.timeouts.empty());
}

TEST_F(LinkEngine, WithoutIndicatorNothingIsPosted)
{
    RecordingTransport transport;
    LinkOptions options = Options();
    options.busy = nullptr;
    CLinkEngine engine(options, transport);
    engine.Begin();
    ASSERT_TRUE(engine.Queue("SBUTTON:1"));
    engine.Service();
    m_clock.SetTick(200);
    engine.Service();
    // The request does not count as having raised an indicator, so its end has none to lower. The
    // time-out is logged all the same.
    EXPECT_EQ(engine.InFlight().Busy(), BusyState::None);
    m_clock.SetTick(6000);
    engine.Service();
    EXPECT_TRUE(m_busy.posts.empty());
    EXPECT_EQ(m_log.timeouts, std::vector<std::string>{"SBUTTON:1"});
}

// The main program's own rows: "SBUTTON" (warning 100 ms, time-out 5000 ms) answered after
// 300 ms, "RINK" (100 / 100 ms, no error callback) never answered, and a foreign answer while
// "RSINFO" waits.
TEST(LinkEngineCatalogue, RowsOfTheMainTableDriveIndicatorAndLog)
{
    FakeClock clock(FakeClock::kNearWrap);
    RecordingTransport transport;
    RecordingBusy busy;
    RecordingLog log;
    // No table is set, so the engine falls back to the main program's rows.
    LinkOptions options;
    options.busy = &busy;
    options.log = &log;
    options.clock = &clock;
    CLinkEngine engine(options, transport);
    engine.Begin();
    auto receive = [&](std::string_view bytes) {
        engine.HandleBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };

    ASSERT_TRUE(engine.Queue("SBUTTON:1"));
    engine.Service();
    clock.Advance(100);
    engine.Service();
    EXPECT_EQ(busy.posts, std::vector<int>{1});
    clock.Advance(200);
    engine.Service();
    receive(Frame("sbutton:0"));
    EXPECT_EQ(busy.posts, (std::vector<int>{1, 0}));

    ASSERT_TRUE(engine.Queue("RINK:0"));
    engine.Service();
    // One millisecond past RINK's limit of 100. The two posts counted below are still those of
    // SBUTTON.
    clock.Advance(101);
    engine.Service();
    EXPECT_EQ(engine.InFlight().State(), RequestState::Free);
    EXPECT_EQ(busy.posts.size(), 2u);

    ASSERT_TRUE(engine.Queue("RSINFO"));
    engine.Service();
    receive(Frame("sbutton:0"));
    EXPECT_EQ(engine.InFlight().State(), RequestState::Awaiting);
    clock.Advance(1001);
    engine.Service();
    EXPECT_EQ(log.timeouts, std::vector<std::string>{"RSINFO"});
    EXPECT_EQ(transport.Take(), (std::vector<std::string>{Frame("SBUTTON:1"), Frame("RINK:0"), Frame("RSINFO")}));
}

TEST_F(LinkEngine, CounterWrapDoesNotEndRequestsEarly)
{
    ASSERT_TRUE(m_engine.Queue("SBUTTON:1"));
    At(0xFFFFFF00u);
    At(0xFFFFFF00u + 100);
    EXPECT_EQ(m_busy.posts, std::vector<int>{1});
    // The counter wraps after 256 ms, so this tick reads 4744. Unsigned subtraction of the start
    // tick still gives 5000 elapsed, whereas comparing the two ticks directly would put the start
    // after the present.
    At(0xFFFFFF00u + 5000);  // past the wrap
    EXPECT_TRUE(Awaiting());
    At(0xFFFFFF00u + 5001);
    EXPECT_FALSE(Awaiting());
    EXPECT_EQ(m_log.timeouts.size(), 1u);
}

TEST_F(LinkEngine, RequestsGoOutOneAtATimeInOrder)
{
    ASSERT_TRUE(m_engine.Queue("NOSUCH:1"));  // not in the table: dropped untransmitted
    ASSERT_TRUE(m_engine.Queue("SIGNAL"));    // never answered: ends at once
    ASSERT_TRUE(m_engine.Queue("SBUTTON:1"));
    ASSERT_TRUE(m_engine.Queue("SBUTTON:2"));
    // One Service call goes on through the ring until a request has to wait: NOSUCH is dropped,
    // SIGNAL is sent and finished, SBUTTON:1 is sent and stays in flight.
    At(0);
    EXPECT_EQ(m_transport.Take(), (std::vector<std::string>{Frame("SIGNAL"), Frame("SBUTTON:1")}));
    At(10);
    EXPECT_TRUE(m_transport.Take().empty());
    Receive(Frame("pstatus:0"));  // another name leaves the request waiting
    EXPECT_TRUE(Awaiting());
    At(20);
    EXPECT_TRUE(m_transport.Take().empty());
    Receive(Frame("sbutton:0"));
    At(30);
    EXPECT_EQ(m_transport.Take(), std::vector<std::string>{Frame("SBUTTON:2")});
    // Sent at 30, so 30 + 5001 is the first tick past its limit.
    At(5031);  // the second one times out; the ring is empty
    EXPECT_FALSE(Awaiting());
    EXPECT_TRUE(m_transport.Take().empty());
}

struct AnswerCase {
    const char* what;
    std::string received;
    std::vector<std::string> sent;
    std::vector<std::string> calls;
};

TEST_F(LinkEngine, AnswersTheScannersRequests)
{
    // 501 answers a name without a request handler, 502 fields that do not match the row's kinds.
    // The fields are checked before the never-answered flag takes effect, so PCOUNT:1 gets a 502
    // although PCOUNT:1,2 gets no answer.
    const std::vector<AnswerCase> cases = {
        {"handled, result 0", Frame("PSTATUS:2"), {Frame("pstatus:0")}, {"PSTATUS"}},
        {"unknown name", Frame("PSTATUX:2"), {Frame("pstatux:501")}, {}},
        {"row without request handler", Frame("SBUTTON:1"), {Frame("sbutton:501")}, {}},
        {"word field", Frame("PSTATUS:idle"), {Frame("pstatus:502")}, {}},
        {"number followed by a letter", Frame("PSTATUS:2x"), {Frame("pstatus:502")}, {}},
        {"missing field", Frame("PSTATUS"), {Frame("pstatus:502")}, {}},
        {"handler writes its text", Frame("ECHO:42"), {Frame("echo:0,42")}, {}},
        {"never answered", Frame("PCOUNT:1,2"), {}, {"PCOUNT"}},
        {"never answered, bad fields", Frame("PCOUNT:1"), {Frame("pcount:502")}, {}},
        {"two frames in one batch",
         Frame("PSTATUS:1") + Frame("PSTATUS:3"),
         {Frame("pstatus:0"), Frame("pstatus:0")},
         {"PSTATUS", "PSTATUS"}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_rec.calls.clear();
        Receive(c.received);
        EXPECT_EQ(m_transport.Take(), c.sent);
        EXPECT_EQ(m_rec.calls, c.calls);
    }
}

TEST_F(LinkEngine, RefusalsAndOverlongTextsAreAnsweredSafely)
{
    m_rec.requestResult = HandlerResult::Refuse(AnswerCode::NotReady);
    Receive(Frame("PSTATUS:2"));
    EXPECT_EQ(m_transport.Take(), std::vector<std::string>{Frame("pstatus:503")});
    m_rec.requestResult = HandlerResult::Refuse(AnswerCode::NotReady);
    Receive(Frame("PCOUNT:1,2"));  // never answered, even when refused
    EXPECT_TRUE(m_transport.Take().empty());

    Receive(Frame("LONG"));
    const std::vector<std::string> sent = m_transport.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The 2 extra bytes are LF and CR. The length of 5000 claimed by the handler was cut to the
    // buffer.
    EXPECT_EQ(sent[0].size(), CLinkEngine::AnswerTextCapacity + 2);
    EXPECT_EQ(sent[0].front(), '\n');
    EXPECT_EQ(sent[0].back(), '\r');
}

TEST_F(LinkEngine, ScannerRequestIsAnsweredWhileThePanelsRequestWaits)
{
    ASSERT_TRUE(m_engine.Queue("SBUTTON:1"));
    At(0);
    m_transport.Take();
    Receive(Frame("PSTATUS:2"));
    EXPECT_EQ(m_transport.Take(), std::vector<std::string>{Frame("pstatus:0")});
    EXPECT_TRUE(Awaiting());
    Receive(Frame("sbutton:0"));
    EXPECT_FALSE(Awaiting());
}

TEST_F(LinkEngine, AnswerHandlersFollowUpOnThisLinkAndMismatchesReachTheErrorCallback)
{
    m_rec.followUp = "HWCTEXT:8";
    ASSERT_TRUE(m_engine.Queue("HWCTEXT:7"));
    At(0);
    m_transport.Take();
    Receive(Frame("hwctext:0,7,{4}Lamp"));
    EXPECT_EQ(m_rec.calls, std::vector<std::string>{"hwctext=7"});
    EXPECT_FALSE(Awaiting());
    // The follow-up went into the ring while the answer was handled and leaves with this Service
    // call, after HWCTEXT:7 has ended.
    At(1);
    EXPECT_EQ(m_transport.Take(), std::vector<std::string>{Frame("HWCTEXT:8")});

    // Fields that do not match: the error callback with the text of the request in flight,
    // and the answer still ends the request.
    Receive(Frame("hwctext:0,8"));
    // The fields 0,8 have the kinds ## where the row wants ##T, so the answer handler does not
    // run.
    EXPECT_EQ(m_rec.errors, std::vector<ScanErrorKind>{ScanErrorKind::AnswerMismatch});
    EXPECT_EQ(m_rec.errorTexts, std::vector<std::string>{"HWCTEXT:8"});
    EXPECT_FALSE(Awaiting());
    EXPECT_TRUE(m_log.timeouts.empty());

    // An answer with the error flag is dropped and leaves the request waiting.
    m_rec.followUp.clear();
    ASSERT_TRUE(m_engine.Queue("HWCTEXT:9"));
    At(2);
    // 9x starts as a number and turns into text, which sets the error flag.
    Receive(Frame("hwctext:0,9x,{1}a"));
    EXPECT_TRUE(Awaiting());
    EXPECT_EQ(m_rec.calls.size(), 1u);

    // Its time-out reaches the callback with kind 1.
    At(1003);
    // Sent at 2, so 1003 is the first tick past the limit of 1000.
    EXPECT_EQ(m_rec.errors.back(), ScanErrorKind::Timeout);
    EXPECT_EQ(m_log.timeouts, std::vector<std::string>{"HWCTEXT:9"});

    // A late answer's handler still runs.
    Receive(Frame("hwctext:0,9,{1}b"));
    EXPECT_EQ(m_rec.calls.back(), "hwctext=9");
}

TEST_F(LinkEngine, FullRingDropsTheFollowUp)
{
    m_rec.followUp = "HWCTEXT:2";
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(m_engine.Queue("SIGNAL"));
    }
    // No request is in flight, yet the handler runs and returns a follow-up, for which the ring
    // has no room.
    Receive(Frame("hwctext:0,1,{1}a"));
    EXPECT_EQ(m_engine.Ring().Count(), 63u);
    // SIGNAL is never answered, so one Service call sends them all. The last frame shows that
    // HWCTEXT:2 was not kept.
    At(0);
    const std::vector<std::string> sent = m_transport.Take();
    EXPECT_EQ(sent.size(), 63u);
    EXPECT_EQ(sent.back(), Frame("SIGNAL"));
}

}  // namespace
