/*
 * Shows the update worker's progress in one window and hands over to the main program at the end.
 * The worker signals with a WM_COMMAND, on which Drain empties its message ring and turns each
 * message into changes to the controls; Yes and No travel back through OnAnswer. The two ways out,
 * a finished message and the Cancel/Ok button, meet in FinishAndRestart, which stops the worker,
 * starts the main program and ends the message loop. m_restarted makes that happen once, and Drain
 * reads no further message after it.
 */
#include "updater/CUpdaterPage.h"

#include "updater/ImageLoading.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFontTable.h"
#include "platform/sync/CNamedEvent.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"

#include <cstdio>

using namespace platform;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr WStringView kFace = u"Thahoma";
constexpr std::uint32_t kBackgroundResource = 130;
constexpr std::uint32_t kRebootBackgroundResource = 131;

// The question shares the list's rectangle and Cancel shares No's, so ShowQuestion and ShowList
// must hide one before the other can be seen.
constexpr RECT kLabelRect{5, 97, 635, 137};
constexpr RECT kListRect{5, 246, 635, 425};
constexpr RECT kYesRect{5, 435, 135, 475};
constexpr RECT kNoRect{505, 435, 635, 475};

// A negative height asks for the character height in pixels, without the internal leading that a
// positive cell height includes.
std::unique_ptr<CFont> FaceFont(LONG height, LONG weight, BYTE pitchAndFamily)
{
    LOGFONT logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    logFont.lfPitchAndFamily = pitchAndFamily;
    SetFaceName(logFont, kFace);
    return CreateFontIndirect(logFont);
}

// The question text: bold, 20 pixels.
std::unique_ptr<CFont> QuestionFont() { return FaceFont(-20, 700, 1); }

// The list: 16 pixels, the size of the main program's lists (the platform's default for controls
// is 13 pixels, too small to read on the panel).
std::unique_ptr<CFont> ListFont() { return FaceFont(-16, FW_NORMAL, 0); }

}  // namespace

// m_processes is a reference, so a launcher passed in must outlive the page. It is bound from
// m_setup, which works because m_setup is declared before it.
CUpdaterPage::CUpdaterPage(const CUpdaterCommandLineInfo& settings, UpdaterPageSetup setup)
    : m_settings(settings),
      m_setup(std::move(setup)),
      m_processes(m_setup.processes != nullptr ? *m_setup.processes : DefaultProcessLauncher()),
      m_restartMode(settings.IsRestartMode()),
      m_automatic(settings.IsAutomaticRestart())
{
    // Must come before the worker is built from this setup; a launcher already set for the worker
    // is kept.
    if (m_setup.worker.processes == nullptr)
        m_setup.worker.processes = &m_processes;
    m_worker = std::make_unique<CUpdateWorker>(m_setup.worker);
}

// Stop may have run already in FinishAndRestart, so it has to bear a second call. Here it covers a
// page destroyed before the update ended.
CUpdaterPage::~CUpdaterPage() { (void)m_worker->Stop(); }

bool CUpdaterPage::Create()
{
    // Registered with the running window system (again for a new one; a second time is refused).
    (void)RegisterClass(WindowClass{u"UpdaterPage", 0, nullptr});
    // WM_CREATE is handled inside this call, so the controls exist and the worker is running when
    // it returns true.
    return CreateEx(WS_EX_TOPMOST, u"UpdaterPage", u"MainWnd", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0);
}

LRESULT CUpdaterPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_PAINT:
        Paint();
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(DcFromWParam(wParam), HWND(lParam));
    case WM_CTLCOLORBTN:
        return OnCtlColorButton(DcFromWParam(wParam), HWND(lParam));
    case WM_COMMAND:
        switch (CommandId(wParam)) {
        case kUpdateMessageCommand:
            Drain();
            return 0;
        // The button keeps this id when Drain renames it "Ok", so ending the wait and confirming
        // the result take the same path.
        case kCancelId:
            FinishAndRestart();
            return 0;
        case kYesId:
            OnAnswer(kAnswerYes);
            return 0;
        case kNoId:
            OnAnswer(kAnswerNo);
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CPageBase::WindowProc(message, wParam, lParam);
}

// The worker starts last: its messages are addressed to this window and change the controls made
// above. A result of -1 makes the creation of the window fail.
int CUpdaterPage::OnCreate()
{
    LoadBackground();
    if (!m_automatic)
        CreateControls();
    m_settings.window = GetSafeHwnd();
    m_settings.commandId = kUpdateMessageCommand;
    if (m_setup.startWorker && !m_worker->Start(m_settings))
        return -1;
    return 0;
}

void CUpdaterPage::LoadBackground()
{
    const WString file = m_setup.ownFolder + (m_automatic ? u"Images\\ReBootBkgnd.vod" : u"Bkgnd.vod");
    const std::uint32_t resource = m_automatic ? kRebootBackgroundResource : kBackgroundResource;
    // The file in the Updater's folder wins over the built-in resource; the white surface below is
    // used only when neither loads.
    if (LoadImageFile(file, m_background) || LoadVodResource(resource, "VOD", m_background))
        return;
    if (m_background.Create(kWidth, kHeight))
        m_background.Fill(ColorToPixel(kWhite));
}

void CUpdaterPage::CreateControls()
{
    // The size is in tenths of a point, so 160 is 16 points. The fonts stay in members because the
    // controls use them without owning them.
    m_font = CreatePointFont(160, kFace);
    m_boldFont = QuestionFont();
    m_listFont = ListFont();
    const HWND page = GetSafeHwnd();
    // Only the label and the list start visible; the other four wait for Drain or ShowQuestion. In
    // each later line the Create call stands before "&& made", so one failure does not keep the
    // remaining controls from being tried, and m_controls is true only if all six were made.
    bool made = m_label.Create(u"", WS_BORDER | WS_VISIBLE, kLabelRect, page, kLabelId);
    made = m_list.Create(LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_VISIBLE, kListRect, page,
                         kListId) &&
           made;
    made = m_question.Create(u"", WS_BORDER | SS_NOPREFIX, kListRect, page, kQuestionId) && made;
    made = m_yes.Create(u"Yes", BS_PUSHBUTTON, kYesRect, page, kYesId) && made;
    made = m_no.Create(u"No", BS_PUSHBUTTON, kNoRect, page, kNoId) && made;
    made = m_cancel.Create(u"Cancel", BS_PUSHBUTTON, kNoRect, page, kCancelId) && made;
    m_controls = made;
    m_label.SetFont(m_font.get(), false);
    m_yes.SetFont(m_font.get(), false);
    m_no.SetFont(m_font.get(), false);
    m_cancel.SetFont(m_font.get(), false);
    m_question.SetFont(m_boldFont.get(), false);
    m_list.SetFont(m_listFont.get(), false);
}

void CUpdaterPage::Drain()
{
    CUpdateMessage message;
    // One command may find several messages or none, so the ring is read until it is empty.
    while (!m_restarted && m_worker->Ring().Get(message)) {
        // This mode has no controls, so everything below, which works on them, is skipped.
        if (m_automatic) {
            if (!message.listLine.empty())
                ++m_lines;
            if (message.finished != 0)
                FinishAndRestart();
            continue;
        }
        if (message.question != 0)
            ShowQuestion(message);
        else if (message.running != 0)
            ShowList();
        // Happens once, at the first running message: from then on the operator can't end the run
        // with Cancel.
        if (message.running != 0 && !m_scriptSeen) {
            m_scriptSeen = true;
            ShowWindow(m_cancel.GetSafeHwnd(), SW_HIDE);
        }
        if (!message.status.empty())
            m_label.SetLabelText(message.status);
        if (!message.listLine.empty()) {
            const int row = m_list.AddString(message.listLine);
            (void)m_list.SetTopIndex(row);  // the newest line stays in view
            // Counted before the finished test below, so a line that arrives in the finishing
            // message still keeps the page open.
            ++m_lines;
        }
        if (message.step != m_label.Step() || message.steps != m_label.Steps())
            m_label.SetProgress(message.step, message.steps);
        if (message.finished != 0) {
            // In normal mode a run with 0 lines restarts at once, while 1 line is enough to wait
            // for "Ok". Restart mode waits in both cases.
            if (m_lines == 0 && !m_restartMode) {
                FinishAndRestart();
                continue;
            }
            SetWindowText(m_cancel.GetSafeHwnd(), u"Ok");
            ShowWindow(m_cancel.GetSafeHwnd(), SW_SHOW);
        } else if (!m_scriptSeen && message.question == 0) {
            // No script yet: the operator may end the wait.
            ShowWindow(m_cancel.GetSafeHwnd(), SW_SHOW);
        }
    }
}

void CUpdaterPage::ShowQuestion(const CUpdateMessage& message)
{
    // The colour of Yes is chosen while it is painted, so it is repainted only when the warning
    // state changes.
    if (m_warning != (message.warning != 0)) {
        m_warning = message.warning != 0;
        InvalidateRect(m_yes.GetSafeHwnd(), nullptr, true);
    }
    ShowWindow(m_list.GetSafeHwnd(), SW_HIDE);
    ShowWindow(m_cancel.GetSafeHwnd(), SW_HIDE);
    ShowWindow(m_yes.GetSafeHwnd(), SW_SHOW);
    ShowWindow(m_no.GetSafeHwnd(), SW_SHOW);
    SetWindowText(m_question.GetSafeHwnd(), message.details);
    ShowWindow(m_question.GetSafeHwnd(), SW_SHOW);
}

void CUpdaterPage::ShowList()
{
    ShowWindow(m_yes.GetSafeHwnd(), SW_HIDE);
    ShowWindow(m_no.GetSafeHwnd(), SW_HIDE);
    ShowWindow(m_question.GetSafeHwnd(), SW_HIDE);
    ShowWindow(m_list.GetSafeHwnd(), SW_SHOW);
}

// Puts the list back before the worker gets the answer, so the buttons are already hidden when it
// goes on.
void CUpdaterPage::OnAnswer(int answer)
{
    ShowList();
    m_worker->Answer(answer);
}

void CUpdaterPage::FinishAndRestart()
{
    if (m_restarted)
        return;
    // Set before the work below, so another button press or a later message can't start a second
    // main program.
    m_restarted = true;
    (void)m_worker->Stop();
    // Read after Stop, when the worker can no longer change the outcome.
    if (m_worker->IsBreakSet()) {
        // Break, or a caller that did not end: no main program is started beside it.
        if (m_restartMode)
            Report(u"Updater: the main program is not started again (the update ended with Break).");
    } else if (m_restartMode) {
        RestartWithHandshake();
    } else if (auto program = m_processes.Start(kMainProgramPath, u"")) {
        program.value.Close();
    } else {
        Report(Format(u"Updater: [%08X] Can't start %s", program.error, kMainProgramPath).value_or(WString()));
    }
    // Reached on each path above, so the Updater ends even when the main program could not be
    // started.
    PostQuitMessage(0);
}

// Starts the main program with "-pid:" and "-reboot:" and waits until it reports that its
// screens exist, it ends, or the bound runs out.
void CUpdaterPage::RestartWithHandshake()
{
    // Created before the program starts, so that the event exists when the program wants to signal
    // it. A named event may be left over in the signalled state, which would end the wait at once;
    // hence the reset.
    auto finished = CNamedEvent::Create(kRebootFinishedEvent, false);
    if (finished)
        (void)finished.value.Reset();
    // For process 412 and restart value 3 this gives "-pid:412 -reboot:3".
    const WString arguments =
        Format(u"-pid:%u -reboot:%u", CurrentProcessId(), m_settings.restartValue).value_or(WString());
    auto program = m_processes.Start(kMainProgramPath, arguments);
    if (!program) {
        Report(Format(u"Updater: [%08X] Can't start %s", program.error, kMainProgramPath).value_or(WString()));
        return;
    }
    if (!finished) {
        Report(
            u"Updater: can't create the event Updater_ReBootFinished; the main program was started without waiting.");
        program.value.Close();
        return;
    }
    // The order fixes the index tested below: 0 is the ready event, 1 the end of the program.
    // Index 0 is the good case and reports nothing.
    const WaitResult waited =
        WaitForAny({finished.value.Waitable(), program.value.Waitable()}, m_setup.rebootFinishedWaitMs);
    if (waited.status == WaitStatus::TimedOut)
        Report(Format(u"Updater: the main program did not report ready within %d ms.", m_setup.rebootFinishedWaitMs)
                   .value_or(WString()));
    else if (waited.status == WaitStatus::Signalled && waited.index == 1)
        Report(u"Updater: the main program ended before it reported ready.");
    else if (waited.status == WaitStatus::Failed)
        Report(u"Updater: the wait for the main program failed.");
    program.value.Close();
}

void CUpdaterPage::Report(WStringView text)
{
    if (m_setup.reportError) {
        m_setup.reportError(text);
        return;
    }
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
}

LRESULT CUpdaterPage::OnCtlColorStatic(CDC* dc, HWND control)
{
    if (dc == nullptr)
        return 0;
    // The background image behind the control's client area (inside its one-pixel border).
    RECT window;
    GetWindowRect(control, window);
    // Skips the one-pixel border. For the label at (5, 97), 630 by 40 pixels, the copy starts at
    // (6, 98) and covers 628 by 38.
    POINT origin{window.left + 1, window.top + 1};
    ScreenToClient(GetSafeHwnd(), origin);
    CDC background(&m_background);
    dc->BitBlt(0, 0, RectWidth(window) - 2, RectHeight(window) - 2, background, origin.x, origin.y, SRCCOPY);
    dc->SetBkMode(TRANSPARENT);
    // The hollow brush paints nothing, so the background copied above stays visible behind the
    // text.
    return reinterpret_cast<LRESULT>(GetStockBrush(HOLLOW_BRUSH));
}

LRESULT CUpdaterPage::OnCtlColorButton(CDC* dc, HWND control)
{
    // Only Yes, and only during a warning, gets white on red. The result points to a member, so
    // the brush outlives the painting.
    if (dc != nullptr && m_warning && control == m_yes.GetSafeHwnd()) {
        dc->SetTextColor(kWhite);
        return reinterpret_cast<LRESULT>(&m_redBrush);
    }
    return CPageBase::WindowProc(WM_CTLCOLORBTN, DcToWParam(dc), LPARAM(control));
}

void CUpdaterPage::Paint()
{
    PAINTSTRUCT paint;
    if (auto dc = BeginPaint(GetSafeHwnd(), paint)) {
        CDC background(&m_background);
        dc->BitBlt(0, 0, m_background.Width(), m_background.Height(), background, 0, 0, SRCCOPY);
    }
    // Called even without a device context, since it closes what BeginPaint began.
    EndPaint(GetSafeHwnd(), paint);
}
