#pragma once

// How the data model reaches windows without knowing them: the central system object implements
// this interface (its main window, the platform's posts and sends), so that core records such as
// the error list, the scanner model and the profiles notify without including window classes.

#include "platform/ui/WindowTypes.h"

class IWindowMessenger {
public:
    virtual ~IWindowMessenger() = default;

    // Posts WM_COMMAND `id` with `value` as long parameter to the main window; dropped when
    // there is no main window.
    virtual void PostToMainWindow(UINT id, LPARAM value) = 0;
    // Posts WM_COMMAND `id` with `value` to `window`; dropped when the window is gone.
    virtual void PostToWindow(HWND window, UINT id, LPARAM value) = 0;
    // Sends WM_COMMAND `id` with `value` to `window` and returns its result (0 when the window
    // is gone). Only from the user-interface thread.
    virtual LRESULT SendToWindow(HWND window, UINT id, LPARAM value) = 0;
};
