#pragma once

// The panel's core against the simulated scanner controller, for the end-to-end tests and the
// benchmarks: a temporary storage root, the real central system object with its real link
// threads and handlers, and the simulator on the other end of one link: UDP on a loopback pair
// of addresses of the caller's own (panel model B), or a pseudo-terminal (panel model A, whose
// UDP link is still bound to the pair's panel address so that no test binds port 5100 on every
// address). The main window is a recording stand-in; CMainWindowStandIn does with the posts
// what the main window will do with them. Header-only, so that the benchmarks can use it too.
//
// Everything runs on the caller's thread (the user-interface thread of the test) except the
// link threads, the simulator and the workers. Every wait is generous: it runs out only when
// something is wrong.

#include "core/CSystem.h"
#include "core/CSystemData.h"
#include "core/IImageCache.h"
#include "foundation/runtime/CSettingsWorker.h"
#include "foundation/runtime/CStorageMonitor.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "foundation/util/TextUtil.h"
#include "platform/fs/Files.h"
#include "support/LoopbackBlock.h"
#include "support/RecordingPoster.h"
#include "support/SystemPeers.h"
#include "support/TempRoot.h"
#include "tools/scanner-sim/CScannerSim.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr std::int32_t kGenerousMs = 10000;

// The addresses of one test: the panel on 127.<block>.<n>.1, the simulator on 127.<block>.<n>.2.
// The end-to-end tests ask for block 77 and get one of 100 to 174 by their process
// (testsupport::LoopbackBlock), so two worktrees' runs do not meet; the benchmarks use block 78.
struct LoopbackPair {
    std::string panel;
    std::string scanner;
};
inline LoopbackPair PairOf(int block, int n)
{
    const int byte = block == 77 ? testsupport::LoopbackBlock(100, 75) : block;
    const std::string prefix = "127." + std::to_string(byte) + "." + std::to_string(n) + ".";
    return {prefix + "1", prefix + "2"};
}

enum class PanelLink : std::uint8_t {
    Udp,     // panel model B, the simulator on UDP
    Serial,  // panel model A, the simulator on a pseudo-terminal
};

inline const char* LinkName(PanelLink link) { return link == PanelLink::Udp ? "udp" : "serial"; }

// The image cache: keeps the JPEG images handed to it instead of decoding them.
class CRecordingImageCache final : public IImageCache {
public:
    struct Added {
        WString name;
        std::string bytes;
    };

    bool GetImageInfo(WStringView, std::span<std::uint8_t, 24>) override { return false; }
    void Start(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    bool AddJpeg(WStringView name, std::span<const std::uint8_t> jpeg) override
    {
        std::lock_guard lock(m_lock);
        m_added.push_back({WString(name), std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())});
        return true;
    }
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView) override { return nullptr; }
    void DrawOnScreen(const IScreenImage&, int, int, std::span<const ScreenBlit>) override {}
    void Dump() override {}

    std::vector<Added> AddedImages() const
    {
        std::lock_guard lock(m_lock);
        return m_added;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_added.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Added> m_added;
};

// What the main window does with the posts that reach it, as far as the link and the core need:
// the start-up exchange ("RSCNSTA" repeated every second until the scanner is ready, then
// "RSTYP", "RMOTVER", "RSTAINF", and the link state made ready when the exchange has ended),
// "SENDALL", the scanner's reports, the life counters into "DataBackup.txt", the ink counters, the
// image transfer, the USB stick's arrival and removal, and the settings transfer (the system's
// own steps, with the stick import's hand-over on the stick's removal). Runs on the caller's
// thread.
class CMainWindowStandIn {
public:
    using Clock = std::chrono::steady_clock;

    CMainWindowStandIn(CSystem& system, testsupport::RecordingPoster& poster) : m_system(system), m_poster(poster) {}
    CMainWindowStandIn(const CMainWindowStandIn&) = delete;
    CMainWindowStandIn& operator=(const CMainWindowStandIn&) = delete;

    // What the main window's first timer does: sends "RSCNSTA".
    void BeginStartUp() { (void)m_system.Send("RSCNSTA"); }

    // Handles the posts that arrived since the last call, in order, and runs the repeat of the
    // start-up exchange when it is due.
    void Pump()
    {
        const std::vector<testsupport::PostedMessage> posts = m_poster.Posts();
        for (; m_next < posts.size(); ++m_next) {
            const testsupport::PostedMessage& post = posts[m_next];
            if (post.window == systemtest::kMainWindow && post.message == WM_COMMAND) {
                m_handled.push_back(post.Id());
                OnCommand(post.Id(), post.lParam);
            }
        }
        if (m_repeatAt && Clock::now() >= *m_repeatAt) {
            m_repeatAt.reset();
            (void)m_system.Send("RSCNSTA");
        }
    }

    // Pumps until `done` holds; false when it does not within the time-out.
    bool PumpUntil(const std::function<bool()>& done, std::int32_t timeoutMs = kGenerousMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Pump();
            if (done()) {
                return true;
            }
            if (Clock::now() >= deadline) {
                return false;
            }
            (void)m_poster.WaitForCount(m_next + 1, std::chrono::milliseconds(5));
        }
    }
    // Pumps for a while, for what the test cannot wait on.
    void PumpFor(std::int32_t ms)
    {
        (void)PumpUntil([] { return false; }, ms);
    }

    // The identifiers handled so far, in order.
    const std::vector<UINT>& Handled() const { return m_handled; }
    bool HasHandled(UINT id) const { return std::find(m_handled.begin(), m_handled.end(), id) != m_handled.end(); }
    std::size_t CountHandled(UINT id) const
    {
        return static_cast<std::size_t>(std::count(m_handled.begin(), m_handled.end(), id));
    }
    // The start-up answers seen (532), the busy indicator's posts (565), the scanner states (524).
    const std::vector<std::int32_t>& StartupAnswers() const { return m_startupAnswers; }
    const std::vector<LPARAM>& BusyPosts() const { return m_busy; }
    const std::vector<std::int32_t>& ScannerStates() const { return m_states; }
    const CCounterValues& Counters() const { return m_counters; }
    const std::array<WString, 2>& EndorserTexts() const { return m_texts; }
    // The results of the settings workers (582 export, 581 import).
    const std::vector<LPARAM>& ExportResults() const { return m_exportResults; }
    const std::vector<LPARAM>& ImportResults() const { return m_importResults; }

private:
    void OnCommand(UINT id, LPARAM value)
    {
        AnswerValues& v = m_system.Values();
        switch (id) {
        case CmdId::Counters:
            m_counters = v.counters.Read();
            m_texts = {v.endorserText1.Read(), v.endorserText2.Read()};
            break;
        case CmdId::SettingsTransfer:
            m_system.RunSettingsTransfer(true);
            break;
        case CmdId::ImageTransfer:
            m_system.OnImageAvailable(1);
            break;
        case CmdId::LifeCounters: {
            const CLifeCounters counters = v.lifeCounters.Read();
            m_system.DataBackup().SetInt(u"PowerOnTime", counters.values[0]);
            m_system.DataBackup().SetInt(u"PowerOnScan", counters.values[1]);
            (void)m_system.DataBackup().Save(BuildFolderPath(Folder::Program, u"DataBackup.txt"));
            break;
        }
        case CmdId::ScannerError: {
            const CScannerError error = v.scannerError.Read();
            m_system.OnScannerEvent(error.code, error.subCode, error.text);
            break;
        }
        case CmdId::PatchEvent:
            m_system.OnPatchEvent();
            break;
        case CmdId::ScannerState: {
            const std::int32_t state = v.scannerState.Read();
            m_states.push_back(state);
            ShowState(state);
            m_system.PollLifeCount();
            break;
        }
        case CmdId::InkCounters: {
            CInkCounters ink;
            while (v.inkCounters.Pop(ink)) {
                m_system.UpdateInkLevels(ink.values[0], ink.values[1]);
            }
            break;
        }
        case CmdId::MotorVersion:
            m_system.SetMotorVersion(v.motorVersionReport.Read());
            break;
        case CmdId::StartupState:
            OnStartupAnswer(v.startupState.Read());
            break;
        case CmdId::SendAll:
            OnSendAll();
            break;
        case CmdId::StartupExchangeEnd:
            // The exchange has ended (its last answer came, or its request timed out): the
            // feature bits and the motor version are stored, so the next push knows both.
            (void)v.startupExchangeEnd.Read();
            if (v.linkState.Read() == 0) {
                v.linkState.Set(1);
                m_system.RefreshCommandButtons(PaintHold::Off);
            }
            break;
        case CmdId::ImageGuard:
            m_system.OnImageAvailable(0);
            break;
        case CmdId::BusyIndicator:
            m_busy.push_back(value);
            break;
        case CmdId::SettingsExportDone:
            m_exportResults.push_back(value);
            if ((value & CSettingsWorker::kModeStick) != 0) {
                (void)m_system.CheckSettingZipOnStick();
            } else if ((value & CSettingsWorker::kModeController) != 0) {
                m_system.RunSettingsTransfer((value & 1) != 0);
            }
            break;
        case CmdId::SettingsImportDone:
            m_importResults.push_back(value);
            if ((value & CSettingsWorker::kModeStick) != 0) {
                // The operator is asked to remove the stick; its removal hands over.
                m_handOverPending = (value & 1) != 0;
            } else if ((value & CSettingsWorker::kModeController) != 0) {
                m_system.RunSettingsTransfer((value & 1) != 0);
            }
            break;
        case CmdId::StickMounted: {
            const std::uint32_t word = CStorageMonitor::ReadDescription(value);
            m_system.OnStickArrived(value != 0 ? &word : nullptr);
            break;
        }
        case CmdId::StickRemoved:
            if (m_handOverPending) {
                m_handOverPending = false;
                (void)m_system.StartUpdater(63);
            } else {
                m_system.OnStickRemoved(static_cast<std::uint32_t>(value));
            }
            break;
        case CmdId::IdentifierCheck:
            (void)v.identifierCheck.Read();
            break;
        case CmdId::TablePosition:
            (void)v.tablePosition.Read();
            break;
        case CmdId::TriggerToggle:
            (void)v.triggerToggle.Read();
            break;
        case CmdId::ProfileRequest:
            (void)v.profileRequest.Read();
            break;
        case CmdId::SpeedReport:
            (void)v.speedReport.Read();
            break;
        default:
            break;
        }
    }

    void OnStartupAnswer(std::int32_t answer)
    {
        m_startupAnswers.push_back(answer);
        const auto repeat = [this] { m_repeatAt = Clock::now() + std::chrono::milliseconds(1000); };
        switch (answer) {
        case 1:
            (void)m_system.Send("RSTYP");
            (void)m_system.Send("RMOTVER");
            (void)m_system.Send("RSTAINF");
            if (!m_timersStarted) {
                m_timersStarted = true;
                (void)m_system.PowerDownTimer().Start(systemtest::kMainWindow, CmdId::PowerDownTimer);
                (void)m_system.ImageGuardTimer().Start(systemtest::kMainWindow, CmdId::ImageGuard);
            }
            ShowState(1);
            break;
        case 0:
            repeat();
            break;
        case -1:
            m_system.OnScannerEvent(599, 1, u"");
            repeat();
            break;
        case 3:
            m_system.OnScannerEvent(598, 1, u"");
            repeat();
            break;
        default:
            m_system.OnScannerEvent(599, 2, u"");
            break;
        }
    }

    void OnSendAll()
    {
        m_system.ScheduleLifeCountPoll(300000);
        m_system.SendSettings(PushScope::Everything);
        const CConfigFile& backup = m_system.DataBackup();
        (void)m_system.Send("SLIFECNT:" + std::to_string(backup.GetIntValue(u"PowerOnTime")) + "," +
                            std::to_string(backup.GetIntValue(u"PowerOnScan")));
        for (const char* text : {"ALLDONE", "LIFECNT", "RINK:0", "RINK:1"}) {
            (void)m_system.Send(text);
        }
    }

    // The screen for a scanner state: only the state shown and its state bit.
    void ShowState(std::int32_t state)
    {
        m_system.SetStateShown(state);
        m_system.UpdateStateMask();
    }

    CSystem& m_system;
    testsupport::RecordingPoster& m_poster;
    std::size_t m_next = 0;
    std::vector<UINT> m_handled;
    std::vector<std::int32_t> m_startupAnswers;
    std::vector<LPARAM> m_busy;
    std::vector<std::int32_t> m_states;
    std::vector<LPARAM> m_exportResults;
    CCounterValues m_counters;
    std::array<WString, 2> m_texts;
    std::optional<Clock::time_point> m_repeatAt;
    bool m_timersStarted = false;
    std::vector<LPARAM> m_importResults;
    bool m_handOverPending = false;
};

// A variable of the process's environment while it lives (the links read theirs when they open).
class CScopedEnv {
public:
    CScopedEnv(std::string name, const std::string& value) : m_name(std::move(name))
    {
        ::setenv(m_name.c_str(), value.c_str(), 1);
    }
    ~CScopedEnv() { ::unsetenv(m_name.c_str()); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_name;
};

struct PanelSetup {
    PanelLink link = PanelLink::Udp;
    LoopbackPair pair;
    // Changes the simulator's model before it starts.
    std::function<void(SimScannerModel&)> scanner;
    // The system's image cache; none: a CRecordingImageCache.
    std::function<std::unique_ptr<IImageCache>()> imageCache;
    // The system starts with a main window that has no handle: nothing is posted to the
    // stand-in, and workers that report to the main window cannot start.
    bool noMainWindowHandle = false;
};

// The storage root, the simulator and the system, started and stopped together.
class CPanelAgainstSim {
public:
    CPanelAgainstSim() = default;
    ~CPanelAgainstSim()
    {
        StopSystem();
        m_sim.Stop();
        CFolderTable::Instance().Clear();
    }
    CPanelAgainstSim(const CPanelAgainstSim&) = delete;
    CPanelAgainstSim& operator=(const CPanelAgainstSim&) = delete;

    // Lays out the root (model B's system record on UDP), starts the simulator and then the
    // system against it. False with the reason in `error`.
    [[nodiscard]] bool Start(const PanelSetup& setup, std::string& error)
    {
        m_setup = setup;
        if (!m_root.Valid()) {
            error = "no temporary storage root";
            return false;
        }
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(systemtest::kProgramFolder + u"Brindlewick.exe");
        if (!m_root.MakeFolder(systemtest::kProgramFolder) ||
            !m_root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + setup.pair.scanner + "\r\n")) {
            error = "cannot lay out the storage root";
            return false;
        }
        if (setup.link == PanelLink::Udp) {
            CSystemData data(systemtest::kProgramFolder + u"DataSystem.dat");
            data.Record().modelFlag = 1;
            if (!data.Save()) {
                error = "cannot write the system record";
                return false;
            }
        }
        if (setup.scanner) {
            m_sim.Configure(setup.scanner);
        }
        const bool simStarted = setup.link == PanelLink::Udp
                                    ? m_sim.StartUdp({setup.pair.scanner, setup.pair.panel, kScannerUdpPort}, error)
                                    : m_sim.StartPseudoTerminal(error);
        if (!simStarted) {
            return false;
        }
        const CScopedEnv bind("BRINDLEWICK_UDP_BIND", setup.pair.panel);
        std::optional<CScopedEnv> serial;
        if (setup.link == PanelLink::Serial) {
            serial.emplace("BRINDLEWICK_COM1", m_sim.PanelDevice());
        }
        CSystemSetup systemSetup;
        systemSetup.ui = &m_ui;
        systemSetup.eventLogBusyWaitMs = 50;
        if (setup.imageCache) {
            systemSetup.imageCache = setup.imageCache();
        } else {
            auto images = std::make_unique<CRecordingImageCache>();
            m_images = images.get();
            systemSetup.imageCache = std::move(images);
        }
        m_mainWindow.m_handle = setup.noMainWindowHandle ? 0 : systemtest::kMainWindow;
        m_system = std::make_unique<CSystem>(std::move(systemSetup));
        if (m_system->Start(&m_mainWindow) != 1) {
            error = "the system did not start";
            return false;
        }
        m_window = std::make_unique<CMainWindowStandIn>(*m_system, m_poster);
        return true;
    }

    // The start-up exchange as the main window runs it, until the link state is ready.
    [[nodiscard]] bool CompleteStartUp(std::int32_t timeoutMs = kGenerousMs)
    {
        m_window->BeginStartUp();
        return m_window->PumpUntil([this] { return m_system->Values().linkState.Read() >= 1; }, timeoutMs);
    }

    // The stop sequence of the system; the root and the simulator's transcript stay.
    void StopSystem()
    {
        m_window.reset();
        m_system.reset();
    }

    CSystem& System() { return *m_system; }
    CScannerSim& Sim() { return m_sim; }
    CMainWindowStandIn& Window() { return *m_window; }
    TempRoot& Root() { return m_root; }
    systemtest::CRecordingUi& Ui() { return m_ui; }
    // The recording cache (only without PanelSetup::imageCache).
    CRecordingImageCache& Images() { return *m_images; }
    testsupport::RecordingPoster& Poster() { return m_poster; }
    const PanelSetup& Setup() const { return m_setup; }

    // Every line of "Log.txt" written so far (the writer is asked to write first while the
    // system runs).
    std::vector<std::string> LogLines()
    {
        if (m_system) {
            (void)m_system->EventLog().Flush(true);
        }
        std::vector<std::string> lines;
        const std::optional<std::string> text = m_root.ReadFile(systemtest::kProgramFolder + u"Logging\\Log.txt");
        if (!text) {
            return lines;
        }
        std::size_t start = 0;
        while (start < text->size()) {
            std::size_t end = text->find('\n', start);
            if (end == std::string::npos) {
                end = text->size();
            }
            std::string line = text->substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(std::move(line));
            start = end + 1;
        }
        return lines;
    }

private:
    TempRoot m_root;
    testsupport::RecordingPoster m_poster;
    systemtest::CRecordingMainWindow m_mainWindow;
    systemtest::CRecordingUi m_ui;
    PanelSetup m_setup;
    CScannerSim m_sim;
    CRecordingImageCache* m_images = nullptr;
    std::unique_ptr<CSystem> m_system;
    std::unique_ptr<CMainWindowStandIn> m_window;
};

// The texts of the frames that the panel sent from `first` on (requests and answers, as the
// simulator received them).
inline std::vector<std::string> PanelTexts(const CScannerSim& sim, std::size_t first = 0)
{
    std::vector<std::string> texts;
    for (const SimPanelFrame& frame : sim.PanelFrames(first)) {
        texts.push_back(frame.frame.raw);
    }
    return texts;
}

}  // namespace e2e
