#pragma once

// The Updater's question text: a static text (left-aligned, words wrapped, no prefix characters)
// drawn kTextMargin pixels inside its client area, so that it keeps clear of its frame. Behind it
// lies the parent's answer to WM_CTLCOLORSTATIC, as behind any static text.

#include "platform/ui/CStatic.h"

class CQuestionText : public platform::CStatic {
public:
    // As the message boxes of the main program keep their text from the panel's frame.
    static constexpr int kTextMargin = 14;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
};
