#pragma once

// The Updater's status line: a static text with a progress fill. The text is drawn 5 pixels from
// the left edge, centred on one line; left of the split (width * step / steps, clamped to the
// label) on dark blue in white, right of it on the window's background (the parent's answer to
// WM_CTLCOLORSTATIC) in black.

#include "platform/ui/CStatic.h"

class CProgressLabel : public platform::CStatic {
public:
    // Takes the text (repainted when it changed).
    void SetLabelText(WStringView text);
    // Takes both numbers (repainted when the split moved).
    void SetProgress(int step, int steps);
    int Step() const { return m_step; }
    int Steps() const { return m_steps; }
    const WString& Text() const { return m_text; }

    // The split for a label `width` pixels wide: 0 when steps is below 1, within 0..width.
    static int SplitAt(int width, int step, int steps);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    WString m_text;
    int m_steps = 0;
    int m_step = 0;
};
