/*
 * Forwards plain function calls to the one window manager of the running session and turns a
 * missing manager into a harmless result. Calls reach the manager by two routes. The functions
 * open to any thread take the session's shared lock and load the pointer under it; the rest go
 * through Ui(), which yields nullptr off the user-interface thread, so a call from the wrong
 * thread looks just like a call without a window system. Windows are passed as handles and looked
 * up by the manager, and little state is kept here apart from the batch in CDeferWindowPos.
 */
#include "platform/ui/WindowApi.h"

#include "platform/ui/CWindowManager.h"
#include "platform/ui/UiSession.h"

#include <mutex>

namespace platform {
namespace {

// Takes no lock because the session can start and end only on the thread for which this returns a
// manager.
CWindowManager* Ui() { return UiThreadManager(); }

}  // namespace

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Held until the function returns, so the session cannot end while Post is still using the
    // manager. Post takes the queue mutex inside this lock; taking the two in the opposite order
    // elsewhere could deadlock.
    std::shared_lock lock(SessionMutex());
    CWindowManager* manager = SessionManager().load();
    return manager != nullptr && manager->Post(window, message, wParam, lParam);
}

// Window 0 skips Post's existence check. The quit queues behind the messages already waiting, and
// the exit code travels in wParam, which RunMainLoop casts back to int, so -1 survives the round
// trip.
bool PostQuitMessage(int exitCode) { return PostMessage(0, WM_QUIT, WPARAM(exitCode), 0); }

// From another thread the answer can be out of date as soon as it is returned. PostMessage makes
// its own check while it holds the queue mutex, so asking here first adds nothing.
bool IsWindow(HWND window)
{
    std::shared_lock lock(SessionMutex());
    CWindowManager* manager = SessionManager().load();
    return manager != nullptr && manager->IsAlive(window);
}

bool IsTouchHeld()
{
    std::shared_lock lock(SessionMutex());
    CWindowManager* manager = SessionManager().load();
    return manager != nullptr && manager->Display().IsTouchHeld();
}

// The lock covers only the making of the context, not the drawing done with it later.
std::unique_ptr<CDC> GetScreenDC()
{
    std::shared_lock lock(SessionMutex());
    CWindowManager* manager = SessionManager().load();
    return manager != nullptr ? manager->ScreenDC() : nullptr;
}

bool DrawOnScreenAtOnce(const RECT& area, const std::function<void(CDC& screen)>& draw)
{
    // A shared reference keeps the screen alive after the session lock is released, so `draw` runs
    // without that lock and may itself call functions that take it, such as PostMessage.
    std::shared_ptr<CScreen> screen;
    {
        std::shared_lock lock(SessionMutex());
        CWindowManager* manager = SessionManager().load();
        if (manager == nullptr)
            return false;
        screen = manager->Screen();
    }
    // Limits the area to the framebuffer: on a 640 x 480 screen, x from 600 to 700 becomes 600 to
    // 640. If nothing is left, `draw` still runs but nothing is presented, and the result is still
    // true.
    const RECT changed = IntersectRect(area, screen->Surface().Bounds());
    {
        std::lock_guard lock(screen->Mutex());
        // A plain context on the framebuffer: its operations take no lock of their own.
        CDC dc(&screen->Surface());
        (void)dc.IntersectClipRect(changed);
        draw(dc);
    }
    // Comes after the block that holds the screen's lock, because a back-end is told of changes
    // with that lock free and may take it to read the pixels.
    if (!IsRectEmpty(changed))
        screen->Changed(changed);
    return true;
}

bool RegisterClass(const WindowClass& windowClass)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->RegisterClass(windowClass);
}

// A result of 0 may be the window's own answer or mean that there was no manager to deliver the
// message.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Send(window, message, wParam, lParam) : 0;
}

CWindow* FromHandle(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Object(window) : nullptr;
}

bool DestroyWindow(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Destroy(window);
}

bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->SetPos(window, insertAfter, x, y, cx, cy, flags);
}

// false can mean either that the window was hidden before or that no manager was reached, so it is
// no proof of failure.
bool ShowWindow(HWND window, int command)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Show(window, command);
}

bool MoveWindow(HWND window, int x, int y, int cx, int cy, bool repaint)
{
    CWindowManager* ui = Ui();
    // The 0 passed as insertAfter equals HWND_TOP; SWP_NOZORDER is what keeps a move from also
    // raising the window.
    return ui != nullptr &&
           ui->SetPos(window, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool EnableWindow(HWND window, bool enable)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Enable(window, enable);
}

bool IsWindowEnabled(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->IsEnabled(window);
}

bool IsWindowVisible(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->IsVisible(window);
}

HWND GetParent(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Parent(window) : 0;
}

HWND GetWindow(HWND window, UINT relation)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Relation(window, relation) : 0;
}

HWND GetTopWindow(HWND parent)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->TopChild(parent) : 0;
}

HWND GetDlgItem(HWND parent, int id)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->DlgItem(parent, id) : 0;
}

int GetDlgCtrlID(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->CtrlId(window) : 0;
}

DWORD GetWindowStyle(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Style(window) : 0;
}

DWORD GetWindowExStyle(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->ExStyle(window) : 0;
}

// A previous style of 0 cannot be told from a call that reached no manager.
DWORD ModifyStyle(HWND window, DWORD remove, DWORD add)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->ModifyStyle(window, remove, add) : 0;
}

bool GetWindowRect(HWND window, RECT& rect)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->WindowRect(window, rect);
}

bool GetClientRect(HWND window, RECT& rect)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->ClientRect(window, rect);
}

bool ClientToScreen(HWND window, POINT& point)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->ClientToScreen(window, point);
}

bool ScreenToClient(HWND window, POINT& point)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->ScreenToClient(window, point);
}

bool SetWindowText(HWND window, WStringView text)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->SetText(window, text);
}

WString GetWindowText(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Text(window) : WString();
}

HWND SetCapture(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->SetCapture(window) : 0;
}

bool ReleaseCapture()
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->ReleaseCapture();
}

HWND GetCapture()
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Capture() : 0;
}

HWND SetFocus(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->SetFocus(window) : 0;
}

HWND GetFocus()
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Focus() : 0;
}

// Setting the same window and id again restarts the existing timer instead of adding a second one,
// and a period of 0 is raised to 1 ms. As 0 also reports failure, a timer with id 0 gives no
// usable result.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->SetTimer(window, id, elapseMs) : 0;
}

bool KillTimer(HWND window, UINT_PTR id)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->KillTimer(window, id);
}

// The paint itself comes later, when the queue holds no posted or input message; UpdateWindow does
// not wait for that.
bool InvalidateRect(HWND window, const RECT* rect, bool erase)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Invalidate(window, rect, erase);
}

bool ValidateRect(HWND window, const RECT* rect)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Validate(window, rect);
}

bool GetUpdateRect(HWND window, RECT* rect)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->UpdateRect(window, rect);
}

bool UpdateWindow(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->UpdateNow(window);
}

// Window 0 takes the any-thread route to the whole screen, while a real window needs the
// user-interface thread.
std::unique_ptr<CDC> GetDC(HWND window)
{
    if (window == 0)
        return GetScreenDC();
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->WindowDC(window, true) : nullptr;
}

std::unique_ptr<CDC> BeginPaint(HWND window, PAINTSTRUCT& paint)
{
    CWindowManager* ui = Ui();
    if (ui == nullptr) {
        // Cleared so that a caller that reads the structure despite the nullptr finds defined
        // values.
        paint = PAINTSTRUCT{};
        return nullptr;
    }
    return ui->BeginPaint(window, paint);
}

void EndPaint(HWND window, const PAINTSTRUCT& paint)
{
    if (CWindowManager* ui = Ui())
        ui->EndPaint(window, paint);
}

bool CreateCaret(HWND window, int width, int height)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->CreateCaret(window, width, height);
}

bool DestroyCaret()
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->DestroyCaret();
}

bool SetCaretPos(int x, int y)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->SetCaretPos(x, y);
}

bool ShowCaret(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->ShowCaret(window);
}

bool HideCaret(HWND window)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->HideCaret(window);
}

// Without a manager the call has no effect, so hooks must be set after the window system has
// started. The loops call through this pointer for every message, so the object must outlive its
// use or be replaced with nullptr first.
void SetMessageHooks(IMessageHooks* hooks)
{
    if (CWindowManager* ui = Ui())
        ui->SetHooks(hooks);
}

IMessageHooks* GetMessageHooks()
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Hooks() : nullptr;
}

bool GetMessage(MSG& msg)
{
    CWindowManager* ui = Ui();
    if (ui == nullptr) {
        // A made-up quit with exit code 0 ends a caller's `while (GetMessage(msg))` loop at once
        // instead of letting it spin.
        msg = MSG{0, WM_QUIT, 0, 0, 0, POINT{}};
        return false;
    }
    return ui->Get(msg);
}

// Unlike GetMessage, this returns true for WM_QUIT, so the caller must check for it. Looking
// without removing shows a waiting input event as WM_NULL, since input is routed to a window only
// when it is taken.
bool PeekMessage(MSG& msg, UINT remove)
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Peek(msg, (remove & PM_REMOVE) != 0);
}

// WM_PAINT goes to the manager's paint routine rather than straight to the window, and a message
// with window 0 is dropped with result 0.
LRESULT DispatchMessage(const MSG& msg)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->Dispatch(msg) : 0;
}

// Removes no live message, but the look can discard messages of destroyed windows and pass over
// outdated touch moves.
bool IsMessageWaiting()
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->IsMessageWaiting();
}

// The manager records the time when a message is taken, not when one is only looked at.
DWORD GetMessageTime()
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->MessageTime() : 0;
}

// -1 stands for a loop that never ran, though an application can also quit with that code.
int RunMessageLoop()
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->RunMainLoop() : -1;
}

// false also comes back when there is no manager, so it does not prove that a quit is queued.
bool PumpMessages()
{
    CWindowManager* ui = Ui();
    return ui != nullptr && ui->Pump();
}

std::string DescribeWindowTree()
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->DescribeTree() : std::string();
}

// Nothing moves and no handle is checked until End.
void CDeferWindowPos::Defer(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    m_entries.push_back(Entry{window, insertAfter, x, y, cx, cy, flags});
}

bool CDeferWindowPos::End()
{
    bool ok = true;
    // The call stands before `&& ok` so that one failure does not skip the rest: with results
    // true, false, true the third window is still moved and End returns false. Moves already made
    // are not undone, and an empty batch returns true.
    for (const Entry& e : m_entries)
        ok = SetWindowPos(e.window, e.insertAfter, e.x, e.y, e.cx, e.cy, e.flags) && ok;
    // Emptied even after a failure, so the object can take a new batch and no entry is applied
    // twice.
    m_entries.clear();
    return ok;
}

}  // namespace platform
