#pragma once

// The panel against the simulated scanner controller, for the end-to-end tests and the
// benchmarks: the program's own start in process (a temporary storage root laid out by the
// shipped-data step, a headless display on real time, the real user interface, the real central
// system object with its real link threads and handlers, and the application object with the
// real main window, its screens and menus), and the simulator on the other end of one link: UDP
// on a loopback pair of addresses of the caller's own (panel model B), or a pseudo-terminal
// (panel model A, whose UDP link is still bound to the pair's panel address so that no test binds
// port 5100 on every address). Header-only, so that the benchmarks can use it too.
//
// The message loop runs only while the test pumps it (CPanelLoop), on the caller's thread, which
// is the user-interface thread; the link threads, the simulator and the workers run on their
// own. Every wait is generous: it runs out only when something is wrong.

#include "core/CSystem.h"
#include "core/CSystemData.h"
#include "core/IImageCache.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "pages/PageRegistry.h"
#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"
#include "support/EventLogFlush.h"
#include "support/LoopbackBlock.h"
#include "support/ShippedRoot.h"
#include "support/SystemPeers.h"
#include "tools/scanner-sim/CScannerSim.h"
#include "ui/images/CImageCache.h"
#include "ui/pages/CSystemUi.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CMenuService1.h"
#include "ui/shell/CPageMain.h"
#include "ui/shell/CPanelApp.h"
#include "ui/theme/CThemeLayouts.h"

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

// An image cache that keeps the JPEG images handed to it instead of decoding them (and draws
// nothing).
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

// A notification that reached the main window (WM_COMMAND with code 0), in the order handled.
struct HandledCommand {
    UINT id = 0;
    LPARAM value = 0;
};

// The program's message loop, run by the test: every message goes through the application
// object's hooks (as in the program, modal loops included) and is dispatched; the notifications
// that reach the main window are noted on the way.
class CPanelLoop final : public platform::IMessageHooks {
public:
    using Clock = std::chrono::steady_clock;

    CPanelLoop(platform::CHeadlessDisplay& display, CPanelApp& app) : m_display(display), m_app(app) {}
    CPanelLoop(const CPanelLoop&) = delete;
    CPanelLoop& operator=(const CPanelLoop&) = delete;

    bool PreTranslateMessage(MSG& msg) override
    {
        const CMainWnd* main = m_app.MainWindow();
        if (main != nullptr && msg.hwnd == main->GetSafeHwnd() && msg.message == WM_COMMAND &&
            CommandCode(msg.wParam) == 0) {
            m_handled.push_back({CommandId(msg.wParam), msg.lParam});
        }
        return m_app.PreTranslateMessage(msg);
    }
    bool OnIdle(long count) override { return m_app.OnIdle(count); }

    // Handles everything that is waiting now, then the idle work. Nothing once the loop has
    // seen WM_QUIT (the program's loop would have ended).
    void Pump()
    {
        if (m_quit) {
            return;
        }
        if (!platform::PumpMessages()) {
            m_quit = true;
            return;
        }
        for (long count = 0; count < 1000 && OnIdle(count); ++count) {}
    }

    // Pumps until `done` holds; false when it does not within the time-out. Between pumps it
    // waits for the next post or touch, at most 5 ms (so that timers run when due).
    bool PumpUntil(const std::function<bool()>& done, std::int32_t timeoutMs = kGenerousMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Pump();
            if (done()) {
                return true;
            }
            const auto now = Clock::now();
            if (now >= deadline) {
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            m_display.WaitForEvents(static_cast<std::int32_t>(std::min<std::int64_t>(5, left + 1)));
        }
    }
    // Pumps for a while, for what the test cannot wait on.
    void PumpFor(std::int32_t ms)
    {
        (void)PumpUntil([] { return false; }, ms);
    }

    // The notifications handled so far, in order.
    const std::vector<HandledCommand>& Handled() const { return m_handled; }
    bool HasHandled(UINT id) const { return CountHandled(id) != 0; }
    std::size_t CountHandled(UINT id) const
    {
        return static_cast<std::size_t>(
            std::count_if(m_handled.begin(), m_handled.end(), [id](const HandledCommand& c) { return c.id == id; }));
    }
    // The long parameters of notification `id`, in order (the workers' results).
    std::vector<LPARAM> ValuesOf(UINT id) const
    {
        std::vector<LPARAM> values;
        for (const HandledCommand& c : m_handled) {
            if (c.id == id) {
                values.push_back(c.value);
            }
        }
        return values;
    }
    // Whether WM_QUIT has come (the hand-over to the Updater, "Z_QUIT").
    bool QuitSeen() const { return m_quit; }

private:
    platform::CHeadlessDisplay& m_display;
    CPanelApp& m_app;
    std::vector<HandledCommand> m_handled;
    bool m_quit = false;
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
    // The system's image cache; none: the real one.
    std::function<std::unique_ptr<IImageCache>()> imageCache;
    // The system alone, started with a main window that has no handle: no main window runs,
    // nothing is posted, and workers that report to the main window cannot start.
    bool noMainWindowHandle = false;
};

// A setup whose image cache keeps the scanned images (CPanelAgainstSim::Images).
inline PanelSetup WithRecordingImages(PanelSetup setup)
{
    setup.imageCache = [] { return std::make_unique<CRecordingImageCache>(); };
    return setup;
}

// The storage root, the simulator and the panel, started and stopped together.
class CPanelAgainstSim {
public:
    static inline const WString kModulePath = systemtest::kProgramFolder + u"Brindlewick.exe";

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
    // panel against it; the main window's first timer (and with it the start-up exchange) runs
    // with the first pump. False with the reason in `error`.
    [[nodiscard]] bool Start(const PanelSetup& setup, std::string& error)
    {
        m_setup = setup;
        if (!m_root.Complete() || !m_uiSystem.IsRunning()) {
            error = m_root.Complete() ? "no window system" : "no shipped root: " + m_root.Problem();
            return false;
        }
        CFolderTable::Instance().Clear();
        CFolderTable::Instance().SetFromModulePath(kModulePath);
        if (!m_root.MakeFile(u"\\NandFlash\\Development.cfg", "UdpHostIp=" + setup.pair.scanner + "\r\n")) {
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
        RegisterConfigurationPages(m_ui.Factory());
        RegisterShellPages(m_ui.Factory());
        CSystemSetup systemSetup;
        systemSetup.ui = &m_ui;
        systemSetup.eventLogBusyWaitMs = 50;
        systemSetup.themeLayouts = std::make_unique<CThemeLayouts>();
        if (setup.imageCache) {
            systemSetup.imageCache = setup.imageCache();
            m_images = dynamic_cast<CRecordingImageCache*>(systemSetup.imageCache.get());
        } else {
            systemSetup.imageCache = std::make_unique<CImageCache>();
        }
        m_system = std::make_unique<CSystem>(std::move(systemSetup));
        CSystem::SetInstance(m_system.get());
        if (setup.noMainWindowHandle) {
            m_noWindow.m_handle = 0;
            if (m_system->Start(&m_noWindow) != 1) {
                error = "the system did not start";
                return false;
            }
            return true;
        }
        // The main window's creation starts the system.
        m_app = std::make_unique<CPanelApp>();
        if (!m_app->InitInstance({}, kModulePath)) {
            error = "the main window could not be made";
            return false;
        }
        m_loop = std::make_unique<CPanelLoop>(m_display, *m_app);
        platform::SetMessageHooks(m_loop.get());
        if (!m_system->IsLinkUsable()) {
            error = "the system did not open the link of its model";
            return false;
        }
        return true;
    }

    // The start-up exchange as the main window runs it, until the link state is ready.
    [[nodiscard]] bool CompleteStartUp(std::int32_t timeoutMs = kGenerousMs)
    {
        return m_loop->PumpUntil([this] { return m_system->Values().linkState.Read() >= 1; }, timeoutMs);
    }

    // The stop sequence of the program: the main window goes, then the system; the root and the
    // simulator's transcript stay.
    void StopSystem()
    {
        if (m_app != nullptr) {
            (void)m_app->ExitInstance(0);
            m_app.reset();
        }
        m_loop.reset();
        platform::SetMessageHooks(nullptr);
        CSystem::SetInstance(nullptr);
        m_system.reset();
    }

    CSystem& System() { return *m_system; }
    CScannerSim& Sim() { return m_sim; }
    CPanelLoop& Loop() { return *m_loop; }
    CMainWnd& MainWindow() { return *m_app->MainWindow(); }
    CSystemUi& Ui() { return m_ui; }
    TempRoot& Root() { return m_root; }
    platform::CHeadlessDisplay& Display() { return m_display; }
    // The recording cache (only with WithRecordingImages).
    CRecordingImageCache& Images() { return *m_images; }
    const PanelSetup& Setup() const { return m_setup; }
    // Whether the main screen of `kind` (kScreenIdle, ...) is the one that shows.
    bool Shows(int kind)
    {
        const CPageMain* screen = MainWindow().Screen(kind);
        return screen != nullptr && platform::IsWindowVisible(screen->GetSafeHwnd());
    }

    // Every line of "Log.txt" written so far (the writer is asked to write first while the
    // system runs).
    std::vector<std::string> LogLines()
    {
        if (m_system) {
            EXPECT_TRUE(testsupport::FlushEventLogFully(m_system->EventLog()));
        }
        return m_root.ReadLines(systemtest::kProgramFolder + u"Logging\\Log.txt");
    }

private:
    ShippedRoot m_root;
    platform::CHeadlessDisplay m_display;
    platform::CUiSystem m_uiSystem{m_display};
    CSystemUi m_ui;
    PanelSetup m_setup;
    CScannerSim m_sim;
    CRecordingImageCache* m_images = nullptr;
    systemtest::CRecordingMainWindow m_noWindow;
    std::unique_ptr<CSystem> m_system;
    std::unique_ptr<CPanelApp> m_app;
    std::unique_ptr<CPanelLoop> m_loop;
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

// A frame's text without the LF before it and the CR after it (the serial link's framing).
inline std::string WithoutFraming(std::string text)
{
    if (!text.empty() && text.front() == '\n') {
        text.erase(0, 1);
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return text;
}

inline std::size_t CountPanelText(const CScannerSim& sim, std::string_view text, std::size_t first = 0)
{
    const std::vector<std::string> texts = PanelTexts(sim, first);
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace e2e
