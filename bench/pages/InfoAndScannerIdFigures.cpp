// Figures of the information and scanner-identifier pages against the simulated scanner, through
// the program's own links (the page-test harness in program mode, UDP, panel model B):
//
// - ScannerIdPageOpen: the scanner-identifier page's opening on the user-interface thread, whose
//   constructor reads "RSINFO" and checks "CHECKID" synchronously, with a healthy simulator and
//   with both answers withheld. Aim: at most 2.1 s withheld (two reads of at most 1 s each).
// - ConfirmUncheckedSilent: the 30-day confirmation of an identifier not checked yet, against a
//   scanner that withholds "CHECKID". Aim: at most 1.1 s.
// - ButtonRefreshSilent: a refresh of every command button (the idle screen's and the
//   identifier page's, 2027 among them) against a silent scanner; 2027's state never waits.
//   Aim: under 5 ms.
// - InfoPageCloseMidWait: closing the information page while its collector waits for an answer
//   that does not come; the wait ends on the stop. Aim: under 100 ms.
// - CollectorToFinished: the information page from its opening until the diagnosis finished,
//   with the shipped languages plus eight more language folders; healthy, and silent (each read
//   runs out; the diagnosis then finishes by the two quiet seconds, which run on the virtual
//   clock and are not in the figure). The counter "longest_ui_ms" is the longest that one pass
//   of the user-interface thread's message handling (every message and paint waiting) took
//   while the collector ran, after the page's first paint ("first_paint_ms"). Aim: under 10 ms.

#include "e2e/PanelAgainstSim.h"

#include "core/CSystemData.h"
#include "core/ContentIds.h"
#include "pages/info/CPageCfgDlgInfo.h"
#include "platform/fs/Files.h"
#include "support/PageHarness.h"
#include "tools/scanner-sim/CScannerSim.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The program against the simulator on UDP, started to the idle screen.
class CFigurePanel {
public:
    bool Start(int pair)
    {
        m_pair = e2e::PairOf(78, pair);
        std::string error;
        if (!m_sim.StartUdp({m_pair.scanner, m_pair.panel, kScannerUdpPort}, error)) {
            return false;
        }
        m_bind.emplace("BRINDLEWICK_UDP_BIND", m_pair.panel);
        pagetest::PageHarness::Setup setup;
        setup.mode = pagetest::HarnessMode::Program;
        setup.openLinks = true;
        setup.prepareRoot = [this](TempRoot& root) {
            (void)root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + m_pair.scanner + "\r\n");
            CSystemData data(systemtest::kProgramFolder + u"DataSystem.dat");
            data.Record().modelFlag = 1;
            data.Record().language = 9;
            (void)data.Save();
        };
        m_harness.emplace(std::move(setup));
        m_sim.SetObserver([display = &h().Display()](const SimTranscriptEntry&) { display->Wake(); });
        h().Advance(2);
        if (!h().RunUntil([this] { return h().System().Values().linkState.Read() >= 1; })) {
            return false;
        }
        if (!m_sim.Send("SENDALL")) {
            return false;
        }
        return h().RunUntil([this] { return h().System().Values().linkState.Read() == 2; });
    }
    ~CFigurePanel()
    {
        m_sim.SetObserver(nullptr);
        m_harness.reset();
        m_sim.Stop();
    }

    void Withhold(std::string_view name) { m_sim.Misbehave(name, SimMisbehaviour{}); }
    // Waits until the panel sent a frame beginning with `prefix` from frame `cursor` on.
    bool Sent(std::string_view prefix, std::size_t& cursor)
    {
        return m_sim.WaitForPanelText(prefix, cursor, e2e::kGenerousMs).has_value();
    }
    std::size_t FrameCount() const { return m_sim.PanelFrameCount(); }
    void Heal() { m_sim.BehaveNormally(); }
    pagetest::PageHarness& h() { return *m_harness; }
    CSystem& System() { return h().System(); }

    HWND Open(std::uint32_t id)
    {
        const HWND window = h().Ui().Factory().Open(id, h().MainWindow().Handle());
        return window;
    }
    void Close(HWND window)
    {
        (void)platform::DestroyWindow(window);
        h().RunUntilIdle();
    }

private:
    CScannerSim m_sim;
    e2e::LoopbackPair m_pair;
    std::optional<e2e::CScopedEnv> m_bind;
    std::optional<pagetest::PageHarness> m_harness;
};

void ScannerIdPageOpen(benchmark::State& state, bool withheld)
{
    CFigurePanel panel;
    if (!panel.Start(withheld ? 10 : 11)) {
        state.SkipWithError("the panel did not start against the simulator");
        return;
    }
    if (withheld) {
        panel.Withhold("RSINFO");
        panel.Withhold("CHECKID");
    }
    for (auto _ : state) {
        panel.System().SetScannerIdValue(-1);  // unknown again: the page reads it
        const auto start = Clock::now();
        const HWND window = panel.Open(Cid::PageScannerId);
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (window == 0) {
            state.SkipWithError("the page did not open");
            return;
        }
        panel.h().RunUntilIdle();
        panel.Close(window);
    }
}
BENCHMARK_CAPTURE(ScannerIdPageOpen, Healthy, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(ScannerIdPageOpen, Withheld, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ConfirmUncheckedSilent(benchmark::State& state)
{
    CFigurePanel panel;
    if (!panel.Start(12)) {
        state.SkipWithError("the panel did not start against the simulator");
        return;
    }
    panel.Withhold("CHECKID");
    for (auto _ : state) {
        panel.System().SetScannerIdValue(1234);  // unchecked
        const auto start = Clock::now();
        const bool queued = panel.System().ApplyScannerId(1);
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (queued) {
            state.SkipWithError("a silent check confirmed the identifier");
            return;
        }
        panel.h().RunUntilIdle();
    }
}
BENCHMARK(ConfirmUncheckedSilent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ButtonRefreshSilent(benchmark::State& state)
{
    CFigurePanel panel;
    if (!panel.Start(13)) {
        state.SkipWithError("the panel did not start against the simulator");
        return;
    }
    panel.Withhold("RSINFO");
    panel.Withhold("CHECKID");
    const HWND page = panel.Open(Cid::PageScannerId);  // its 2026 and 2027 are registered buttons
    panel.h().RunUntilIdle();
    panel.System().SetScannerIdValue(1234);  // 2027 unchecked: its state asks without waiting
    for (auto _ : state) {
        panel.System().RefreshCommandButtons(PaintHold::Off);
    }
    panel.Close(page);
}
BENCHMARK(ButtonRefreshSilent)->Unit(benchmark::kMicrosecond);

// Eight more language folders, each a copy of the English one.
bool AddLanguageFolders()
{
    const WString languages = u"\\NandFlash\\Brindlewick\\Languages\\";
    for (int i = 0; i < 8; ++i) {
        const WString folder = languages + u"1" + WString(1, WChar(u'0' + i));
        if (platform::CreateFolder(folder) != platform::ERROR_SUCCESS) {
            return false;
        }
        for (const WStringView file : {WStringView(u"\\Cfg.lng"), WStringView(u"\\Cfg.thm")}) {
            if (platform::CopyFile(languages + u"09" + WString(file), folder + WString(file),
                                   platform::CopyMode::Replace) != platform::ERROR_SUCCESS) {
                return false;
            }
        }
    }
    return true;
}

void CollectorToFinished(benchmark::State& state, bool silent)
{
    CFigurePanel panel;
    if (!panel.Start(silent ? 14 : 15) || !AddLanguageFolders()) {
        state.SkipWithError("the panel did not start against the simulator");
        return;
    }
    if (silent) {
        for (const char* name : {"LIFECNT", "RSINFO", "RSHCNT", "RDIAG"}) {
            panel.Withhold(name);
        }
    }
    double longest = 0;
    double firstPaint = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const HWND window = panel.Open(Cid::PageInfo);
        auto* page = dynamic_cast<CPageCfgDlgInfo*>(CPageBase::FindRegistered(window));
        if (page == nullptr) {
            state.SkipWithError("the page did not open");
            return;
        }
        const auto done = [page, silent] {
            return silent ? page->Collector().Done().IsSet() : page->IsDiagnosisFinished();
        };
        // The first pass creates and paints the page; the collector's lines come after it.
        const auto first = Clock::now();
        panel.h().RunUntilIdle();
        firstPaint = std::max(firstPaint, Seconds(Clock::now() - first) * 1000.0);
        const auto limit = start + std::chrono::seconds(30);
        while (!done() && Clock::now() < limit) {
            const auto pass = Clock::now();
            panel.h().RunUntilIdle();
            longest = std::max(longest, Seconds(Clock::now() - pass) * 1000.0);
            (void)panel.h().Display().WaitForWake(5);
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (!done()) {
            state.SkipWithError("the diagnosis did not finish");
            return;
        }
        if (silent) {
            panel.h().Advance(CPageCfgDlgInfo::kQuietFinishMs + 200);
        }
        panel.Close(window);
    }
    state.counters["longest_ui_ms"] = longest;
    state.counters["first_paint_ms"] = firstPaint;
}
BENCHMARK_CAPTURE(CollectorToFinished, Healthy, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(CollectorToFinished, Silent, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void InfoPageCloseMidWait(benchmark::State& state)
{
    CFigurePanel panel;
    if (!panel.Start(16)) {
        state.SkipWithError("the panel did not start against the simulator");
        return;
    }
    panel.Withhold("LIFECNT");
    for (auto _ : state) {
        std::size_t cursor = panel.FrameCount();
        const HWND window = panel.Open(Cid::PageInfo);
        panel.h().RunUntilIdle();
        if (window == 0 || !panel.Sent("LIFECNT", cursor)) {
            state.SkipWithError("the collector did not ask");
            return;
        }
        const auto start = Clock::now();
        panel.Close(window);  // the collector waits for "lifecnt" now
        state.SetIterationTime(Seconds(Clock::now() - start));
        // The link's request runs out on the virtual clock, so that the next one goes out.
        panel.h().Advance(10000);
    }
}
BENCHMARK(InfoPageCloseMidWait)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
