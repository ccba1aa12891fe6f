#pragma once

// The configuration pages end to end: the program's start in the page harness (shipped data, the
// application object, the real main window) with the system's own links open towards the
// simulated scanner, on UDP (panel model B) or a pseudo-terminal (panel model A). The test opens
// pages as the operator's tiles do, taps and reads them, and reads the wire in the simulator's
// transcript.
//
// Virtual time stands still unless the test moves it, so a request the simulator answers never
// times out on the panel while the test waits (RunUntil waits in real time); time-outs happen
// when the test advances the clock.

#include "e2e/PanelAgainstSim.h"

#include "core/CSystemData.h"
#include "support/PageHarness.h"
#include "tools/scanner-sim/CScannerSim.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CPageMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class PagesAgainstSim : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    ~PagesAgainstSim() override
    {
        m_sim.SetObserver(nullptr);
        m_harness.reset();
        m_sim.Stop();
    }

    // Starts the simulator on `link` (with the model changed by `scanner`), then the program
    // against it, and runs the start-up exchange to the idle screen; English texts.
    void StartPanel(PanelLink link, int pair, const std::function<void(SimScannerModel&)>& scanner = {})
    {
        m_pair = PairOf(77, pair);
        if (scanner) {
            m_sim.Configure(scanner);
        }
        std::string error;
        const bool started = link == PanelLink::Udp
                                 ? m_sim.StartUdp({m_pair.scanner, m_pair.panel, kScannerUdpPort}, error)
                                 : m_sim.StartPseudoTerminal(error);
        ASSERT_TRUE(started) << error;
        m_bind.emplace("BRINDLEWICK_UDP_BIND", m_pair.panel);
        if (link == PanelLink::Serial) {
            m_serial.emplace("BRINDLEWICK_COM1", m_sim.PanelDevice());
        }
        pagetest::PageHarness::Setup setup;
        setup.mode = pagetest::HarnessMode::Program;
        setup.openLinks = true;
        setup.prepareRoot = [this, link](TempRoot& root) {
            EXPECT_TRUE(root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + m_pair.scanner + "\r\n"));
            CSystemData data(systemtest::kProgramFolder + u"DataSystem.dat");
            data.Record().modelFlag = link == PanelLink::Udp ? 1 : 0;
            data.Record().language = 9;
            EXPECT_TRUE(data.Save());
        };
        m_harness.emplace(std::move(setup));
        // Every frame either way wakes the harness's wait, so RunUntil sees what the wire shows.
        m_sim.SetObserver([display = &h().Display()](const SimTranscriptEntry&) { display->Wake(); });
        ASSERT_NO_FATAL_FAILURE(StartUp());
    }

    // The start-up exchange after a (re)start: the main window's first timer, then the
    // simulator's answers until the link is ready; the scanner then asks for every setting.
    void StartUp()
    {
        h().Advance(2);
        ASSERT_TRUE(h().RunUntil([this] { return h().System().Values().linkState.Read() >= 1; }))
            << "the start-up exchange did not end";
        const std::size_t before = m_sim.PanelFrameCount();
        ASSERT_TRUE(m_sim.Send("SENDALL"));
        ASSERT_TRUE(h().RunUntil([this] { return h().System().Values().linkState.Read() == 2; }))
            << "the full push did not end";
        std::size_t cursor = before;
        ASSERT_TRUE(m_sim.WaitForPanelText("RINK:1", cursor, kGenerousMs)) << "the tail of the full push";
        m_fullPush = PanelTexts(m_sim, before);
    }

    // The program's restart on the same root (nothing saved that the program does not save).
    void RestartPanel()
    {
        h().RestartProgram();
        ASSERT_NO_FATAL_FAILURE(StartUp());
    }

    // Opens the page of an operator function as its tile on the idle screen does (the
    // dispatcher and its rights).
    void OpenPage(std::uint32_t id)
    {
        CPageMain* idle = h().App()->MainWindow()->Screen(kScreenIdle);
        ASSERT_NE(idle, nullptr);
        h().System().OnCommand(id, idle, CommandNotify::Click);
        h().RunUntilIdle();
    }

    // Waits until the panel sent a frame beginning with `prefix`, from the cursor on.
    bool PanelSends(std::string_view prefix)
    {
        return h().RunUntil([&] { return m_sim.WaitForPanelText(prefix, m_cursor, 0).has_value(); });
    }
    // The texts the panel sent from `first` on, without the "NOSCAN:" report of every dialog.
    Lines SettingsSent(std::size_t first)
    {
        Lines lines;
        for (std::string& text : PanelTexts(m_sim, first)) {
            if (!text.starts_with("NOSCAN:")) {
                lines.push_back(std::move(text));
            }
        }
        return lines;
    }
    // The frames the panel sent from `first` on that begin with `prefix`, in order.
    Lines Sent(std::size_t first, std::string_view prefix) const
    {
        return StartingWith(PanelTexts(m_sim, first), prefix);
    }
    // The frames of the full push of the last start that begin with `prefix`.
    Lines FullPushLines(std::string_view prefix) const { return StartingWith(m_fullPush, prefix); }

    // The open page of that kind highest in the stack, or nullptr.
    template <class Page>
    Page* Find()
    {
        return dynamic_cast<Page*>(h().FindPage(Page::kDialogId));
    }

    pagetest::PageHarness& h() { return *m_harness; }

    static Lines StartingWith(const Lines& texts, std::string_view prefix)
    {
        Lines lines;
        for (const std::string& text : texts) {
            if (text.starts_with(prefix)) {
                lines.push_back(text);
            }
        }
        return lines;
    }

    CScannerSim m_sim;
    LoopbackPair m_pair;
    std::optional<CScopedEnv> m_bind;
    std::optional<CScopedEnv> m_serial;
    std::optional<pagetest::PageHarness> m_harness;
    std::vector<std::string> m_fullPush;
    // Where PanelSends looks next in the simulator's frames.
    std::size_t m_cursor = 0;
};

}  // namespace e2e
