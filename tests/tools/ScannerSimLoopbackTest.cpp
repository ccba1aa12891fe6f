// The simulator over UDP on loopback, against a panel stand-in driven by the test.

#include "ScannerSimPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace simtest;

namespace {

// Runs the simulator over UDP against a panel played by the test, from single exchanges through
// provoked faults and transfers to concurrent senders. A PanelSocket is driven step by step, while
// a StubPanel answers from a handler as requests come in; the number given to it and to StartSim
// pairs the two ends. Tests set up the model or a misbehaviour, exchange frames, and then read the
// violations and the transcript, where the simulator records what the panel did wrong and what it
// dropped or withheld itself.
std::string Bytes(std::size_t count, char first)
{
    std::string bytes(count, '\0');
    // The pattern repeats every 61 bytes, which divides neither 1000 nor 128, so a swapped or
    // repeated block changes the data: the second block of 1000 starts 24 steps on, at "Y" when
    // the first starts at "A". Starting from "a" the values reach 157, so bytes beyond ASCII are
    // sent as well.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(first + static_cast<char>(i % 61));
    return bytes;
}

}  // namespace

TEST(ScannerSimUdp, AnswersAsAHealthyScanner)
{
    PanelSocket panel(1);
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    // Sets a distinct value for each answer below, so that a mix-up between two fields would show.
    sim.Configure([](SimScannerModel& m) {
        m.featureBits = 3;
        m.inkUsed = {500, 76000000};
        m.lifeCounters = {7, 8};
        m.info = {"Soft 2.1", "SN-1234", ""};
        m.hardware = {{1, 0, 1, 1, "Imprinter"}};
        m.componentTests = {"Motor"};
        m.diagnostics = {"line one"};
        // Replaces the fields of the answer as a whole, result code included: RSXLEN gives
        // "rsxlen:0,1,2".
        m.answers["RSXLEN"] = "0,1,2";
    });
    StartSim(sim, 1);

    struct Case {
        const char* request;
        const char* answer;
    };
    // An index past the end of a list is answered with result 0 and an empty text, as for
    // HWCTEXT:1, TMCTEXT:1 and RDIAG:1. A name that is unknown or not for the panel to send gets
    // 501, and fields that do not fit the catalogue get 502.
    const Case cases[] = {
        {"RSCNSTA", "rscnsta:0,1"},
        {"RSTYP", "rstyp:0,3"},
        {"RMOTVER", "rmotver:0,2"},
        {"RSTAINF", "rstainf:0,1"},
        {"RINK:0", "rink:0,0,500"},
        {"RINK:1", "rink:0,1,76000000"},
        {"LIFECNT", "lifecnt:0,7,8"},
        {"CHECKID", "checkid:0,0"},
        {"RSINFO", "rsinfo:0,{8}Soft 2.1,{7}SN-1234,{0}"},
        {"HWCTEXT:0", "hwctext:0,0,1,0,1,1,{9}Imprinter"},
        {"HWCTEXT:1", "hwctext:0,1,0,0,0,0,{0}"},
        {"TMCTEXT:0", "tmctext:0,0,{5}Motor"},
        {"TMCTEXT:1", "tmctext:0,1,{0}"},
        {"RDIAG:0", "rdiag:0,{8}line one"},
        {"RDIAG:1", "rdiag:0,{0}"},
        {"IMGAVAIL", "imgavail:0,0,0,0,0"},
        {"RSXLEN", "rsxlen:0,1,2"},
        {"WMODUS:3", "wmodus:0"},
        {"WDFEED:0,0,0,0,0,1,2,3,4,5", "wdfeed:0"},
        {"WSNAME:{4}Line", "wsname:0"},
        {"SBUTTON:1", "sbutton:0"},
        {"ALLDONE", "alldone:0"},
        // What a scanner refuses: an unknown name, a request only the scanner sends, wrong fields.
        {"NOSUCH", "nosuch:501"},
        {"PSTATUS:1", "pstatus:501"},
        {"WMODUS:x", "wmodus:502"},
        {"WMODUS:1x", "wmodus:502"},
        {"WMODUS:1,2", "wmodus:502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(panel.Ask(c.request), Frame(c.answer));
    }
    // Each refusal is also a breach on the panel's side; the healthy exchanges are not.
    const auto violations = sim.Violations();
    // One for each of the last five cases, in their order; the indexes below rely on it.
    ASSERT_EQ(violations.size(), 5u);
    EXPECT_NE(violations[0].find("NOSUCH"), std::string::npos);
    EXPECT_NE(violations[1].find("only the scanner sends"), std::string::npos);
    // "x" is a whole field of the wrong kind and so is compared with the signature, while "1x" in
    // the next one makes the frame itself malformed.
    EXPECT_NE(violations[2].find("\"E\", the catalogue \"#\""), std::string::npos);
    EXPECT_NE(violations[3].find("malformed"), std::string::npos);
    EXPECT_NE(violations[4].find("\"##\", the catalogue \"#\""), std::string::npos);
}

TEST(ScannerSimUdp, MisbehavesOnCommand)
{
    PanelSocket panel(2);
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    StartSim(sim, 2);

    // Withheld once: the first "RINK" (100 ms time-out) goes unanswered, the next is answered.
    sim.Misbehave("RINK", {SimMisbehaviourKind::Withhold, 0, 1});
    panel.Send("RINK:0");
    // Waits past the 100 ms time-out of RINK; a request sent sooner would be a violation and fail
    // the last check.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(panel.Ask("RINK:1"), Frame("rink:0,1,0"));
    EXPECT_TRUE(TranscriptHas(sim, SimDirection::Note, "withheld the answer to RINK"));

    // An error code, twice, then healthy again.
    sim.Misbehave("RSTYP", {SimMisbehaviourKind::Error, 599, 2});
    EXPECT_EQ(panel.Ask("RSTYP"), Frame("rstyp:599"));
    EXPECT_EQ(panel.Ask("RSTYP"), Frame("rstyp:599"));
    EXPECT_EQ(panel.Ask("RSTYP"), Frame("rstyp:0,0"));

    // Late: the healthy answer, but never before its delay.
    sim.Misbehave("RMOTVER", {SimMisbehaviourKind::Late, 400, 0});
    panel.Send("RMOTVER");
    // Nothing may arrive in the first 150 of the 400 ms; the next call then waits for the answer
    // itself.
    EXPECT_EQ(panel.Receive(150), std::nullopt);
    EXPECT_EQ(panel.Receive(), Frame("rmotver:0,2"));

    // "*" covers every request without a misbehaviour of its own, until cleared.
    sim.Misbehave("*", {SimMisbehaviourKind::Error, 503, 0});
    EXPECT_EQ(panel.Ask("ALLDONE"), Frame("alldone:503"));
    panel.Send("RMOTVER");  // keeps its own: late
    EXPECT_EQ(panel.Receive(150), std::nullopt);
    EXPECT_EQ(panel.Receive(), Frame("rmotver:0,2"));
    sim.BehaveNormally();
    EXPECT_EQ(panel.Ask("ALLDONE"), Frame("alldone:0"));
    // Waits for less than the former delay of 400 ms, so the answer comes in time only if the
    // delay has been cleared.
    EXPECT_EQ(panel.Ask("RMOTVER", 300), Frame("rmotver:0,2"));
    // Faults that the simulator was told to make are not counted against the panel.
    EXPECT_TRUE(sim.Violations().empty());
}

TEST(ScannerSimUdp, DropsEveryNthDatagramInEitherDirection)
{
    PanelSocket panel(3);
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    StartSim(sim, 3);

    // Outgoing: the answers to the 3rd and 6th request are dropped. "RINK" times out after
    // 100 ms, so the panel may go on after 200 ms.
    sim.DropEvery(3, SimDropDirection::Outgoing);
    std::vector<bool> answered;
    for (int i = 0; i < 6; ++i)
        answered.push_back(panel.Ask("RINK:0", 200).has_value());
    EXPECT_EQ(answered, (std::vector<bool>{true, true, false, true, true, false}));

    // Incoming: every 2nd request never reaches the simulator.
    sim.DropEvery(2, SimDropDirection::Incoming);
    answered.clear();
    for (int i = 0; i < 4; ++i)
        answered.push_back(panel.Ask("RINK:1", 200).has_value());
    EXPECT_EQ(answered, (std::vector<bool>{true, false, true, false}));

    // 0 turns dropping off.
    sim.DropEvery(0);
    EXPECT_TRUE(panel.Ask("RINK:1").has_value());

    int droppedOut = 0;
    int droppedIn = 0;
    // Dropped datagrams stay in the transcript with a mark, so both directions can be counted: 2
    // of 6 answers and 2 of 4 requests.
    for (const SimTranscriptEntry& entry : sim.Transcript()) {
        droppedOut += entry.dropped && entry.direction == SimDirection::ToPanel ? 1 : 0;
        droppedIn += entry.dropped && entry.direction == SimDirection::FromPanel ? 1 : 0;
    }
    EXPECT_EQ(droppedOut, 2);
    EXPECT_EQ(droppedIn, 2);
    // Requests after a dropped answer waited for the time-out: no breach.
    EXPECT_TRUE(sim.Violations().empty());
}

TEST(ScannerSimUdp, ReportsThePanelsBreaches)
{
    PanelSocket panel(4);
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    // Withholds the answer to RSTYP once, so that it is still in flight when the next request
    // comes.
    sim.Misbehave("RSTYP", {SimMisbehaviourKind::Withhold, 0, 1});
    StartSim(sim, 4);

    // A second request while the first waits for its answer.
    panel.Send("RSTYP");
    EXPECT_EQ(panel.Ask("RMOTVER"), Frame("rmotver:0,2"));

    // Answers to the simulator's requests that do not fit the catalogue.
    struct Case {
        const char* request;
        const char* answer;
        const char* breach;  // a part of the violation; null for a sound answer
    };
    // An answer with result 0 must have all its fields, while one with an error code must be the
    // code alone: "pstatus:503" is sound, "dsetrdbl:504,0" is not. PCOUNT takes twelve numbers and
    // must stay unanswered, except that a panel may refuse one with the wrong fields with 502.
    const Case cases[] = {
        {"PSTATUS:2", "pstatus:0", nullptr},
        {"PSTATUS:2", "pstatus:503", nullptr},
        {"RDSPSTA", "rdspsta:0,1", nullptr},
        {"RDSPSTA", "rdspsta:0", "the catalogue \"##\""},
        {"PSTATUS:2", "pstatus:0,5", "the catalogue \"#\""},
        {"DSETRDBL:0", "dsetrdbl:504,0", "carries more than its code"},
        {"PCOUNT:1,2,3,4,5,6,7,8,9,10,11,12", "pcount:0", "never answered"},
        // The panel refuses fields that do not fit before it looks at the row's flags.
        {"PCOUNT:1,2,3", "pcount:502", nullptr},
        {"PCOUNT:1,2,3", "pcount:0", "never answered"},
        {"PCOUNT:1,2,3,4,5,6,7,8,9,10,11,12", "pcount:502", "never answered"},
        {"SENDALL", "\x01sendall:0", "malformed frame"},
        {"SENDALL", ":0", "without a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Counted anew for each case, since the breach by RMOTVER above and those of earlier cases
        // stay in the list.
        const std::size_t before = sim.Violations().size();
        ASSERT_TRUE(sim.Send(c.request));
        ASSERT_TRUE(panel.Receive().has_value());
        panel.Send(c.answer);
        // A final sound exchange shows that the answer has been looked at.
        ASSERT_EQ(panel.Ask("ALLDONE"), Frame("alldone:0"));
        const auto violations = sim.Violations();
        if (c.breach == nullptr) {
            EXPECT_EQ(violations.size(), before);
        } else {
            // Exactly one more, so an answer is not reported twice under different rules.
            ASSERT_EQ(violations.size(), before + 1);
            EXPECT_NE(violations.back().find(c.breach), std::string::npos) << violations.back();
        }
    }
    const auto violations = sim.Violations();
    ASSERT_FALSE(violations.empty());
    // The first entry is the one made before the table of cases, and it must name both the request
    // that came too soon and the one still waiting.
    EXPECT_NE(violations.front().find("the panel sent RMOTVER"), std::string::npos) << violations.front();
    EXPECT_NE(violations.front().find("after RSTYP"), std::string::npos);
}

TEST(ScannerSimUdp, RequestsWaitForTheMatchingAnswer)
{
    // Request blocks the test while the handler answers on another thread, hence the atomic.
    std::atomic<int> linkState{1};
    StubPanel panel(5, [&](const std::string& text) -> std::optional<std::string> {
        if (text == "RDSPSTA")
            return "rdspsta:0," + std::to_string(linkState.load());
        if (text == "PSTATUS:2")
            return "pstatus:0";
        return std::nullopt;
    });
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    StartSim(sim, 5);

    auto answer = sim.Request("RDSPSTA");
    ASSERT_TRUE(answer);
    // Field 1 is the result code, so the link state is field 2.
    EXPECT_EQ(answer->Number(2), 1);
    linkState = 2;
    // Asks again after the state has changed, so an answer kept from the first call would show.
    answer = sim.Request("RDSPSTA");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->raw, "rdspsta:0,2");
    EXPECT_EQ(sim.Request("PSTATUS:2")->raw, "pstatus:0");
    // Unanswered: PERROR gets nothing from this panel; a never-answered request is not waited for.
    EXPECT_EQ(sim.Request("PERROR:1,2,{1}x", 200), std::nullopt);
    EXPECT_EQ(sim.Request("PCOUNT:1,2,3,4,5,6,7,8,9,10,11,12"), std::nullopt);
}

TEST(ScannerSimUdp, ExportsAndImportsSettingsBlockByBlock)
{
    const std::string exported = Bytes(2500, 'A');
    // Guards the variables below, which the handler changes on its own thread while the test reads
    // or sets them.
    std::mutex lock;
    int polls = 0;
    std::string imported;
    std::vector<std::size_t> blockSizes;
    bool offerNothing = false;
    StubPanel panel(6, [&](const std::string& text) -> std::optional<std::string> {
        std::lock_guard<std::mutex> guard(lock);
        CSimFrameParser parser;
        std::vector<SimFrame> frames;
        parser.Feed(Frame(text), frames);
        const SimFrame& f = frames.at(0);
        if (f.Name() == "DSETOPEN")
            return std::string("dsetopen:0");
        if (f.Name() == "DSETRDST") {
            if (offerNothing)
                return std::string("dsetrdst:504");
            // Reports size 0 on the first two polls and 2500 on the third, so the export has to
            // keep asking until the data is ready.
            return ++polls < 3 ? std::string("dsetrdst:0,0") : "dsetrdst:0," + std::to_string(exported.size());
        }
        if (f.Name() == "DSETRDBL") {
            std::string block = exported.substr(static_cast<std::size_t>(f.Number(1)) * 1000, 1000);
            // Blocks are filled up to 1000 bytes with zeros. The third holds only 500 bytes of
            // data, so the export must cut the result to the announced 2500.
            block.resize(1000, '\0');
            return CSimText("dsetrdbl").Number(0).Number(f.Number(1)).Text(block).Str();
        }
        if (f.Name() == "DSETWRBL") {
            imported += f.Text(2);
            blockSizes.push_back(f.Text(2).size());
            return std::string("dsetwrbl:0");
        }
        return std::nullopt;
    });
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    StartSim(sim, 6);

    std::string archive;
    const SimTransferResult result = sim.ExportSettings(archive);
    ASSERT_TRUE(result.Ok()) << result.detail;
    // Holds only if the blocks are joined in order and the 500 zeros of the last one are dropped.
    EXPECT_EQ(archive, exported);

    const std::string offered = Bytes(2500, 'a');
    const SimTransferResult sent = sim.ImportSettings(offered, 63);
    ASSERT_TRUE(sent.Ok()) << sent.detail;
    {
        // Held for this block only: the export below needs the handler, which takes the same lock.
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(imported, offered);
        // Unlike the panel's blocks when exporting, the last block of an import is sent short,
        // without filling.
        EXPECT_EQ(blockSizes, (std::vector<std::size_t>{1000, 1000, 500}));
        offerNothing = true;
    }
    const auto seen = panel.Seen();
    // An import opens with its size and the given 63, an export with two zeros.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "DSETOPEN:2500,63"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "DSETOPEN:0,0"), seen.end());

    // The panel refuses: the export says so.
    EXPECT_EQ(sim.ExportSettings(archive).status, SimTransferStatus::Refused);
    // The archive still held the first export; a refused one must not leave old data behind.
    EXPECT_TRUE(archive.empty());
    EXPECT_TRUE(sim.Violations().empty());
}

TEST(ScannerSimUdp, SendsTheImageInBlocksAfterImgget)
{
    PanelSocket panel(7);
    ASSERT_TRUE(panel.Opened());
    const std::string image = Bytes(2500, '0');
    CScannerSim sim;
    sim.Configure([&](SimScannerModel& m) { m.image = image; });
    StartSim(sim, 7);

    // The image transfer as the panel makes it, each block answered.
    auto receiveBlocks = [&panel](std::size_t expected) {
        std::vector<SimFrame> blocks;
        for (std::size_t i = 0; i < expected; ++i) {
            const auto datagram = panel.Receive();
            if (!datagram)
                break;
            CSimFrameParser parser;
            std::vector<SimFrame> frames;
            parser.Feed(*datagram, frames);
            // Each datagram must hold one whole frame.
            EXPECT_EQ(frames.size(), 1u);
            blocks.push_back(frames.at(0));
            panel.Send(AnswerNameOf(frames.at(0).Name()) + ":0");
        }
        return blocks;
    };
    EXPECT_EQ(panel.Ask("IMGAVAIL"), Frame("imgavail:0,1,0,1,1"));
    EXPECT_EQ(panel.Ask("IMGGET:1,0"), Frame("imgget:0,2500"));
    const auto blocks = receiveBlocks(3);
    ASSERT_EQ(blocks.size(), 3u);
    std::string received;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].Name(), "IMGBLK2");
        EXPECT_EQ(blocks[i].Kinds(), "##T");
        // Field 1 is 2 on the last block and 1 on those before it; field 2 counts blocks from 0.
        EXPECT_EQ(blocks[i].Number(1), i + 1 == blocks.size() ? 2 : 1);
        EXPECT_EQ(blocks[i].Number(2), static_cast<std::int32_t>(i));
        received += blocks[i].Text(3);
    }
    EXPECT_EQ(received, image);

    // Blocks of 128 bytes, cut short after five of twenty.
    sim.Configure([](SimScannerModel& m) {
        m.imageBlockSize = 128;
        // 2500 bytes in blocks of 128 make 19 full blocks and a rest, so 20; only the first five
        // are sent.
        m.imageCutAfter = 5;
    });
    EXPECT_EQ(panel.Ask("IMGGET:1,1"), Frame("imgget:0,2500"));
    const auto cut = receiveBlocks(5);
    ASSERT_EQ(cut.size(), 5u);
    for (const SimFrame& block : cut) {
        EXPECT_EQ(block.Name(), "IMGBLOCK");
        // The block that would carry the closing 2 is never sent, so every block here has 1.
        EXPECT_EQ(block.Number(1), 1);
        EXPECT_EQ(block.Text(3).size(), 128u);
    }
    // Silence after the fifth block shows that the transfer has really stopped and is not just
    // slow.
    EXPECT_EQ(panel.Receive(300), std::nullopt);
    EXPECT_TRUE(TranscriptHas(sim, SimDirection::Note, "cut short after 5 of 20"));
    EXPECT_TRUE(sim.Violations().empty());
}

TEST(ScannerSimUdp, TakesFirmwareBlocksWithTheirCheckSums)
{
    PanelSocket panel(8);
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    sim.Configure([](SimScannerModel& m) {
        m.componentVersions[4] = {1, 2, 3};
        m.programBusyPolls = 2;
    });
    StartSim(sim, 8);

    // Appends the check sum to the data, low byte first: 32641 is 0x7F81, so 0x81 and then 0x7F.
    // Both bytes count towards the text, which makes {130} for 128 bytes of data. The sum is a
    // parameter so that a wrong one can be sent.
    auto block = [](std::int32_t number, std::string data, std::uint16_t sum) {
        data.push_back(static_cast<char>(sum & 0xFF));
        data.push_back(static_cast<char>(sum >> 8));
        return CSimText("FBLOCK").Number(number).Text(data).Str();
    };
    const std::string ones(128, '\xFF');  // check sum 1 + 128 * 255 = 32641
    EXPECT_EQ(panel.Ask("FVERSION"), Frame("fversion:0,{6}SIMCTL,{7}SIMSCAN,{4}0100"));
    EXPECT_EQ(panel.Ask("XVERSION:4"), Frame("xversion:0,1,2,3"));
    // A component without a configured version answers zeros, not an error.
    EXPECT_EQ(panel.Ask("XVERSION:0"), Frame("xversion:0,0,0,0"));
    EXPECT_EQ(panel.Ask("FSTART"), Frame("fstart:0"));
    EXPECT_EQ(panel.Ask(block(7, ones, 32641)), Frame("fblock:0"));
    // The sum without its starting 1, so a check that began at 0 would accept it.
    EXPECT_EQ(panel.Ask(block(8, ones, 32640)), Frame("fblock:599"));
    // A text of the wrong length is refused as a field error, 502, before any sum matters.
    EXPECT_EQ(panel.Ask(CSimText("FBLOCK").Number(9).Text("short").Str()), Frame("fblock:502"));
    EXPECT_EQ(panel.Ask("FFLASH"), Frame("fflash:0"));
    // programBusyPolls is 2, so two polls report state 1 while the last number rises from 0 to 7,
    // and the third reports state 2 with 15.
    EXPECT_EQ(panel.Ask("FSTATUS"), Frame("fstatus:0,1,0"));
    EXPECT_EQ(panel.Ask("FSTATUS"), Frame("fstatus:0,1,7"));
    EXPECT_EQ(panel.Ask("FSTATUS"), Frame("fstatus:0,2,15"));
    EXPECT_EQ(panel.Ask("FRESET"), Frame("freset:0"));
    const auto blocks = sim.FirmwareBlocks();
    // Only block 7 is kept, and without its two check sum bytes; the refused blocks 8 and 9 leave
    // nothing.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.at(7), ones);
}

TEST(ScannerSimUdp, RefusesAddressesOutsideLoopback)
{
    // Both ends are checked: a foreign peer, a foreign local address, and a text that is no
    // address are each refused with the same reason.
    const SimUdpSetup setups[] = {
        {"127.21.9.2", "192.168.1.20", 5100},
        {"10.0.0.2", "127.21.9.1", 5100},
        {"127.21.9.2", "not-an-address", 5100},
    };
    for (const SimUdpSetup& setup : setups) {
        SCOPED_TRACE(setup.bind + " -> " + setup.peer);
        CScannerSim sim;
        std::string error;
        EXPECT_FALSE(sim.StartUdp(setup, error));
        EXPECT_NE(error.find("loopback"), std::string::npos);
        EXPECT_FALSE(sim.Running());
    }
}

TEST(ScannerSimUdp, ConcurrentSendersKeepEveryFrameWhole)
{
    std::atomic<int> answered{0};
    StubPanel panel(10, [&](const std::string& text) -> std::optional<std::string> {
        if (StartsWith(text, "PPATCH:")) {
            ++answered;
            return std::string("ppatch:0");
        }
        return std::nullopt;
    });
    ASSERT_TRUE(panel.Opened());
    CScannerSim sim;
    StartSim(sim, 10);

    // Four threads of 25 messages make 100. Even values of i wait for an answer, which is 13 of
    // each 25, or 52 in all; the other 48 are only sent.
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    std::atomic<int> answers{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string text = "PPATCH:" + std::to_string(t) + "," + std::to_string(i);
                if (i % 2 == 0)
                    answers += sim.Request(text).has_value() ? 1 : 0;
                else
                    EXPECT_TRUE(sim.Send(text));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Counts answers without pairing them, as "ppatch:0" does not say which request it belongs to.
    EXPECT_EQ(answers.load(), kThreads * ((kEach + 1) / 2));
    (void)panel.WaitForSeen(static_cast<std::size_t>(kThreads * kEach));
    const auto seen = panel.Seen();
    // The total shows that nothing was lost or merged, and the prefix check below that no frame
    // was cut or mixed with another.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
    for (const std::string& text : seen)
        EXPECT_TRUE(StartsWith(text, "PPATCH:")) << text;
}
