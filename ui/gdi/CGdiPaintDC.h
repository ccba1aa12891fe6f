#pragma once

// The device context for painting one window: for a paint message it wraps the platform's
// BeginPaint and EndPaint; otherwise it takes the window's own context (GetDC), released when the
// object ends. User-interface thread only.

#include "platform/gdi/CDC.h"
#include "platform/ui/WindowStructs.h"
#include "platform/ui/WindowTypes.h"

#include <memory>

class CGdiPaintDC {
public:
    enum class Mode {
        Paint,   // answering WM_PAINT: clipped to the invalid area, which becomes valid
        Window,  // any other time: the whole visible client area
    };

    CGdiPaintDC(HWND window, Mode mode);
    ~CGdiPaintDC();
    CGdiPaintDC(const CGdiPaintDC&) = delete;
    CGdiPaintDC& operator=(const CGdiPaintDC&) = delete;

    // Null when the window does not exist.
    platform::CDC* DC() const { return m_dc.get(); }
    // The paint's information (Mode::Paint; empty otherwise).
    const PAINTSTRUCT& Paint() const { return m_paint; }

private:
    HWND m_window;
    Mode m_mode;
    PAINTSTRUCT m_paint{};
    std::unique_ptr<platform::CDC> m_dc;
};
