// CWindowManager: visible regions, invalid regions, paint contexts and exposure.

#include "platform/ui/CWindowManager.h"

#include "platform/ui/CWindow.h"

#include <algorithm>

namespace platform {

// Works out which screen pixels a window may draw on, records what needs repainting and runs the
// paint cycle. InvalidateRecord gathers damage in each record's update region, in client
// coordinates, while visible regions are in screen coordinates. FindWindowToPaint picks a window
// with damage, PaintWindow sends it WM_PAINT, and BeginPaint takes the damage over and returns a
// drawing context clipped to it. ExposeArea feeds the cycle when a window moves or disappears.
// Window lists run from top to bottom, so a window is covered by the entries before its own.
CRegion CWindowManager::VisibleRegion(const Record& r, bool clientOnly) const
{
    CRegion region;
    if (!IsVisibleRecord(r))
        return region;
    RECT area = ScreenRect(r);
    if (clientOnly) {
        const POINT origin = ClientOrigin(r);
        area = OffsetRect(ClientSize(r), origin.x, origin.y);
    }
    region.Set(IntersectRect(area, m_screen->Surface().Bounds()));

    // Inside every parent's client area; clipped by siblings above where a window asks for it.
    const Record* current = &r;
    while (current != nullptr && !region.IsEmpty()) {
        const Record* parent = current->parent != 0 ? Find(current->parent) : nullptr;
        if (parent == nullptr)
            break;
        const POINT origin = ClientOrigin(*parent);
        region.Intersect(OffsetRect(ClientSize(*parent), origin.x, origin.y));
        // Tested at each level, so an ancestor with this style also loses what its own higher
        // siblings cover. Top-level windows have no parent here and are clipped further down,
        // whatever their style.
        if (current->style & WS_CLIPSIBLINGS) {
            for (HWND sibling : parent->children) {
                if (sibling == current->hwnd)
                    break;
                const Record* s = Find(sibling);
                if (s != nullptr && (s->style & WS_VISIBLE))
                    region.Subtract(ScreenRect(*s));
            }
        }
        current = parent;
    }
    if (r.style & WS_CLIPCHILDREN) {
        for (HWND child : r.children) {
            const Record* c = Find(child);
            if (c != nullptr && (c->style & WS_VISIBLE))
                region.Subtract(ScreenRect(*c));
        }
    }
    // Below every visible top-level window above its own top-level window.
    const HWND top = TopLevelOf(r.hwnd);
    for (HWND above : m_topLevel) {
        if (above == top)
            break;
        const Record* a = Find(above);
        if (a != nullptr && (a->style & WS_VISIBLE))
            region.Subtract(ScreenRect(*a));
    }
    return region;
}

// Takes an area in r's client coordinates. Hidden windows record nothing; SetPos invalidates the
// whole client area when it makes a window visible.
void CWindowManager::InvalidateRecord(Record& r, const CRegion& area, bool erase)
{
    if (!IsVisibleRecord(r))
        return;
    const RECT client = ClientSize(r);
    CRegion part = area;
    part.Intersect(client);
    CRegion visible = VisibleRegion(r, true);
    const POINT origin = ClientOrigin(r);
    // From screen to client coordinates, to match area and the update region.
    visible.Offset(-origin.x, -origin.y);
    // Covered parts are left out. They come back through ExposeArea once the window above them
    // moves away.
    part.Intersect(visible);
    if (!part.IsEmpty()) {
        r.update.Union(part);
        // Once asked for, erasing stays due until the damage is painted or validated, even if
        // later calls pass false.
        r.erase = r.erase || erase;
    }
    // A parent that does not clip its children invalidates them with it, so they paint after it.
    if (r.style & WS_CLIPCHILDREN)
        return;
    CRegion inside = area;
    inside.Intersect(client);
    const std::vector<HWND> children = r.children;
    for (HWND child : children) {
        Record* c = Find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE))
            continue;
        CRegion childArea = inside;
        // A child's rectangle is relative to its parent's client area. For a child at left 10 with
        // a border of 1, the parent's x of 15 becomes 15 - 11 = 4.
        childArea.Offset(-(c->rect.left + BorderWidth(*c)), -(c->rect.top + BorderWidth(*c)));
        InvalidateRecord(*c, childArea, erase);
    }
}

bool CWindowManager::Invalidate(HWND window, const RECT* rect, bool erase)
{
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    InvalidateRecord(*r, CRegion(rect != nullptr ? *rect : ClientSize(*r)), erase);
    return true;
}

// Takes damage off this window alone; its children keep theirs.
bool CWindowManager::Validate(HWND window, const RECT* rect)
{
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    if (rect != nullptr)
        r->update.Subtract(*rect);
    else
        r->update.Clear();
    if (r->update.IsEmpty())
        r->erase = false;
    return true;
}

bool CWindowManager::UpdateRect(HWND window, RECT* rect) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    // The bounding box, which can be larger than the damage itself when that is in several pieces.
    if (rect != nullptr)
        *rect = r->update.Bounds();
    return !r->update.IsEmpty();
}

// Paints the window and then its subtree before returning, without going through the message
// queue.
bool CWindowManager::UpdateNow(HWND window)
{
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    if (!r->update.IsEmpty())
        PaintWindow(window);
    // The WM_PAINT handler may have destroyed the window, so the old pointer cannot be used.
    r = Find(window);
    if (r == nullptr)
        return true;
    // A copy, because the children's paint handlers may add or remove windows while the loop runs.
    const std::vector<HWND> children = r->children;
    for (HWND child : children)
        UpdateNow(child);
    return true;
}

void CWindowManager::PaintWindow(HWND window)
{
    Record* r = Find(window);
    if (r == nullptr || r->update.IsEmpty())
        return;
    // Kept for comparison after the message. If the handler validated even a part, the regions
    // differ and the rest stays due for a later WM_PAINT.
    const CRegion before = r->update;
    Send(window, WM_PAINT, 0, 0);
    // A handler that neither painted nor validated would be asked again at once, for ever:
    // what it left is taken as painted.
    r = Find(window);
    if (r != nullptr && r->update.Rects() == before.Rects()) {
        r->update.Clear();
        r->erase = false;
    }
}

HWND CWindowManager::FindWindowToPaint() const
{
    // Bottom to top, each parent before its children, as a painter would.
    auto search = [&](auto&& self, HWND window) -> HWND {
        const Record* r = Find(window);
        // A hidden window ends the search of its whole subtree, as nothing below it can be seen.
        if (r == nullptr || !(r->style & WS_VISIBLE))
            return 0;
        if (!r->update.IsEmpty())
            return window;
        for (HWND child : r->children) {
            if (HWND found = self(self, child))
                return found;
        }
        return 0;
    };
    for (auto it = m_topLevel.rbegin(); it != m_topLevel.rend(); ++it) {
        if (HWND found = search(search, *it))
            return found;
    }
    return 0;
}

// Takes a screen area that window no longer covers and marks whatever shows there now. Callers
// must change the window's style or position first, or it would still count as covering the area.
void CWindowManager::ExposeArea(const CRegion& area, HWND window)
{
    const Record* r = Find(window);
    if (r == nullptr || area.IsEmpty())
        return;
    // What a child uncovers lies within its parent's client area, so other top-level windows are
    // not concerned.
    if (r->parent != 0) {
        Record* parent = Find(r->parent);
        if (parent == nullptr)
            return;
        CRegion local = area;
        const POINT origin = ClientOrigin(*parent);
        local.Offset(-origin.x, -origin.y);
        InvalidateRecord(*parent, local, true);
        return;
    }
    const std::vector<HWND> tops = m_topLevel;
    CRegion desktop = area;
    for (HWND top : tops) {
        Record* t = Find(top);
        if (t == nullptr || !(t->style & WS_VISIBLE))
            continue;
        // Comes before the skip below, so the desktop is not painted over the window itself where
        // it is still visible.
        desktop.Subtract(ScreenRect(*t));
        if (top == window)
            continue;
        CRegion local = area;
        const POINT origin = ClientOrigin(*t);
        local.Offset(-origin.x, -origin.y);
        // Each window gets the full area; InvalidateRecord drops what higher windows cover.
        InvalidateRecord(*t, local, true);
    }
    // What no window covers shows the black desktop.
    if (!desktop.IsEmpty()) {
        CDC dc(m_screen, POINT{}, desktop);
        dc.FillRect(m_screen->Surface().Bounds(), *GetStockBrush(BLACK_BRUSH));
    }
}

std::unique_ptr<CDC> CWindowManager::WindowDC(HWND window, bool clientOnly)
{
    const Record* r = Find(window);
    if (r == nullptr)
        return nullptr;
    const POINT origin = clientOnly ? ClientOrigin(*r) : POINT{ScreenRect(*r).left, ScreenRect(*r).top};
    // The clip is worked out once, here. Fetch a new context after windows have moved, been shown
    // or been hidden.
    return std::make_unique<CDC>(m_screen, origin, VisibleRegion(*r, clientOnly));
}

// Has no window clipping, so drawing through it goes over all windows.
std::unique_ptr<CDC> CWindowManager::ScreenDC()
{
    return std::make_unique<CDC>(m_screen, POINT{}, CRegion(m_screen->Surface().Bounds()));
}

void CWindowManager::DrawBorder(const Record& r)
{
    if (!(r.style & WS_BORDER))
        return;
    // Needs the context of the whole window, since the client one starts inside the border and
    // clips it off.
    if (auto dc = WindowDC(r.hwnd, false))
        dc->FrameRect(RECT{0, 0, RectWidth(r.rect), RectHeight(r.rect)}, *GetStockBrush(BLACK_BRUSH));
}

std::unique_ptr<CDC> CWindowManager::BeginPaint(HWND window, PAINTSTRUCT& paint)
{
    paint = PAINTSTRUCT{};
    Record* r = Find(window);
    if (r == nullptr)
        return nullptr;
    DrawBorder(*r);
    const POINT origin = ClientOrigin(*r);
    CRegion area = r->update;
    const bool erase = r->erase;
    // Cleared before WM_ERASEBKGND goes out, so damage that its handler adds is kept for the next
    // paint.
    r->update.Clear();
    r->erase = false;
    paint.rcPaint = area.Bounds();
    area.Offset(origin.x, origin.y);
    CRegion clip = VisibleRegion(*r, true);
    clip.Intersect(area);
    auto dc = std::make_unique<CDC>(m_screen, origin, clip);
    // Borrowed: the returned pointer owns the context, and hdc is valid only while that lives.
    paint.hdc = dc.get();
    if (erase)
        paint.fErase = Send(window, WM_ERASEBKGND, DcToWParam(dc.get()), 0) == 0;
    return dc;
}

// Nothing is left to do: BeginPaint has already cleared the update region, and the context goes
// with its owning pointer.
void CWindowManager::EndPaint(HWND window, const PAINTSTRUCT& paint) {}

}  // namespace platform
