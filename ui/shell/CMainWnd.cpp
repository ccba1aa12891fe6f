/*
 * Brings up the window behind the main screens and keeps the visible screen in step with the
 * scanner. OnCreate starts the central system and arms a one-shot timer; its tick makes the
 * screens and sends the first status request, and the answers come back as commands that lead to
 * ShowStatePage. The state shown is stored in the system object, so ShowStatePage can tell a
 * change from a repeat and CreatePages can force a fresh display. Screens are held as window
 * handles and looked up again on each use.
 */
#include "ui/shell/CMainWnd.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/CFolderTable.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiPaintDC.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/shell/CPageMainScreens.h"

#include <algorithm>

namespace {

constexpr DWORD kMainExStyle = WS_EX_NOANIMATION | WS_EX_TOPMOST;
// SWP_NOMOVE and SWP_NOSIZE make Windows ignore the zero position and size that ShowStatePage
// passes, so showing or hiding leaves a screen's place as it is.
constexpr UINT kShowFlags = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOMOVE | SWP_NOSIZE;
constexpr UINT kHideFlags = SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOMOVE | SWP_NOSIZE;

WString SplashPath() { return BuildFolderPath(Folder::Images, u"SplashScreen.vod"); }

// The screen kind of a scanner state (1 idle, 2 scan, 3 pause); -1 for none.
int ScreenKindOf(std::int32_t state)
{
    switch (state) {
    case 1:
        return kScreenIdle;
    case 2:
        return kScreenScan;
    case 3:
        return kScreenPause;
    default:
        return -1;
    }
}

}  // namespace

CMainWnd::CMainWnd()
{
    SetLevel(kPageLevelMainWindow);
    SetOwnedByCaller();
    m_screens.reserve(10);
}

// The window goes while the object is still a CMainWnd, so a virtual OnDestroy called from here
// reaches this class's override and finds its members alive.
CMainWnd::~CMainWnd()
{
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

bool CMainWnd::Make()
{
    return CreateEx(kMainExStyle, WindowClassName(), u"MainWnd", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0);
}

int CMainWnd::OnCreate()
{
    if (CPageBase::OnCreate() != 0) {
        return -1;
    }
    // The timer list needs the window handle before the Start call at the end of this method.
    m_timers.SetWindow(GetSafeHwnd());
    CSystem* system = System();
    if (system != nullptr) {
        (void)system->Start(this);
    }
    const bool restarted = system != nullptr && system->CommandLine().GetRebootFlags() != 0;
    m_background = restarted ? BuildFolderPath(Folder::Images, u"ReBootBkgnd.vod") : SplashPath();
    // The rest of the start-up runs once the window is on the screen.
    (void)m_timers.Start(MainTimer::Start, 1, WndTimerOneShot);
    return 0;
}

void CMainWnd::OnDestroy()
{
    (void)DestroyPages();
    for (UINT id : {MainTimer::Start, MainTimer::RepeatStatus, MainTimer::InkPoll, MainTimer::RefreshIds}) {
        m_timers.Stop(id);
    }
}

void CMainWnd::OnPaint()
{
    CGdiPaintDC paint(GetSafeHwnd(), CGdiPaintDC::Mode::Paint);
    platform::CDC* screen = paint.DC();
    if (screen == nullptr) {
        return;
    }
    CGdiSurface surface;
    // The name is empty in states 1 to 3, because ShowStatePage clears it there. An empty name and
    // a picture that fails to load both end in the black fill.
    if (!m_background.empty() && surface.Load(m_background)) {
        surface.BlitTo(screen, 0, 0, SRCCOPY);
        return;
    }
    // Nothing else paints the window (pages never erase): without a picture it is black.
    (void)screen->FillRect(RECT{0, 0, 640, 480}, Brush());
}

void CMainWnd::OnTimer(UINT_PTR id)
{
    // Dropped before the switch because SendStatus can arm RepeatStatus again at once; a drop
    // afterwards would hit the newly armed timer.
    m_timers.DropOneShot(UINT(id));
    CSystem* system = System();
    if (system == nullptr) {
        return;
    }
    switch (id) {
    case MainTimer::Start:
        // The screens come before the status request, since its answer makes ShowStatePage look
        // one of them up.
        CreateScreens();
        system->SignalRebootFinished();
        SendStatus();
        break;
    case MainTimer::RepeatStatus:
        SendStatus();
        break;
    case MainTimer::InkPoll:
        (void)system->Send("RINK:0");
        (void)system->Send("RINK:1");
        break;
    case MainTimer::RefreshIds:
        // OnCounters fills the ring. One identifier per tick spreads the repainting out; 0 means
        // that nothing waits.
        if (const std::uint32_t waiting = m_idRing.Pop(); waiting != 0) {
            system->RefreshCommandButtonsById(PaintHold::Off, waiting);
        }
        break;
    default:
        break;
    }
}

void CMainWnd::SendStatus()
{
    // A request that cannot reach the scanner (the link's port is not open, or the link refused
    // it) is taken as a scanner that stays silent: error 599 and the repeat, instead of a wait
    // for an answer that never comes.
    CSystem* system = System();
    if (system != nullptr && (!system->IsLinkUsable() || !system->Send("RSCNSTA"))) {
        OnStartupAnswer(-1);
    }
}

void CMainWnd::CreateScreens()
{
    const std::int32_t level = System() != nullptr ? System()->ErrorList().GetWorstLevel() : 0;
    // The array order becomes the order of m_screens and so of Screens(). A screen whose Open
    // fails is left out, and Screen() then returns nullptr for its kind.
    CPageMain* made[] = {new CPageMainScan, new CPageMainPause, new CPageMainIdle};
    for (CPageMain* screen : made) {
        // A screen that cannot be made deletes itself.
        if (screen->Open(GetSafeHwnd())) {
            screen->SetErrorLevel(level);
            m_screens.push_back(screen->GetSafeHwnd());
        }
    }
}

std::vector<CPageMain*> CMainWnd::Screens() const
{
    std::vector<CPageMain*> screens;
    for (HWND window : m_screens) {
        // A handle that no longer leads to a CPageMain is skipped, so callers never get a null
        // entry.
        if (auto* screen = dynamic_cast<CPageMain*>(CPageBase::FromWindow(window))) {
            screens.push_back(screen);
        }
    }
    return screens;
}

CPageMain* CMainWnd::Screen(int kind) const
{
    for (CPageMain* screen : Screens()) {
        if (screen->Kind() == kind) {
            return screen;
        }
    }
    return nullptr;
}

bool CMainWnd::DestroyPages()
{
    if (m_screens.empty()) {
        return false;
    }
    // The list is emptied before the first window goes, so code that runs during the destruction
    // finds no half-destroyed screens through Screens(). The IsWindow test covers a screen that
    // vanished along with an earlier one.
    const std::vector<HWND> screens = std::move(m_screens);
    m_screens.clear();
    for (HWND window : screens) {
        if (platform::IsWindow(window)) {
            (void)platform::DestroyWindow(window);
        }
    }
    return true;
}

void CMainWnd::CreatePages()
{
    CreateScreens();
    // After a reload the state shown is forgotten and shown again, so the screen of the scanner's
    // state shows (not the idle screen whatever the state); the main menu reopens over it.
    CSystem* system = System();
    if (system == nullptr) {
        return;
    }
    const std::int32_t state = system->StateShown();
    // Without this, ShowStatePage would find the state unchanged and return early. For example,
    // with state 2 the stored value becomes -1, the call sees 2 as new and shows the scan screen.
    system->SetStateShown(-1);
    (void)ShowStatePage(state);
    const int kind = ScreenKindOf(state);
    if (CPageMain* shown = Screen(kind >= 0 ? kind : kScreenIdle)) {
        (void)platform::PostMessage(shown->GetSafeHwnd(), WM_COMMAND, kReopenMenuId, 0);
    }
}

void CMainWnd::EnableMainWindow(bool enable) { (void)platform::EnableWindow(GetSafeHwnd(), enable); }

void CMainWnd::SetPagesSubtitle(WStringView subtitle)
{
    for (CPageMain* screen : Screens()) {
        screen->SetSubtitleText(subtitle);
    }
}

LRESULT CMainWnd::SendCommand(UINT id, LPARAM value)
{
    return GetSafeHwnd() != 0 ? platform::SendMessage(GetSafeHwnd(), WM_COMMAND, id, value) : 0;
}

void CMainWnd::PostCommand(UINT id, LPARAM value) const
{
    if (GetSafeHwnd() != 0) {
        (void)platform::PostMessage(GetSafeHwnd(), WM_COMMAND, id, value);
    }
}

int CMainWnd::ShowStatePage(std::int32_t state)
{
    CSystem* system = System();
    if (system == nullptr) {
        return 0;
    }
    system->UpdateStateMask();  // also closes the error page
    if (state == system->StateShown()) {
        return 1;
    }
    // Stored before the range check, so a state outside 0 to 3 is remembered too and a later
    // return to the previous state counts as a change.
    system->SetStateShown(state);
    // Runs a second time because the state shown has changed since the first call.
    system->UpdateStateMask();
    static constexpr std::uint16_t kEvents[] = {LogEvent::ScannerState0, LogEvent::ScannerIdle,
                                                LogEvent::ScannerScanning, LogEvent::ScannerPaused};
    // Also guards the index into kEvents, which has entries for 0 to 3 only.
    if (state < 0 || state > 3) {
        m_timers.Stop(MainTimer::RefreshIds);
        return 0;
    }
    system->EventLog().AddText(kEvents[state], u"");
    if (state == 2) {
        (void)m_timers.Start(MainTimer::RefreshIds, MainTimer::RefreshIdsMs, WndTimerPeriodic);
    } else if (state != 0) {
        m_timers.Stop(MainTimer::RefreshIds);
    }
    // State 0 gives -1, which matches no screen: the loop below hides them all, nothing is shown,
    // and the splash picture is visible again.
    const int wanted = ScreenKindOf(state);
    m_background = state == 0 ? SplashPath() : WString();
    (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
    bool shown = false;
    for (CPageMain* screen : Screens()) {
        if (screen->Kind() != wanted) {
            (void)platform::SetWindowPos(screen->GetSafeHwnd(), 0, 0, 0, 0, 0, kHideFlags);
        }
    }
    if (CPageMain* screen = Screen(wanted)) {
        (void)platform::SetWindowPos(screen->GetSafeHwnd(), 0, 0, 0, 0, 0, kShowFlags);
        shown = true;
    }
    // With no screen on display there are no command buttons to bring up to date.
    if (shown) {
        system->RefreshCommandButtons(PaintHold::Off);
    }
    return 1;
}

void CMainWnd::SetActivity()
{
    if (CSystem* system = System()) {
        system->PowerDownTimer().Signal();
    }
}

void CMainWnd::ShowErrorBox(WStringView textKey)
{
    CSystem* system = System();
    ISystemUi* ui = system != nullptr ? system->Ui() : nullptr;
    if (ui == nullptr) {
        return;
    }
    ui->CloseMessagePage();
    (void)ui->RunMessageBox(u"@MsgBox.Error.Title", textKey, kMsgBoxError, u"", GetSafeHwnd());
}
