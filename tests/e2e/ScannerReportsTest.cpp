// The scanner's reports against the real handlers on both links: refused with 503 (or left
// unanswered) before the link is ready, stored and notified after; unknown names, bad fields and
// frames without a name answered or dropped as the line protocol says, without touching a value.

#include "e2e/PanelAgainstSim.h"
#include "ui/pages/CPageError.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

using Lines = std::vector<std::string>;

// Sends every frame (raw bytes), then asks for the link state, and returns what the panel sent
// meanwhile: its answers to the frames, in order, ending with its "rdspsta" answer.
Lines AnswersTo(CScannerSim& sim, const std::vector<std::string>& raw)
{
    const std::size_t first = sim.PanelFrameCount();
    for (const std::string& bytes : raw) {
        EXPECT_TRUE(sim.SendRaw(bytes));
    }
    EXPECT_TRUE(sim.Request("RDSPSTA").has_value());
    return PanelTexts(sim, first);
}

std::string Frame(std::string_view text) { return "\n" + std::string(text) + "\r"; }

// The notifications of the reports below.
constexpr UINT kReportIds[] = {CmdId::ScannerState, CmdId::Counters,       CmdId::ScannerError,
                               CmdId::PatchEvent,   CmdId::ProfileRequest, CmdId::SendAll};

TEST(EndToEndReportsConcurrent, RefusedBeforeReadyStoredAndNotifiedAfterBadFramesChangeNothing)
{
    const struct {
        PanelLink link;
        int pair;
    } rows[] = {{PanelLink::Udp, 10}, {PanelLink::Serial, 11}};
    for (const auto& row : rows) {
        SCOPED_TRACE(LinkName(row.link));
        CPanelAgainstSim panel;
        std::string error;
        ASSERT_TRUE(panel.Start({row.link, PairOf(77, row.pair), {}}, error)) << error;
        CScannerSim& sim = panel.Sim();
        CSystem& system = panel.System();
        AnswerValues& values = system.Values();
        std::vector<std::string> reports = {
            Frame("PSTATUS:2"),
            Frame("PCOUNT:1,2,3,4,5,6,7,8,9,10,11,12"),
            Frame("PTEXT:0,{9}Endorse 7"),
            Frame("PERROR:101,3,{9}Paper jam"),
            Frame("PPATCH:1,0"),
            Frame("WPROF:3"),
            Frame("SENDALL"),
        };

        // Before the start-up exchange: 503 for every report that is answered; "PCOUNT" and
        // "PTEXT" are never answered. Nothing is stored, nothing reaches the main window (which
        // starts the exchange meanwhile).
        EXPECT_EQ(AnswersTo(sim, reports),
                  (Lines{"pstatus:503", "perror:503", "ppatch:503", "wprof:503", "sendall:503", "rdspsta:0,0"}));
        panel.Loop().PumpFor(50);
        for (UINT id : kReportIds) {
            EXPECT_FALSE(panel.Loop().HasHandled(id)) << id;
        }
        EXPECT_EQ(values.scannerState.Read(), 0);
        EXPECT_EQ(values.words.counterReports.load(), 0u);
        EXPECT_EQ(values.counters.Read(), CCounterValues{});

        ASSERT_TRUE(panel.CompleteStartUp());
        reports.pop_back();  // "SENDALL" would push every setting now
        // Ready: each report is answered 0 (the counters and texts not at all), stored and
        // notified; the main window acts on them.
        EXPECT_EQ(AnswersTo(sim, reports), (Lines{"pstatus:0", "perror:0", "ppatch:0", "wprof:0", "rdspsta:0,1"}));
        CPanelLoop& loop = panel.Loop();
        ASSERT_TRUE(loop.PumpUntil([&] {
            return std::all_of(std::begin(kReportIds), std::end(kReportIds) - 1,
                               [&](UINT id) { return loop.HasHandled(id); });
        }));
        EXPECT_EQ(loop.CountHandled(CmdId::ScannerState), 1u);
        EXPECT_EQ(system.StateShown(), 2);
        EXPECT_TRUE(panel.Shows(kScreenScan));
        EXPECT_EQ(system.StateWord(), kStateError);  // the error came after the state
        EXPECT_EQ(system.ShownCounters(), (std::array<std::int32_t, 5>{2, 3, 4, 5, 6}));
        EXPECT_EQ(system.ShownEndorserTexts()[0], u"Endorse 7");
        EXPECT_EQ(values.words.counterReports.load(), 1u);
        const auto* errorPage = dynamic_cast<CPageError*>(CPageBase::FromWindow(panel.Ui().ErrorPage()));
        ASSERT_NE(errorPage, nullptr);
        EXPECT_EQ(errorPage->Code(), 101);
        EXPECT_EQ(errorPage->SubCode(), 3);
        EXPECT_EQ(errorPage->InfoText(), u"Paper jam");
        // The scanner's profile request selected profile 3, whose settings went out in full (the
        // first push since the start): the link state is 2 from then on.
        ASSERT_TRUE(loop.PumpUntil([&] { return CountPanelText(sim, "WSNAME:{0}") == 1; }));

        // Unknown names: 501. Fields that do not fit, or a value out of range: 502 (also for a
        // report that is never answered when its fields are right). Frames without a name:
        // dropped. None of them changes a value or notifies.
        const std::size_t handled = loop.Handled().size();
        EXPECT_EQ(AnswersTo(sim, {Frame("XYZZY"), Frame("XYZZY:1"), Frame("PSTATUS:x"), Frame("PSTATUS:1x"),
                                  Frame("PSTATUS:4"), Frame("PSTATUS"), Frame("PSTATUS:1,2"), Frame("PERROR:101,3"),
                                  Frame("WPROF:11"), Frame("PCOUNT:1,2,3"), Frame(":0"), Frame("{3}abc"),
                                  Frame("7UP:1"), Frame(",1,2")}),
                  (Lines{"xyzzy:501", "xyzzy:501", "pstatus:502", "pstatus:502", "pstatus:502", "pstatus:502",
                         "pstatus:502", "perror:502", "wprof:502", "pcount:502", "rdspsta:0,2"}));
        loop.PumpFor(50);
        EXPECT_EQ(loop.Handled().size(), handled);
        EXPECT_EQ(values.scannerState.Read(), 2);
        EXPECT_EQ(values.words.counterReports.load(), 1u);

        // A report split over two writes, and two reports in one write, are both taken.
        EXPECT_EQ(AnswersTo(sim, {"\nPSTAT", "US:3\r", Frame("PSTATUS:1") + Frame("PSTATUS:3")}),
                  (Lines{"pstatus:0", "pstatus:0", "pstatus:0", "rdspsta:0,2"}));
        ASSERT_TRUE(loop.PumpUntil([&] { return panel.Shows(kScreenPause); }));
        EXPECT_EQ(system.StateShown(), 3);
        EXPECT_EQ(sim.Violations(), Lines{});
    }
}

}  // namespace
