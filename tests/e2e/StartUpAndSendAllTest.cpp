// The start-up exchange that the main window runs and the scanner's "SENDALL" afterwards, against
// the simulator on both links: the link state that the simulator asks for with "RDSPSTA" goes 0,
// 1, 2, the idle screen shows once the scanner is ready, and the full push matches the golden
// transcript of the core's tests line by line.

#include "e2e/Golden.h"
#include "e2e/PanelAgainstSim.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

using Lines = std::vector<std::string>;

std::optional<std::string> LinkStateAnswer(CScannerSim& sim)
{
    const std::optional<SimFrame> answer = sim.Request("RDSPSTA");
    return answer ? std::optional<std::string>(answer->raw) : std::nullopt;
}

// The scanner's answers to the panel's "RSCNSTA" requests, in order: the state it reported, or -1
// for a request that it left unanswered.
std::vector<std::int32_t> StartupAnswers(const CScannerSim& sim)
{
    std::vector<std::int32_t> answers;
    for (const SimTranscriptEntry& entry : sim.Transcript()) {
        const std::string text = WithoutFraming(entry.text);
        if (entry.direction == SimDirection::FromPanel && text == "RSCNSTA") {
            answers.push_back(-1);
        } else if (entry.direction == SimDirection::ToPanel && text.starts_with("rscnsta:") && !answers.empty()) {
            answers.back() = std::stoi(text.substr(text.find(',') + 1));
        }
    }
    return answers;
}

// Whether the event log holds scanner error `code`/`subCode` (logged as code * 100 + subCode).
bool LogsScannerError(const std::vector<std::string>& log, int code, int subCode)
{
    const std::string value = std::to_string(code * 100 + subCode);
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.size() > 23 && line.compare(20, 3, "60 ") == 0 && line.find(value, 23) != std::string::npos;
    });
}

struct Row {
    PanelLink link;
    int pair;
    std::int32_t featureBits;
    std::int32_t clip;
    const char* golden;
};

TEST(EndToEndStartUpConcurrent, ExchangeMakesTheLinkReadyAndSendAllPushesTheGoldenTranscript)
{
    const Row rows[] = {
        {PanelLink::Udp, 1, 0, 1, "SettingsPush_B_bits0_clip1.txt"},
        {PanelLink::Serial, 2, 1, 1, "SettingsPush_A_bits1_clip1.txt"},
        {PanelLink::Udp, 3, 3, 1, "SettingsPush_B_bits3_clip1.txt"},
        {PanelLink::Serial, 4, 3, 0, "SettingsPush_A_bits3_clip0.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(LinkName(row.link)) + " " + row.golden);
        CPanelAgainstSim panel;
        std::string error;
        ASSERT_TRUE(panel.Start({row.link, PairOf(77, row.pair),
                                 [&row](SimScannerModel& m) {
                                     m.featureBits = row.featureBits;
                                     m.clipDetection = row.clip;
                                     m.motorVersion = 3;
                                     m.lifeCounters = {123456, 789};
                                     m.inkUsed = {40000000, 0};
                                 }},
                                error))
            << error;
        CScannerSim& sim = panel.Sim();
        CSystem& system = panel.System();

        EXPECT_EQ(LinkStateAnswer(sim), "rdspsta:0,0");
        ASSERT_TRUE(panel.CompleteStartUp());
        std::size_t cursor = 0;
        for (const char* request : {"RSCNSTA", "RSTYP", "RMOTVER", "RSTAINF"}) {
            EXPECT_TRUE(sim.WaitForPanelText(request, cursor, kGenerousMs)) << request;
        }
        EXPECT_EQ(StartupAnswers(sim), (std::vector<std::int32_t>{1}));
        EXPECT_TRUE(panel.Shows(kScreenIdle));
        EXPECT_EQ(system.FeatureBits(), row.featureBits);
        EXPECT_EQ(system.MotorVersion(), 3);
        EXPECT_EQ(system.Values().clipDetection.Read(), row.clip);
        EXPECT_EQ(LinkStateAnswer(sim), "rdspsta:0,1");

        // The scanner asks for everything: the golden push, then the life counters that the
        // panel keeps for it (none yet) and the closing requests.
        const std::size_t pushStart = sim.PanelFrameCount();
        std::thread scanner([&sim] { (void)sim.Request("SENDALL"); });
        Lines expected = GoldenLines(row.golden);
        ASSERT_FALSE(expected.empty());
        expected.insert(expected.begin(), "sendall:0");
        for (const char* tail : {"SLIFECNT:0,0", "ALLDONE", "LIFECNT", "RINK:0", "RINK:1"}) {
            expected.push_back(tail);
        }
        const bool pushed = panel.Loop().PumpUntil([&] {
            return sim.PanelFrameCount() >= pushStart + expected.size() && system.InkLevel(0) == 50 &&
                   system.InkLevel(1) == 100 && system.DataBackup().GetIntValue(u"PowerOnTime") == 123456;
        });
        scanner.join();
        EXPECT_TRUE(pushed);
        EXPECT_EQ(PanelTexts(sim, pushStart), expected);
        EXPECT_EQ(LinkStateAnswer(sim), "rdspsta:0,2");

        // The life counters reached "DataBackup.txt" on disk; nothing showed the busy indicator.
        CConfigFile backup;
        ASSERT_TRUE(backup.Load(systemtest::kProgramFolder + u"DataBackup.txt"));
        EXPECT_EQ(backup.GetIntValue(u"PowerOnTime"), 123456);
        EXPECT_EQ(backup.GetIntValue(u"PowerOnScan"), 789);
        EXPECT_FALSE(panel.Loop().HasHandled(CmdId::BusyIndicator));
        EXPECT_EQ(sim.Violations(), Lines{});
    }
}

// A scanner that is not ready, or reports an error while not ready, is asked again every second;
// the exchange goes on once it is ready.
TEST(EndToEndStartUpConcurrent, NotReadyAndSilentScannersAreAskedAgainUntilReady)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 5), [](SimScannerModel& m) { m.startupState = 0; }}, error))
        << error;
    CScannerSim& sim = panel.Sim();
    sim.Misbehave("RSCNSTA", {SimMisbehaviourKind::Withhold, 0, 1});
    // Silent first (no answer: error 599), then not ready twice, then not ready with an error.
    std::size_t cursor = 0;
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return StartupAnswers(sim).size() >= 3; }));
    sim.Configure([](SimScannerModel& m) { m.startupState = 3; });
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return StartupAnswers(sim).size() >= 4; }));
    sim.Configure([](SimScannerModel& m) { m.startupState = 1; });
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return panel.System().Values().linkState.Read() == 1; }));

    const std::vector<std::int32_t> answers = StartupAnswers(sim);
    ASSERT_GE(answers.size(), 5u);
    EXPECT_EQ(answers[0], -1);
    EXPECT_EQ(answers[1], 0);
    EXPECT_EQ(answers.back(), 1);
    EXPECT_NE(std::find(answers.begin(), answers.end(), 3), answers.end());
    // The silence and the error were shown (and logged); the ready scanner's idle screen closed
    // the error page.
    const std::vector<std::string> log = panel.LogLines();
    EXPECT_TRUE(LogsScannerError(log, 599, 1));
    EXPECT_TRUE(LogsScannerError(log, 598, 1));
    EXPECT_EQ(panel.Ui().ErrorPage(), 0u);
    EXPECT_TRUE(panel.Shows(kScreenIdle));

    // Each repeat came a second after the answer before it, never sooner: the requests are at
    // least 900 ms apart (the simulator's clock), and the time-out was logged.
    std::vector<std::int64_t> sent;
    for (const SimPanelFrame& frame : sim.PanelFrames()) {
        if (frame.frame.raw == "RSCNSTA") {
            sent.push_back(frame.ms);
        }
    }
    ASSERT_EQ(sent.size(), answers.size());
    for (std::size_t i = 1; i < sent.size(); ++i) {
        EXPECT_GE(sent[i] - sent[i - 1], 900) << i;
    }
    bool logged = false;
    for (const std::string& line : log) {
        logged = logged || (line.size() > 20 && line.compare(20, std::string::npos, "70 RSCNSTA") == 0);
    }
    EXPECT_TRUE(logged);
    EXPECT_TRUE(sim.WaitForPanelText("RSTAINF", cursor, kGenerousMs));
    EXPECT_EQ(sim.Violations(), std::vector<std::string>{});
}

}  // namespace
