#pragma once

// The Updater's worker thread: it waits for the program that started it, finds an update script,
// runs it, and as the launcher starts the main program when there was none. It reports to the
// Updater's window through the message ring (WM_COMMAND 1000 after each message) and asks the
// window's Yes/No questions through the ring and its question event. Without a window it
// reports each status and list line on standard error instead, and every question is answered
// No at once, as in the window's silent restart, which has no buttons.
//
// The run (RunUpdateScript):
// 1. The scanner's address comes from "\NandFlash\Development.cfg" (ApplyScannerHostConfig).
// 2. With "-pid:" the worker sets "Updater_ReBootStart" (the caller waits for it before it quits;
//    in restart mode a missing event is reported) and waits for the caller to end, at most
//    kCallerWaitMs; a caller that does not end is reported ("Calling process did not end.") and
//    the run ends as after Break: no script runs and no main program is started beside it.
// 3. The headless launcher draws its progress bar on the screen.
// 4. It chooses the script (UpdateScript.h), runs it, or reports that there is none.
// 5. The launcher, when no script ran and no touch is held, starts
//    "\NandFlash\Brindlewick\Brindlewick.exe" without arguments.
// 6. Unless finished, it looks again every second.
// Every wait ends on a stop request.
//
// An update from the USB stick runs in two stages. The main program starts the Updater with
// "-pid:" only: this headless base instance waits for the main program to end and runs the
// stick's "update.txt". That script's BaseUpdaterOnly blocks start "\Windows\Updater.exe -si"
// (Shell, WaitForClose -1: do not wait) and then Break, so the base instance ends. The "-si"
// instance runs with the window: it skips the BaseUpdaterOnly blocks, runs the rest of the same
// script, asks the operator its questions and finally restarts the main program. The two
// instances run at the same time, so the question event is local to each process.

#include "updater/CScriptCommands.h"
#include "updater/CUpdateMessageRing.h"
#include "updater/CUpdaterCommandLineInfo.h"
#include "updater/IFileTimes.h"
#include "updater/INetworkAdapter.h"
#include "updater/IProcessLauncher.h"
#include "updater/IScriptRunner.h"
#include "updater/IUpdateHost.h"

#include "foundation/link/ScannerAddress.h"
#include "foundation/runtime/CThread.h"
#include "platform/sync/CEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr WStringView kMainProgramPath = u"\\NandFlash\\Brindlewick\\Brindlewick.exe";
inline constexpr WStringView kRebootStartEvent = u"Updater_ReBootStart";
inline constexpr WStringView kDevelopmentConfigPath = u"\\NandFlash\\Development.cfg";

class CUpdateWorker;

// The seams and timings of the worker; null members and the defaults are the real ones.
struct CUpdateWorkerSetup {
    IProcessLauncher* processes = nullptr;
    IFileTimes* fileTimes = nullptr;
    INetworkAdapter* adapter = nullptr;
    HostResolver resolveHost = nullptr;
    bool (*isTouchHeld)() = nullptr;  // null: platform::IsTouchHeld
    // Makes the runner of the script's commands; null: the worker's CScriptCommands.
    std::function<std::unique_ptr<IScriptRunner>(CUpdateWorker& worker)> makeRunner;
    // Where a run without a window writes its status and list lines; null: standard error.
    std::function<void(WStringView line)> headlessOutput;
    FirmwareTimings firmwareTimings;  // the firmware update's pauses
    std::int32_t callerWaitMs = 60'000;
    std::uint32_t retryIntervalMs = 1'000;
    std::uint32_t barStepMs = 50;
    std::uint32_t ringRetryMs = 100;
};

class CUpdateWorker final : public CThread, public IUpdateHost {
public:
    explicit CUpdateWorker(CUpdateWorkerSetup setup = {});
    ~CUpdateWorker() override;

    // Set before Start: the launcher starts the main program when no script is found; headless
    // draws the progress bar (both set only by the headless launcher).
    void SetLauncher(bool launcher) { m_launcher = launcher; }
    void SetHeadless(bool headless) { m_headless = headless; }

    // Copies the command-line settings and starts the thread; false when it cannot start.
    [[nodiscard]] bool Start(const CUpdaterCommandLineInfo& settings);

    // Window side: the ring to drain, and the answer to the last question.
    CUpdateMessageRing& Ring() { return m_ring; }
    void Answer(int answer);
    // The last answer given (0 before the first).
    int GivenAnswer() const { return m_answer.load(); }

    bool IsRunning() const { return m_running.load() != 0; }
    bool IsFinished() const { return m_finished.load() != 0; }
    // The script ran Break (or the caller did not end): the main program is not started again.
    bool IsBreakSet() const { return m_break.load() != 0; }
    // The scanner's UDP address for the firmware update.
    const std::string& ScannerHost() const { return m_scannerHost; }
    const CUpdaterCommandLineInfo& Settings() const { return m_settings; }
    const CUpdateWorkerSetup& Setup() const { return m_setup; }

    std::uint32_t Run() override;

    // IUpdateHost, on the worker's thread.
    void PostStatus(WStringView text) override;
    void PostLine(WStringView line) override;
    void PostProgress(WStringView text, int step, int steps) override;
    int AskQuestion(WStringView caption, WStringView details, bool warning) override;
    int WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item) override;
    int Sleep(std::uint32_t milliseconds) override { return CThread::Sleep(milliseconds); }
    bool IsStopRequested() const override { return CThread::IsStopRequested(); }

private:
    using CThread::Start;

    void ReadDevelopmentConfig();
    // False when the run must end: a stop request, or a caller that did not end.
    bool WaitForCaller();
    void DrawProgressBar();
    // Runs a script when one is found; true when one was found.
    bool RunScriptOnce();
    void StartMainProgram();
    // Puts the message into the ring (waiting while it is full) and notifies the window; without
    // a window writes its texts to the headless output. False when a stop ended the wait.
    bool PostUpdateMessage(CUpdateMessage message);
    bool CanAsk() const;

    CUpdateWorkerSetup m_setup;
    CUpdaterCommandLineInfo m_settings;
    bool m_launcher = false;
    bool m_headless = false;
    std::atomic<int> m_break{0};
    std::atomic<int> m_running{0};
    std::atomic<int> m_finished{0};
    std::atomic<int> m_answer{0};
    platform::CEvent m_question{platform::EventReset::Auto};  // "Updater_Question", local to the process
    std::string m_scannerHost{kDefaultScannerAddress};
    CUpdateMessageRing m_ring;
};
