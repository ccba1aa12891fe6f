// The start-up exchange, "SENDALL" with its full push and a report while the simulator drops one
// datagram in ten each way: every request whose request or answer was lost runs into its
// time-out and is logged (when its row logs time-outs), the next one goes out only then, no line
// of the push is lost, repeated or reordered, and what the panel keeps on disk is intact after
// the stop.

#include "e2e/Golden.h"
#include "e2e/PanelAgainstSim.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// One request of the panel as the simulator saw it, and whether it or its answer was dropped.
struct Exchange {
    std::string request;
    bool lost = false;
};

std::string LowerName(std::string_view request)
{
    std::string name(request.substr(0, request.find(':')));
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// The panel's requests from transcript entry `first` on, each with its fate.
std::vector<Exchange> PanelRequests(const CScannerSim& sim, std::size_t first)
{
    std::vector<Exchange> exchanges;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t open = kNone;  // the exchange whose answer is still to come
    const std::vector<SimTranscriptEntry> transcript = sim.Transcript();
    for (std::size_t i = first; i < transcript.size(); ++i) {
        const SimTranscriptEntry& entry = transcript[i];
        const std::string text = WithoutFraming(entry.text);
        if (text.empty()) {
            continue;
        }
        const bool request = std::isupper(static_cast<unsigned char>(text[0])) != 0;
        if (entry.direction == SimDirection::FromPanel && request) {
            exchanges.push_back({text, entry.dropped});
            open = entry.dropped ? kNone : exchanges.size() - 1;
        } else if (entry.direction == SimDirection::ToPanel && !request && open != kNone) {
            Exchange& exchange = exchanges[open];
            const std::string name = LowerName(exchange.request);
            if (text.compare(0, name.size(), name) == 0 && (text.size() == name.size() || text[name.size()] == ':')) {
                exchange.lost = entry.dropped;
                open = kNone;
            }
        }
    }
    return exchanges;
}

// The texts of the time-out events (70) in the log.
std::vector<std::string> LoggedTimeouts(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        if (line.size() > 23 && line.compare(20, 3, "70 ") == 0) {
            texts.push_back(line.substr(23));
        }
    }
    return texts;
}

bool HasEvent(const std::vector<std::string>& lines, std::string_view number)
{
    for (const std::string& line : lines) {
        if (line.size() >= 22 && line.compare(20, 2, number) == 0) {
            return true;
        }
    }
    return false;
}

TEST(EndToEndDroppedDatagramsConcurrent, LostRequestsAreWaitedOutAndLoggedOnceAndThePushArrivesWholeInOrder)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start({PanelLink::Udp, PairOf(77, 40), {}}, error)) << error;
    CScannerSim& sim = panel.Sim();
    CSystem& system = panel.System();
    sim.DropEvery(10, SimDropDirection::Both);

    // The start-up exchange gets through, repeated as often as a lost "RSCNSTA" needs.
    ASSERT_TRUE(panel.CompleteStartUp(60000));

    // "SENDALL", sent again while the panel has not received it.
    const std::size_t pushStart = sim.Transcript().size();
    for (int attempt = 0; attempt < 5 && !panel.Loop().HasHandled(CmdId::SendAll); ++attempt) {
        ASSERT_TRUE(sim.Send("SENDALL"));
        (void)panel.Loop().PumpUntil([&] { return panel.Loop().HasHandled(CmdId::SendAll); }, 2000);
    }
    ASSERT_TRUE(panel.Loop().HasHandled(CmdId::SendAll));
    const auto lastRequestSent = [&] {
        for (const Exchange& exchange : PanelRequests(sim, pushStart)) {
            if (exchange.request == "RINK:1") {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(panel.Loop().PumpUntil(lastRequestSent, 60000));
    panel.Loop().PumpFor(500);  // the last request's answer or time-out

    // Every line once, in order, whatever was lost; without the clip detection's answer its two
    // commands are not sent.
    std::vector<std::string> expected = GoldenLines("SettingsPush_B_bits0_clip1.txt");
    if (system.Values().clipDetection.Read() == 0) {
        std::erase_if(expected, [](const std::string& line) { return line.starts_with("WSTAP"); });
    }
    const CConfigFile& backup = system.DataBackup();
    expected.push_back("SLIFECNT:" + std::to_string(backup.GetIntValue(u"PowerOnTime")) + "," +
                       std::to_string(backup.GetIntValue(u"PowerOnScan")));
    for (const char* tail : {"ALLDONE", "LIFECNT", "RINK:0", "RINK:1"}) {
        expected.push_back(tail);
    }
    const std::vector<Exchange> exchanges = PanelRequests(sim, pushStart);
    std::vector<std::string> sent;
    std::vector<std::string> lost;
    for (const Exchange& exchange : exchanges) {
        sent.push_back(exchange.request);
        // "RINK" logs nothing when it times out; every other request of the push does.
        if (exchange.lost && !exchange.request.starts_with("RINK")) {
            lost.push_back(exchange.request);
        }
    }
    EXPECT_EQ(sent, expected);
    ASSERT_GE(exchanges.size(), 20u);
    EXPECT_FALSE(lost.empty()) << "one datagram in ten should have hit the push";

    // A report that the scanner repeats until it is answered is stored once answered.
    std::optional<SimFrame> answer;
    for (int attempt = 0; attempt < 5 && !answer; ++attempt) {
        answer = sim.Request("PSTATUS:3");
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->raw, "pstatus:0");
    EXPECT_EQ(system.Values().scannerState.Read(), 3);

    // The simulator's discipline check saw every lost request waited out before the next went.
    EXPECT_EQ(sim.Violations(), std::vector<std::string>{});

    // After the stop the log holds the start, every time-out of a lost request exactly once
    // (and none of a request that was answered), and the end; the system record still loads.
    const std::vector<std::string> sentSet(sent.begin(), sent.end());
    panel.StopSystem();
    const std::vector<std::string> log = panel.LogLines();
    std::vector<std::string> timeouts;
    for (const std::string& text : LoggedTimeouts(log)) {
        if (std::find(sentSet.begin(), sentSet.end(), text) != sentSet.end()) {
            timeouts.push_back(text);
        }
    }
    std::sort(timeouts.begin(), timeouts.end());
    std::sort(lost.begin(), lost.end());
    EXPECT_EQ(timeouts, lost);
    EXPECT_TRUE(HasEvent(log, "01"));
    EXPECT_TRUE(HasEvent(log, "03"));
    CSystemData record(systemtest::kProgramFolder + u"DataSystem.dat");
    EXPECT_TRUE(record.LoadAtStart());
    EXPECT_EQ(record.Record().modelFlag, 1);
}

}  // namespace
