#pragma once

// The wait page: an animated busy icon over a frozen image of the screen, at the top of the stack
// (level 40). The screen is copied when the page is created, after every paint that was still
// pending, so that a page closed just before does not linger in the copy. With a delay the page
// shows only after it (timer 109), so a short wait shows nothing; the icon then steps through its
// twelve frames every 120 ms (timer 108).
//
// The user interface keeps the single wait page (CSystemUi::ShowWaitPage). User-interface thread
// only.

#include "foundation/runtime/CWndTimerList.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/pages/CPageBase.h"

#include <memory>

inline constexpr int kWaitPageId = 2114;

namespace WaitTimer {
inline constexpr UINT Frame = 108;
inline constexpr UINT FramePeriod = 120;
inline constexpr UINT Show = 109;
}  // namespace WaitTimer

class CPageWait final : public CPageBase {
public:
    static constexpr int kFrames = 12;

    // `delayMs` 0 or less: shown at once.
    explicit CPageWait(int delayMs);
    ~CPageWait() override;

    // Creates the page (hidden while a delay runs); false when it could not be made (the page is
    // then deleted).
    [[nodiscard]] bool Open(HWND parent);

    int Frame() const { return m_frame; }
    int Delay() const { return m_delay; }
    // The screen as it was frozen (with the background strip's first cell over it).
    CGdiSurface& Frozen() { return m_frozen; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;

private:
    void FreezeScreen();

    int m_delay;
    int m_frame = 0;
    CGdiSurface m_frozen;
    CGdiSurface m_work;
    CGdiImageStrip m_background;
    CGdiImageStrip m_icon;
    RECT m_iconRect{};
    CWndTimerList m_timers;
};
