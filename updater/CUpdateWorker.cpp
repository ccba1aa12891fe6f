/*
 * Carries one update run on its own thread. Run waits for the caller and then repeats
 * RunScriptOnce until m_finished is set or a stop is requested. Reports and questions all pass
 * through PostUpdateMessage, which stamps them with the running and finished flags of that moment,
 * so a flag has to be set before the message that should show it. A question blocks the worker
 * until Answer, called from the window's side, stores the reply and sets the event.
 */
#include "updater/CUpdateWorker.h"

#include "updater/CScriptInterpreter.h"
#include "updater/UpdateScript.h"

#include "foundation/files/CConfigFile.h"
#include "foundation/util/IMessagePoster.h"
#include "platform/fs/Files.h"
#include "platform/sync/CNamedEvent.h"
#include "platform/text/Encoding.h"
#include "platform/ui/WindowApi.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kBarTop = 440;
constexpr int kBarHeight = 40;
constexpr int kBarStep = 32;
constexpr int kBarWidth = 640;
constexpr COLORREF kBarColour = 0x800000;  // blue 128

void WriteToStandardError(WStringView line)
{
    const std::string text = platform::WideToUtf8(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

CUpdateWorker::CUpdateWorker(CUpdateWorkerSetup setup) : CThread(ThreadFlavor::Updater), m_setup(std::move(setup))
{
    // These three get their real implementation here, so later code calls them without a null
    // check; fileTimes and adapter are passed on as they are.
    if (!m_setup.headlessOutput)
        m_setup.headlessOutput = &WriteToStandardError;
    if (m_setup.processes == nullptr)
        m_setup.processes = &DefaultProcessLauncher();
    if (m_setup.isTouchHeld == nullptr)
        m_setup.isTouchHeld = &platform::IsTouchHeld;
}

// Stops here because the base class's destructor runs only after the ring, the event and the other
// members used by Run have been destroyed.
CUpdateWorker::~CUpdateWorker() { Stop(); }

bool CUpdateWorker::Start(const CUpdaterCommandLineInfo& settings)
{
    // The settings are copied without a lock, so they may change only while no thread is running.
    if (State() == ThreadState::Running)
        return false;
    m_settings = settings;
    m_break = 0;
    m_running = 0;
    m_finished = 0;
    return CThread::Start(false);
}

void CUpdateWorker::Answer(int answer)
{
    // Stored before the event is set, so the worker woken by it reads this answer and not the one
    // before.
    m_answer.store(answer);
    (void)m_question.Set();
}

std::uint32_t CUpdateWorker::Run()
{
    ReadDevelopmentConfig();
    if (!WaitForCaller())
        return 0;
    if (m_launcher && m_headless)
        DrawProgressBar();
    for (;;) {
        if (IsStopRequested())
            return 0;
        const bool ran = RunScriptOnce();
        // RunScriptOnce clears m_launcher as soon as it finds a script, so after that no round
        // starts the main program from here.
        if (!ran && m_launcher && !IsStopRequested())
            StartMainProgram();
        // A negative result means a stop request. Otherwise the next round looks again, also after
        // a main program that could not be started.
        if (m_finished.load() != 0 || Sleep(m_setup.retryIntervalMs) < 0)
            return 0;
    }
}

void CUpdateWorker::ReadDevelopmentConfig()
{
    CConfigFile config(ProgramFlavor::Updater);
    // Without the file m_scannerHost keeps kDefaultScannerAddress.
    if (!config.Load(WString(kDevelopmentConfigPath)))
        return;
    std::vector<WString> notes;
    ApplyScannerHostConfig(config, m_scannerHost, m_setup.resolveHost, notes);
    for (const WString& note : notes)
        PostLine(note);
}

bool CUpdateWorker::WaitForCaller()
{
    if (m_settings.callerProcessId == 0)
        return true;
    auto caller = m_setup.processes->Open(m_settings.callerProcessId);
    if (!caller)
        return true;  // already gone
    PostStatus(u"Wait for calling process ...");
    // Has to come before the wait: the caller holds back its exit until this event is set, so
    // waiting first would only use up callerWaitMs.
    if (auto started = platform::CNamedEvent::OpenExisting(kRebootStartEvent))
        (void)started.value.Set();
    else if (m_settings.IsRestartMode())
        PostLine(u"Missing Event: Updater_ReBootStart");

    const int waited = WaitForObject(m_setup.callerWaitMs, caller.value.Waitable());
    if (waited < 0)
        return false;
    // The caller may end just after the wait has timed out, so its state is checked once more
    // before the run is given up.
    if (waited == 0 && !caller.value.HasExited()) {
        // Starting the main program now would run a second one beside the caller.
        PostLine(u"Calling process did not end.");
        m_break = 1;
        m_finished = 1;
        return false;
    }
    return true;
}

void CUpdateWorker::DrawProgressBar()
{
    // The right edge goes from 32 to 640 in steps of 32: 20 fills, about one second at the default
    // 50 ms each.
    for (int right = kBarStep; right <= kBarWidth; right += kBarStep) {
        if (std::unique_ptr<platform::CDC> screen = platform::GetScreenDC())
            (void)screen->FillSolidRect(RECT{0, kBarTop, right, kBarTop + kBarHeight}, kBarColour);
        if (m_setup.barStepMs > 0 && Sleep(m_setup.barStepMs) < 0)
            return;
    }
}

bool CUpdateWorker::RunScriptOnce()
{
    UpdateScript script;
    if (!LoadUpdateScript(m_settings.IsRestartMode(), script)) {
        if (m_settings.IsRestartMode()) {
            PostLine(u"Missing: ReBoot.txt");
            // In restart mode a missing script ends the run instead of being looked for again; the
            // status below already carries the finished flag.
            m_finished = 1;
        }
        PostStatus(u"No update source found ...");
        return false;
    }
    m_launcher = false;
    // Stays 1 after the script has ended; only the next Start clears it.
    m_running = 1;

    std::unique_ptr<IScriptRunner> runner;
    // Stays null for a runner from makeRunner. Otherwise it points into the object that runner
    // owns, so it is valid only as long as runner is.
    CScriptCommands* commands = nullptr;
    if (m_setup.makeRunner) {
        runner = m_setup.makeRunner(*this);
    } else {
        ScriptCommandSettings settings;
        settings.ipChangeAllowed = m_settings.ipChangeAllowed != 0;
        settings.newerOnly = m_settings.newerOnly != 0;
        settings.linkLog = m_settings.linkLog != 0;
        settings.scannerHost = m_scannerHost;
        settings.firmwareTimings = m_setup.firmwareTimings;
        auto own = std::make_unique<CScriptCommands>(
            *this, std::move(settings), ScriptCommandSeams{m_setup.processes, m_setup.fileTimes, m_setup.adapter});
        commands = own.get();
        runner = std::move(own);
    }
    CScriptInterpreter interpreter(*this, *runner, m_settings.baseOnly != 0);
    const ScriptEnd end = interpreter.Run(script.text, script.baseFolder);
    // m_finished stays 0 here; the stop request itself ends the loop in Run.
    if (end == ScriptEnd::Stopped)
        return true;
    // A break can reach this point in two ways: as the interpreter's result or as a request noted
    // by the worker's own commands.
    if (end == ScriptEnd::Break || (commands != nullptr && commands->BreakRequested()))
        m_break = 1;
    // Set before the post, so the "Finished" message tells the window that the run is over.
    m_finished = 1;
    PostStatus(u"Finished");
    return true;
}

void CUpdateWorker::StartMainProgram()
{
    // Leaves m_finished at 0, so Run tries again after each retry interval and the program starts
    // once the touch is released.
    if (m_setup.isTouchHeld())
        return;
    auto program = m_setup.processes->Start(kMainProgramPath, u"");
    if (!program) {
        PostLineFormat(*this, u"[%08X] Can't create process: %s", program.error, kMainProgramPath);
        return;
    }
    program.value.Close();
    m_finished = 1;
}

bool CUpdateWorker::PostUpdateMessage(CUpdateMessage message)
{
    message.running = m_running.load();
    message.finished = m_finished.load();
    // Without a window nothing enters the ring, which no one would drain; progress steps and
    // question details are dropped.
    if (m_settings.window == 0) {
        if (!message.status.empty())
            m_setup.headlessOutput(message.status);
        if (!message.listLine.empty())
            m_setup.headlessOutput(message.listLine);
        return true;
    }
    // A full ring delays the worker instead of losing the message; only a stop request gives it
    // up.
    while (!m_ring.Put(message)) {
        if (Sleep(m_setup.ringRetryMs) < 0)
            return false;
    }
    (void)PostCommand(m_settings.window, m_settings.commandId);
    return true;
}

void CUpdateWorker::PostStatus(WStringView text)
{
    CUpdateMessage message;
    message.status = text;
    (void)PostUpdateMessage(std::move(message));
}

void CUpdateWorker::PostLine(WStringView line)
{
    CUpdateMessage message;
    message.listLine = line;
    (void)PostUpdateMessage(std::move(message));
}

void CUpdateWorker::PostProgress(WStringView text, int step, int steps)
{
    CUpdateMessage message;
    message.status = text;
    message.step = step;
    message.steps = steps;
    (void)PostUpdateMessage(std::move(message));
}

bool CUpdateWorker::CanAsk() const { return m_settings.window != 0 && !m_settings.IsAutomaticRestart(); }

int CUpdateWorker::AskQuestion(WStringView caption, WStringView details, bool warning)
{
    if (!CanAsk()) {
        PostLine(WString(caption) + u" - answered No: no one can answer here.");
        return kAnswerNo;
    }
    // Both resets must precede the post, since the window may answer at once. An event left set by
    // an earlier answer would end the wait below before the operator has replied.
    m_answer = 0;
    (void)m_question.Reset();
    CUpdateMessage message;
    message.question = 1;
    message.warning = warning ? 1 : 0;
    message.status = caption;
    message.details = details;
    if (!PostUpdateMessage(std::move(message)))
        return kAnswerNo;
    // There is no time limit; any result but 1, such as a stop request, counts as No.
    if (WaitForObject(platform::kInfinite, m_question.Waitable()) != 1)
        return kAnswerNo;
    return m_answer.load() == kAnswerYes ? kAnswerYes : kAnswerNo;
}

int CUpdateWorker::WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item)
{
    // The class name is needed: an unqualified call would find this override and recurse without
    // end.
    return CThread::WaitForObject(milliseconds, item);
}
