#pragma once

// The window system's functions, in the shape of the panel's platform calls. They act on the
// window system that a CUiSystem (CUiSystem.h) runs; without one they fail (false, 0, nullptr).
//
// Thread rules: the functions marked "any thread" may be called from every thread; all others
// belong to the user-interface thread (the thread that made the CUiSystem). SendMessage from
// another thread delivers nothing and returns 0.
//
// Windows are named by 32-bit handles that are never reused, so a handle of a window that is
// gone names nothing: posts to it are dropped and calls on it fail.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowConstants.h"
#include "platform/ui/WindowStructs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CWindow;

struct WindowClass {
    WString name;
    UINT style = 0;                      // CS_DBLCLKS: double taps arrive as WM_LBUTTONDBLCLK
    const CBrush* background = nullptr;  // what the default WM_ERASEBKGND fills with (borrowed)
};

// The application's hooks into every message loop (main and modal).
class IMessageHooks {
public:
    virtual ~IMessageHooks() = default;
    // true: the message is consumed and not dispatched.
    virtual bool PreTranslateMessage(MSG& msg) { return false; }
    // Idle work while the queue is empty; `count` is 0, 1, 2, ... since the last message.
    // true asks to be called again before the loop sleeps.
    virtual bool OnIdle(long count) { return false; }
};

// ---- Any thread ----

// Queues a message for a window (or, with window 0, for the user-interface thread itself).
// false, and nothing queued, when the window does not exist (or no window system runs).
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code.
bool PostQuitMessage(int exitCode);
bool IsWindow(HWND window);
// Whether a touch is held on the screen now (false without a window system).
bool IsTouchHeld();
// A context for the whole screen, unclipped by windows; nullptr without a window system.
std::unique_ptr<CDC> GetScreenDC();
// Calls `draw` with a context on the whole screen, clipped to `area`, while holding the screen's
// lock: no other drawing lands between its operations and the display shows their result only
// as a whole, as `area` is presented once `draw` has returned. `draw` must not use another
// screen or window context. false, and nothing drawn, without a window system.
bool DrawOnScreenAtOnce(const RECT& area, const std::function<void(CDC& screen)>& draw);

// ---- User-interface thread ----

// Registers a window class. true also when an identical class of that name exists; false when
// a different one does.
bool RegisterClass(const WindowClass& windowClass);

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
CWindow* FromHandle(HWND window);

bool DestroyWindow(HWND window);
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Returns whether the window was visible before.
bool ShowWindow(HWND window, int command);
bool MoveWindow(HWND window, int x, int y, int cx, int cy, bool repaint);
// Returns whether the window was disabled before.
bool EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);
// The window and all of its parents are visible.
bool IsWindowVisible(HWND window);

HWND GetParent(HWND window);  // the parent of a child window, else the owner
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND parent);  // 0: the topmost top-level window
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
DWORD GetWindowStyle(HWND window);
DWORD GetWindowExStyle(HWND window);
// Changes the style bits other than WS_VISIBLE and WS_DISABLED (ShowWindow and EnableWindow
// change those); returns the previous style.
DWORD ModifyStyle(HWND window, DWORD remove, DWORD add);

bool GetWindowRect(HWND window, RECT& rect);  // screen coordinates
bool GetClientRect(HWND window, RECT& rect);  // (0, 0, width, height) of the client area
bool ClientToScreen(HWND window, POINT& point);
bool ScreenToClient(HWND window, POINT& point);
bool SetWindowText(HWND window, WStringView text);
WString GetWindowText(HWND window);

HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND window);
HWND GetFocus();

// Starts or restarts a periodic timer; returns `id`, or 0 when the window does not exist.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs);
bool KillTimer(HWND window, UINT_PTR id);

// `rect` in client coordinates, nullptr for the whole client area.
bool InvalidateRect(HWND window, const RECT* rect, bool erase);
bool ValidateRect(HWND window, const RECT* rect);
bool GetUpdateRect(HWND window, RECT* rect);
// Paints the window and its children now when they have anything invalid.
bool UpdateWindow(HWND window);

// A context for the client area, clipped to its visible part.
std::unique_ptr<CDC> GetDC(HWND window);
// The context of a paint (clipped further to the invalid area, which becomes valid); sends
// WM_ERASEBKGND first when erasing was asked for. nullptr when the window does not exist.
std::unique_ptr<CDC> BeginPaint(HWND window, PAINTSTRUCT& paint);
void EndPaint(HWND window, const PAINTSTRUCT& paint);

bool CreateCaret(HWND window, int width, int height);
bool DestroyCaret();
bool SetCaretPos(int x, int y);
bool ShowCaret(HWND window);
bool HideCaret(HWND window);

void SetMessageHooks(IMessageHooks* hooks);
// The hooks set now (nullptr: none), for loops of higher layers that run the idle work themselves.
IMessageHooks* GetMessageHooks();
// Waits for the next message; false when it is WM_QUIT.
bool GetMessage(MSG& msg);
// Takes (PM_REMOVE) or looks at (PM_NOREMOVE) the next message without waiting.
bool PeekMessage(MSG& msg, UINT remove);
LRESULT DispatchMessage(const MSG& msg);
// Whether a message, a paint or a due timer is waiting.
bool IsMessageWaiting();
// The time stamp of the message being handled.
DWORD GetMessageTime();
// The main loop: pre-translate, dispatch, idle; returns the exit code of WM_QUIT.
int RunMessageLoop();
// Handles every message that is waiting now; false when WM_QUIT came (it is queued again).
bool PumpMessages();

// The window tree for diagnostics: one line per window, top-level windows in z-order (top first),
// children indented below their parent.
std::string DescribeWindowTree();

// A batch of positioning operations applied in order by End (the platform's deferred
// positioning).
class CDeferWindowPos {
public:
    void Defer(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    bool End();

private:
    struct Entry {
        HWND window;
        HWND insertAfter;
        int x, y, cx, cy;
        UINT flags;
    };
    std::vector<Entry> m_entries;
};

}  // namespace platform
