#pragma once

// One paint of a whole page, drawn off the screen: opens the window's paint, lays the page's
// background into an off-screen surface (as LoadPageBackground does, so a page whose image cannot
// be loaded is painted blank in its brush), draws text transparently, and limits the drawing to
// what the paint shows, so that controls outside it do not take it as their repaint. Present
// blits the surface onto the screen.
//
// User-interface thread only.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"
#include "ui/gdi/CGdiPaintDC.h"
#include "ui/gdi/CGdiSurface.h"

class CPagePaint {
public:
    // `background` of `size`, `brush` and `noted` as for LoadPageBackground.
    CPagePaint(HWND window, WStringView background, SIZE size, const platform::CBrush& brush, bool& noted);
    CPagePaint(const CPagePaint&) = delete;
    CPagePaint& operator=(const CPagePaint&) = delete;

    // The context to draw the page on; null when the window has nothing to paint on or no
    // surface could be made (the page then draws nothing).
    platform::CDC* DC() const { return m_dc; }
    // Blits what was drawn onto the screen.
    void Present();

private:
    CGdiPaintDC m_paint;
    CGdiSurface m_surface;
    platform::CDC* m_dc = nullptr;
};
