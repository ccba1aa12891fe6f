#include "ui/pages/CPageBase.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/ButtonCodes.h"
#include "ui/pages/CSystemUi.h"

#include <vector>

namespace {

// The window class of every page: no cursor, brush or icon (pages paint and erase themselves).
constexpr WStringView kPageClass = u"BrindlewickPage";

// The positioning flags of showing and hiding a page in place: no activation, no z-order change,
// no move, no size.
constexpr UINT kInPlace = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;

// The clicks that are logged: identifiers 2001 to 4998.
constexpr UINT kFirstLoggedClick = 2001;
constexpr UINT kLastLoggedClick = 4998;

constexpr UINT kFirstFunction = 4000;
constexpr UINT kLastFunction = 4999;

// The dispatcher's flags of the notifications it is given.
CommandNotify DispatchFlags(UINT code)
{
    switch (code) {
    case ButtonCode::Clicked:
        return CommandNotify::Click;
    case ButtonCode::Pressed:
        return CommandNotify::Press;
    case ButtonCode::Released:
        return CommandNotify::Release;
    default:
        return CommandNotify::Other;
    }
}

}  // namespace

CPageBase::CPageBase() = default;

CPageBase::CPageBase(WStringView title) : m_title(title) {}

CPageBase::~CPageBase()
{
    // Destroyed while its window exists (by its owner or caller): the window goes now, while this
    // class's handling still runs, so that the page leaves the page map.
    m_inDestructor = true;
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
    Unregister();
}

CSystem* CPageBase::System() { return CSystem::Instance(); }

WStringView CPageBase::WindowClassName()
{
    // Registering again is cheap and answers true; a new window system starts with no classes.
    (void)platform::RegisterClass(platform::WindowClass{WString(kPageClass), 0, nullptr});
    return kPageClass;
}

CPageBase* CPageBase::FromWindow(HWND window)
{
    return window != 0 ? dynamic_cast<CPageBase*>(platform::FromHandle(window)) : nullptr;
}

CPageBase* CPageBase::FindRegistered(HWND window)
{
    CSystem* system = System();
    if (system == nullptr || window == 0) {
        return nullptr;
    }
    return dynamic_cast<CPageBase*>(system->FindPage(window));
}

bool CPageBase::Create(HWND parent, int id, WStringView text, DWORD style)
{
    m_id = id;
    m_parent = parent;
    OnPreCreate();
    m_brush = platform::CBrush(m_backgroundColor);
    if (style & WS_CHILD) {
        m_keep = true;
    }
    const WStringView className = WindowClassName();

    // A failed creation ends in PostNcDestroy; the scope keeps this object alive until here.
    ++m_scopeDepth;
    const UINT controlId = (style & WS_POPUP) ? 0 : UINT(id);
    const bool made = CreateEx(WS_EX_NOANIMATION, className, text, style & ~WS_VISIBLE, m_rect.left, m_rect.top,
                               m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, parent, controlId);
    if (LeaveScope()) {
        return false;
    }
    if (!made || GetSafeHwnd() == 0) {
        return false;
    }

    KeepHigherPagesAbove();
    if (style & WS_VISIBLE) {
        (void)platform::SetWindowPos(GetSafeHwnd(), 0, 0, 0, 0, 0, SWP_SHOWWINDOW | kInPlace);
    }
    if (CSystem* system = System()) {
        m_registered = GetSafeHwnd();
        system->RegisterPage(m_registered, this);
    }
    return true;
}

void CPageBase::KeepHigherPagesAbove()
{
    // The registered pages of a higher level directly below the new one, nearest first.
    std::vector<HWND> higher;
    for (HWND below = platform::GetWindow(GetSafeHwnd(), GW_HWNDNEXT); below != 0;
         below = platform::GetWindow(below, GW_HWNDNEXT)) {
        const CPageBase* page = FindRegistered(below);
        if (page == nullptr || page->m_level <= m_level) {
            break;
        }
        higher.push_back(below);
    }
    if (higher.empty()) {
        return;
    }
    // The deepest goes to the top first, so they end above the new page in their old order. They
    // are raised to the top of the normal windows, not made topmost: a topmost page would stay
    // above every page opened later, whatever its level.
    platform::CDeferWindowPos batch;
    for (auto it = higher.rbegin(); it != higher.rend(); ++it) {
        batch.Defer(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    (void)batch.End();
}

WString CPageBase::GetBackgroundRef(WStringView textTag, const RECT& rect) const { return {}; }

void CPageBase::DrawBackground(platform::CDC& dc, const RECT& rect) { (void)dc.FillRect(rect, m_brush); }

int CPageBase::DoModal(HWND parent, int id, WStringView text)
{
    m_parent = parent;
    m_modal = true;
    CSystem* system = System();
    if (system != nullptr) {
        system->BroadcastToWindows(false, nullptr);
    }
    if (!Create(parent, id, text, WS_POPUP | WS_VISIBLE)) {
        // Nothing to run over: every page comes back at once.
        if (system != nullptr) {
            system->BroadcastToWindows(true, nullptr);
        }
        return kModalFailed;
    }
    const int result = RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE | MLF_SHOWONIDLE);
    if (auto* ui = system != nullptr ? dynamic_cast<CSystemUi*>(system->Ui()) : nullptr) {
        ui->NoteModalRunEnded(*this, result);
    }
    const HWND window = GetSafeHwnd();
    if (window != 0) {
        (void)platform::SetWindowPos(window, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | kInPlace);
    }
    if (system != nullptr) {
        system->BroadcastToWindows(true, this);
    }
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
    if (parent != 0 && platform::IsWindow(parent)) {
        (void)platform::SetFocus(parent);
    }
    return result;
}

void CPageBase::EndModal(int result)
{
    // A page whose window went during its run was closed from outside (with its owner, say,
    // while a box of one of its handlers ran): its run ends failed, whatever the handler that
    // returns into it then decides.
    if (m_modal && GetSafeHwnd() != 0) {
        EndModalLoop(result);
    }
}

bool CPageBase::ContinueModal()
{
    // The application's idle work (the image cache's compaction) goes on while a page is modal.
    if (platform::IMessageHooks* hooks = platform::GetMessageHooks()) {
        for (long count = 2; !platform::IsMessageWaiting() && hooks->OnIdle(count); ++count) {}
    }
    return CWindow::ContinueModal();
}

void CPageBase::SetTitle(WStringView title) { PutCaptionPart(m_title, m_titleIsText, title, false); }

void CPageBase::SetTitleText(WStringView text) { PutCaptionPart(m_title, m_titleIsText, text, true); }

void CPageBase::SetSubtitle(WStringView subtitle) { PutCaptionPart(m_subtitle, m_subtitleIsText, subtitle, false); }

void CPageBase::SetSubtitleText(WStringView text) { PutCaptionPart(m_subtitle, m_subtitleIsText, text, true); }

void CPageBase::PutCaptionPart(WString& part, bool& partIsText, WStringView value, bool isText)
{
    const bool kindChanged = isText != partIsText;
    partIsText = isText;
    if ((SetTextIfChanged(part, value) != 0 || kindChanged) && GetSafeHwnd() != 0) {
        (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
}

WString CPageBase::GetTitleText() const { return m_titleIsText ? m_title : GetText(m_title); }

WString CPageBase::GetCaptionText() const
{
    const WString title = GetTitleText();
    if (m_subtitle.empty()) {
        return title;
    }
    const WString subtitle = m_subtitleIsText ? m_subtitle : GetText(m_subtitle);
    return platform::Format(u"%s : %s", title, subtitle).value_or(title);
}

void CPageBase::OnPaint()
{
    PAINTSTRUCT paint;
    if (auto dc = platform::BeginPaint(GetSafeHwnd(), paint)) {
        platform::EndPaint(GetSafeHwnd(), paint);
    }
}

bool CPageBase::OnCommand(UINT id, UINT code, HWND control)
{
    if (id < kFirstFunction || id > kLastFunction) {
        return false;
    }
    const CommandNotify how = DispatchFlags(code);
    if (how == CommandNotify::Other) {
        return false;
    }
    if (CSystem* system = System()) {
        system->OnCommand(id, this, how);
    }
    return true;
}

void CPageBase::LogClick(UINT id, UINT code) const
{
    if (code != ButtonCode::Clicked || id < kFirstLoggedClick || id > kLastLoggedClick) {
        return;
    }
    if (CSystem* system = System()) {
        system->EventLog().AddButtonEvent(u"", id);
    }
}

LRESULT CPageBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // The system never erases a page; with the erase flag the page fills itself.
        if (m_erase) {
            if (platform::CDC* dc = platform::DcFromWParam(wParam)) {
                (void)dc->FillRect(RECT{0, 0, 640, 480}, m_brush);
            }
        }
        return 1;
    case WM_CTLCOLORBTN:
        // Buttons draw their own background.
        return platform::BrushToResult(platform::GetStockBrush(HOLLOW_BRUSH));
    case WM_SETCURSOR:
        // The touch panel shows no cursor.
        (void)DefWindowProc(message, wParam, lParam);
        return 1;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CPageBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_scopeDepth;
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        result = OnCreate();
        break;
    case WM_DESTROY:
        OnDestroy();
        Unregister();
        result = DefWindowProc(message, wParam, lParam);
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        break;
    case WM_COMMAND: {
        const UINT id = CommandId(wParam);
        const UINT code = CommandCode(wParam);
        LogClick(id, code);
        m_commandParam = lParam;
        if (!OnCommand(id, code, HWND(lParam))) {
            result = DefWindowProc(message, wParam, lParam);
        }
        break;
    }
    default:
        result = OnMessage(message, wParam, lParam);
        break;
    }
    (void)LeaveScope();
    return result;
}

void CPageBase::Unregister()
{
    if (m_registered == 0) {
        return;
    }
    if (CSystem* system = System()) {
        system->UnregisterPage(m_registered);
    }
    m_registered = 0;
}

void CPageBase::PostNcDestroy()
{
    Unregister();
    OnPostNcDestroy();
    if (m_modal || m_keep || m_ownedByCaller || m_inDestructor) {
        return;
    }
    if (m_scopeDepth > 0) {
        // Destroyed from one of its own handlers: deleted once that handler has returned.
        m_deletePending = true;
        return;
    }
    delete this;
}

bool CPageBase::LeaveScope()
{
    if (--m_scopeDepth == 0 && m_deletePending) {
        delete this;
        return true;
    }
    return false;
}
