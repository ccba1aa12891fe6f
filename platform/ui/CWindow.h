#pragma once

// The window object: a C++ object that owns one window of the window system while it exists.
// Derived classes handle messages by overriding WindowProc and passing what they do not handle
// to DefWindowProc; the window system calls PostNcDestroy once the window is gone, where an object
// that owns itself may delete itself (nothing of the object is touched after that call).
//
// Creation sends WM_NCCREATE (FALSE fails) and WM_CREATE (-1 fails) to WindowProc; a failed
// creation destroys what was made (WM_DESTROY, WM_NCDESTROY) and, as every end of a window,
// calls PostNcDestroy; it also calls PostNcDestroy when the window could not be made at all (an
// unknown class, a child without parent, handles exhausted). After a failed creation the caller
// must not touch an object that deletes itself.
//
// Ownership, the rule every page and control follows:
// - A page (and any window made with new that lives on its own) owns itself: it deletes itself
//   in PostNcDestroy, after WM_NCDESTROY, and nothing else deletes it. A control that is a
//   member of its page is owned by the page and never deletes itself.
// - A window never ends itself from inside one of its own handlers by deleting itself: a page
//   closes by posting WM_CLOSE to itself (or by the framework's deferred destroy), so the close
//   runs from the message loop once the handler has returned.
// - Code that calls something that may close or destroy a window (a WM_COMMAND to a parent, a
//   page's handler) touches nothing of that window after the call.
//
// User-interface thread only.

#include "platform/text/WideString.h"
#include "platform/ui/WindowConstants.h"

namespace platform {

class CWindowManager;

class CWindow {
public:
    CWindow() = default;
    // A window that still exists is destroyed; as the derived parts are gone by then, only this
    // class's handling runs.
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // `parent`: the parent of a child window (WS_CHILD), else the owner (a child window given as
    // owner stands for its top-level window). Position and size in the parent's client
    // coordinates (screen coordinates for top-level windows). false when the window was not
    // created (see above).
    [[nodiscard]] bool CreateEx(DWORD exStyle, WStringView className, WStringView text, DWORD style, int x, int y,
                                int cx, int cy, HWND parent, UINT id, void* param = nullptr);

    HWND GetSafeHwnd() const { return m_hwnd; }

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The platform's default handling of a message: WM_NCCREATE accepts; WM_SETTEXT stores the
    // text; WM_PAINT validates (begin and end paint); WM_ERASEBKGND fills the invalid area with
    // the class's brush (1) or does nothing without one (0); WM_CTLCOLOR* set black text and
    // answer a light grey brush (white for list boxes and edits); WM_CLOSE destroys the window;
    // everything else answers 0.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // After the window is gone; may delete the object.
    virtual void PostNcDestroy() {}

    // A nested message loop that runs until EndModalLoop, calling ContinueModal after each
    // message. Flags MLF_*: MLF_SHOWONIDLE shows the window when the queue first runs empty,
    // MLF_NOIDLEMSG suppresses WM_ENTERIDLE to the owner, MLF_NOKICKIDLE suppresses the idle hook.
    // Returns the EndModalLoop result; on WM_QUIT the quit is posted again and -1 returned. When
    // the window is destroyed during the loop, the loop ends with the result set so far (-1
    // unless EndModalLoop was called).
    int RunModalLoop(DWORD flags = 0);
    // Ends the modal loop with `result` (effective after the message being handled).
    void EndModalLoop(int result);
    // The modal loop's "continue?" test: true until EndModalLoop.
    virtual bool ContinueModal();
    bool IsInModalLoop() const { return m_inModalLoop; }

private:
    friend class CWindowManager;
    HWND m_hwnd = 0;
    bool m_continueModal = false;
    bool m_inModalLoop = false;
    int m_modalResult = -1;
};

}  // namespace platform
