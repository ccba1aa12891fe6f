#pragma once

// The platform's static text control (class "STATIC"): its text in its font (WM_SETFONT), on the
// brush and in the text colour that the parent answers to WM_CTLCOLORSTATIC (a hollow brush
// leaves what the parent drew into the control's context). SS_LEFT, SS_CENTER and SS_RIGHT break
// the text into lines at blanks; SS_LEFTNOWORDWRAP breaks only at line feeds; SS_CENTERIMAGE
// centres one line vertically; SS_NOPREFIX shows "&" as it is. WS_BORDER draws a one-pixel
// black frame outside the client area.

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CControl.h"

namespace platform {

class CStatic : public CControl {
public:
    // `style`: SS_* and WS_* bits; WS_CHILD is always added.
    [[nodiscard]] bool Create(WStringView text, DWORD style, const RECT& rect, HWND parent, UINT id);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace platform
