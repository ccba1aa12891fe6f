#pragma once

// What the central system object needs of the main window (CMainWnd implements it): its handle,
// the synchronous profile notification, the main screens around a theme or language reload and
// enabling around modal pages. Posts to the main window go through the message poster with the
// handle, so that any thread may post. All operations run on the user-interface thread.

#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual HWND Handle() const = 0;
    // Sends WM_COMMAND `id` with `value` as long parameter and returns the window's result.
    virtual LRESULT SendCommand(UINT id, LPARAM value) = 0;
    // Destroys the main screens; false when there were none.
    virtual bool DestroyPages() = 0;
    // Creates the main screens again and shows the idle screen.
    virtual void CreatePages() = 0;
    // Enables or disables the main window itself.
    virtual void EnableMainWindow(bool enable) = 0;
    // Sets the subtitle of every main screen (empty: none).
    virtual void SetPagesSubtitle(WStringView subtitle) = 0;
};
