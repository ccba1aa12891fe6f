// The simulator against the panel's own link thread (foundation/link) over loopback: both
// parsers meet, the panel's requests go out one at a time and the simulator finds no breach.

#include "ScannerSimPeers.h"

#include "foundation/link/CScanMessage.h"
#include "foundation/link/CUdpLink.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace simtest;

namespace {

// What the link's handlers saw, from its thread.
class Seen final : public ILinkHandlerHost {
public:
    void Add(std::string entry)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(std::move(entry));
        m_changed.notify_all();
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::milliseconds(kGenerousMs),
                                  [&] { return m_entries.size() >= count; });
    }
    std::vector<std::string> Entries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

Seen& Of(ILinkHandlerHost* host) { return *HandlerHostAs<Seen>(host); }

HandlerResult OnAnswer(const ScanCall& call)
{
    std::string entry(call.message.Name());
    for (std::size_t k = 1; k < CScanMessage::MaxFields && call.message.Kind(k) != '\0'; ++k) {
        entry += k == 1 ? ':' : ',';
        entry += call.message.Field(k);
    }
    Of(call.host).Add(entry);
    return HandlerResult::Success();
}

HandlerResult OnStatus(const ScanCall& call)
{
    Of(call.host).Add("PSTATUS=" + std::string(call.message.Field(1)));
    return HandlerResult::Success();
}

void OnTimeout(const ScanFailure& failure) { Of(failure.host).Add("timeout:" + std::string(failure.requestText)); }

// A few rows as the panel has them; the simulator's catalogue gives the same time-outs.
const ScanCommand kRows[] = {
    {"PSTATUS", "#", OnStatus, "pstatus", "#", nullptr, nullptr, 100, 1000, 0},
    {"RINK", "#", nullptr, "rink", "###", OnAnswer, OnTimeout, 100, 100, 0},
    {"RMOTVER", "", nullptr, "rmotver", "##", OnAnswer, OnTimeout, 100, 100, 0},
    {"RSTAINF", "", nullptr, "rstainf", "##", OnAnswer, OnTimeout, 100, 100, 0},
    {"RSTYP", "", nullptr, "rstyp", "##", OnAnswer, OnTimeout, 100, 1000, 0},
};
const ScanCommandTable kTable{kRows, NameMatch::Exact};

// The panel's UDP link on PanelAddress(n) and a simulator on SimAddress(n).
class ScannerSimPanelLink : public ::testing::Test {
protected:
    void Open(int n)
    {
        StartSim(m_sim, n);
        LinkOptions options;
        options.table = &kTable;
        options.handlerHost = &m_seen;
        m_link = std::make_unique<CUdpLink>(options);
        ScopedBind bind(PanelAddress(n));
        ASSERT_TRUE(m_link->Open(SimAddress(n), 5100));
    }
    void TearDown() override
    {
        if (m_link)
            m_link->Close();
        m_sim.Stop();
    }

    CScannerSim m_sim;
    Seen m_seen;
    std::unique_ptr<CUdpLink> m_link;
};

}  // namespace

TEST_F(ScannerSimPanelLink, AnswersTheStartUpRequestsOneAfterAnother)
{
    m_sim.Configure([](SimScannerModel& m) {
        m.featureBits = 1;
        m.motorVersion = 3;
        m.inkUsed = {10, 20};
    });
    Open(11);
    for (const char* text : {"RSTYP", "RMOTVER", "RSTAINF", "RINK:0", "RINK:1"})
        ASSERT_TRUE(m_link->Queue(text));
    ASSERT_TRUE(m_seen.WaitFor(5));
    EXPECT_EQ(m_seen.Entries(),
              (std::vector<std::string>{"rstyp:0,1", "rmotver:0,3", "rstainf:0,1", "rink:0,0,10", "rink:0,1,20"}));

    // The panel's reports reach its handlers and are answered.
    const auto answer = m_sim.Request("PSTATUS:2");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->raw, "pstatus:0");
    const auto refused = m_sim.Request("PSTATUS:x");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->raw, "pstatus:502");
    EXPECT_TRUE(m_sim.Violations().empty());
}

TEST_F(ScannerSimPanelLink, SeesThePanelWaitOutAWithheldAnswer)
{
    Open(12);
    m_sim.Misbehave("RINK", {SimMisbehaviourKind::Withhold, 0, 1});
    m_sim.Misbehave("RSTYP", {SimMisbehaviourKind::Late, 1500, 1});
    for (const char* text : {"RINK:0", "RINK:1", "RSTYP", "RMOTVER"})
        ASSERT_TRUE(m_link->Queue(text));
    ASSERT_TRUE(m_seen.WaitFor(5));
    // RSTYP's answer comes after its time-out, so RMOTVER has gone out and been answered first.
    EXPECT_EQ(m_seen.Entries(),
              (std::vector<std::string>{"timeout:RINK:0", "rink:0,1,0", "timeout:RSTYP", "rmotver:0,2", "rstyp:0,0"}));
    EXPECT_TRUE(m_sim.Violations().empty());
}
