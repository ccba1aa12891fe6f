#pragma once

// The base of the platform's standard controls (CButton, CStatic, CListBox) and of the owner-drawn
// controls built on them: what every control answers alike.
// - WM_SETFONT stores the font (borrowed; nullptr: none) and, with a non-zero lParam, repaints;
//   WM_GETFONT answers it. Until a font is given the control draws in the default GUI font
//   (DrawingFont).
// - WM_SETTEXT stores the text as the default handling does and repaints.
// - WM_ENABLE repaints: a disabled control looks disabled.
// A derived control passes these messages on to CControl::WindowProc (and everything it does not
// handle itself); OnFontChanged and OnEnabled run before the repaint is asked for.

#include "platform/ui/CWindow.h"

namespace platform {

class CFont;

class CControl : public CWindow {
public:
    // Sends WM_SETFONT to the control.
    void SetFont(CFont* font, bool redraw = true);
    CFont* GetFont() const { return m_font; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The font given with WM_SETFONT, else the default GUI font (nullptr while there is none).
    CFont* DrawingFont() const;
    // After WM_SETFONT stored a font.
    virtual void OnFontChanged() {}
    // On WM_ENABLE, with the new state.
    virtual void OnEnabled(bool enabled) { (void)enabled; }

private:
    CFont* m_font = nullptr;
};

}  // namespace platform
