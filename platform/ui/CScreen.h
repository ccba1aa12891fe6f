#pragma once

// The panel's framebuffer: one 640 x 480 surface of 5-5-5 pixels that every window context and
// the screen context draw on under its lock, from any thread. Every change is reported to the
// attached display back-end, which presents the changed part.
//
// The caret is an overlay: it is not drawn into the framebuffer (so a window's paint never
// leaves a stale caret behind and a read-back of the screen does not contain it) but inverted
// over it when the back-end presents the screen or takes a screenshot.

#include "platform/gdi/CRegion.h"
#include "platform/gdi/CSurface.h"

#include <mutex>

namespace platform {

class IDisplayBackend;

class CScreen final : public CSharedSurface {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    CScreen();

    // The back-end that presents changes (nullptr: none).
    void SetDisplay(IDisplayBackend* display);
    void Changed(const RECT& area) override;

    // The caret's area in screen coordinates; an empty region hides it.
    void SetCaret(const CRegion& area);
    CRegion Caret();

    // Copies `area` of the framebuffer into the same place of `out` (a screen-sized surface)
    // with the caret inverted in. Takes the screen's lock.
    void Compose(CSurface& out, const RECT& area);

private:
    std::mutex m_displayMutex;
    IDisplayBackend* m_display = nullptr;
    CRegion m_caret;  // guarded by the surface's lock
};

}  // namespace platform
