// CWindowManager: touches and keys, capture, focus and the caret.

#include "platform/ui/CWindowManager.h"

#include "platform/sys/Clock.h"
#include "platform/ui/CWindow.h"

#include <cstdlib>

namespace platform {
namespace {

// A second touch-down on the same window within this time and distance is a double tap.
constexpr std::int32_t kDoubleTapMs = 500;
// The limit holds for x and y separately, so a second tap 5 off on both axes still counts.
constexpr LONG kDoubleTapDistance = 5;

}  // namespace

// Stores the raw event with no target window. TranslateInput picks that later, so capture and
// focus count as they stand at translation, not at arrival.
void CWindowManager::PostInput(const InputEvent& event)
{
    QueueEntry entry;
    entry.isInput = true;
    entry.input = event;
    // Stamped on arrival, so the double-tap test measures the time between touches and not how
    // long they waited in the queue.
    entry.msg.time = GetTickCount();
    entry.msg.pt = event.pt;
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(entry);
    }
    // Called after the lock is released, so a thread woken by it does not have to wait for this
    // one to let go of m_queueMutex.
    m_display.Wake();
}

// Expects a point already inside r and descends to the deepest visible child under it. The child
// list runs from top to bottom, so the first hit wins and the siblings beneath it are not tried.
HWND CWindowManager::HitTestChildren(const Record& r, POINT screenPoint) const
{
    const POINT origin = ClientOrigin(r);
    // A touch on the border, outside the client area, belongs to the window itself.
    if (!PtInRect(OffsetRect(ClientSize(r), origin.x, origin.y), screenPoint))
        return r.hwnd;
    for (HWND child : r.children) {
        const Record* c = Find(child);
        if (c == nullptr || !(c->style & WS_VISIBLE) || !PtInRect(ScreenRect(*c), screenPoint))
            continue;
        // A disabled child passes the touch to its parent.
        if (c->style & WS_DISABLED)
            return r.hwnd;
        return HitTestChildren(*c, screenPoint);
    }
    return r.hwnd;
}

HWND CWindowManager::HitTest(POINT screenPoint) const
{
    for (HWND top : m_topLevel) {
        const Record* t = Find(top);
        if (t == nullptr || !(t->style & WS_VISIBLE) || !PtInRect(ScreenRect(*t), screenPoint))
            continue;
        if (t->style & WS_DISABLED)
            return 0;  // a disabled top-level window takes no touches
        return HitTestChildren(*t, screenPoint);
    }
    return 0;
}

// Turns a queued event into a window message. False means a touch that hit no window; msg has been
// overwritten by then.
bool CWindowManager::TranslateInput(const QueueEntry& entry, MSG& msg)
{
    const InputEvent& event = entry.input;
    msg = entry.msg;
    switch (event.kind) {
    case InputEvent::Kind::TouchDown:
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchUp: {
        // Capture overrides the hit test, so a drag keeps reaching its window outside that
        // window's bounds, where client coordinates may be negative.
        const HWND target = m_capture != 0 ? m_capture : HitTest(event.pt);
        if (target == 0)
            return false;
        UINT message = WM_MOUSEMOVE;
        if (event.kind == InputEvent::Kind::TouchDown) {
            message = WM_LBUTTONDOWN;
            UINT classStyle = 0;
            (void)ClassStyle(target, classStyle);
            // After a double tap the next touch-down starts afresh: taps at 0, 200 and 400 ms give
            // down, double, down. A gap of exactly 500 ms still counts.
            const bool isDouble = (classStyle & CS_DBLCLKS) && target == m_lastDownWindow && !m_lastDownWasDouble &&
                                  TickDiff(msg.time, m_lastDownTime) >= 0 &&
                                  TickDiff(msg.time, m_lastDownTime) <= kDoubleTapMs &&
                                  std::abs(event.pt.x - m_lastDownPoint.x) <= kDoubleTapDistance &&
                                  std::abs(event.pt.y - m_lastDownPoint.y) <= kDoubleTapDistance;
            if (isDouble)
                message = WM_LBUTTONDBLCLK;
            m_lastDownWasDouble = isDouble;
            m_lastDownWindow = target;
            m_lastDownTime = msg.time;
            m_lastDownPoint = event.pt;
        } else if (event.kind == InputEvent::Kind::TouchUp) {
            message = WM_LBUTTONUP;
        }
        POINT client = event.pt;
        (void)ScreenToClient(target, client);
        msg.hwnd = target;
        msg.message = message;
        msg.wParam = event.kind == InputEvent::Kind::TouchUp ? 0 : MK_LBUTTON;
        msg.lParam = MakeLParam(client.x, client.y);
        return true;
    }
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
        HWND target = m_focus;
        // Without a focus window, keys go to the highest visible top-level window. If there is
        // none the message still goes out, with hwnd 0.
        if (target == 0) {
            for (HWND top : m_topLevel) {
                if (IsVisible(top)) {
                    target = top;
                    break;
                }
            }
        }
        const bool up = event.kind == InputEvent::Kind::KeyUp;
        msg.hwnd = target;
        msg.message = event.alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
        msg.wParam = event.vk;
        // The low bits hold a repeat count of 1. Bit 29 marks Alt, bit 30 a key that was already
        // down, bit 31 a release: a plain key-up gives 0xC0000001, an Alt key-up 0xE0000001.
        std::uint32_t bits = 1;
        if (event.alt)
            bits |= 1u << 29;
        if (up || event.repeat)
            bits |= 1u << 30;
        if (up)
            bits |= 1u << 31;
        msg.lParam = LPARAM(std::int32_t(bits));
        return true;
    }
    }
    return false;
}

HWND CWindowManager::SetCapture(HWND window)
{
    if (window != 0 && Find(window) == nullptr)
        return 0;
    const HWND previous = m_capture;
    m_capture = window;
    // m_capture has changed by now, so the handler sees the new state and may call back into
    // SetCapture. Capturing the same window again sends nothing.
    if (previous != 0 && previous != window)
        Send(previous, WM_CAPTURECHANGED, 0, LPARAM(window));
    return previous;
}

bool CWindowManager::ReleaseCapture()
{
    const HWND previous = m_capture;
    m_capture = 0;
    if (previous != 0)
        Send(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND CWindowManager::SetFocus(HWND window)
{
    if (window != 0 && Find(window) == nullptr)
        return 0;
    const HWND previous = m_focus;
    if (previous == window)
        return previous;
    m_focus = window;
    if (previous != 0)
        Send(previous, WM_KILLFOCUS, WPARAM(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus or destroyed the window; m_focus then
    // differs and the stale WM_SETFOCUS is dropped.
    if (window != 0 && m_focus == window)
        Send(window, WM_SETFOCUS, WPARAM(previous), 0);
    return previous;
}

bool CWindowManager::CreateCaret(HWND window, int width, int height)
{
    if (Find(window) == nullptr || width < 0 || height < 0)
        return false;
    // There is one caret for all windows, so this replaces any earlier one. It starts with a hide
    // count of 1 and stays unseen until ShowCaret.
    m_caret = Caret{window, width, height, POINT{}, 1};
    RefreshCaret();
    return true;
}

bool CWindowManager::DestroyCaret()
{
    const bool had = m_caret.owner != 0;
    m_caret = Caret{};
    m_screen->SetCaret(CRegion());
    return had;
}

bool CWindowManager::SetCaretPos(int x, int y)
{
    if (m_caret.owner == 0)
        return false;
    m_caret.pos = POINT{x, y};
    RefreshCaret();
    return true;
}

bool CWindowManager::ShowCaret(HWND window)
{
    if (m_caret.owner == 0 || (window != 0 && window != m_caret.owner))
        return false;
    // Stops at 0, so surplus shows are not saved up. Hides do add up: two HideCaret calls after
    // creation make 3, and three shows are needed.
    if (m_caret.hideCount > 0)
        --m_caret.hideCount;
    RefreshCaret();
    return true;
}

bool CWindowManager::HideCaret(HWND window)
{
    if (m_caret.owner == 0 || (window != 0 && window != m_caret.owner))
        return false;
    ++m_caret.hideCount;
    RefreshCaret();
    return true;
}

// Recomputes the caret's screen area from scratch, so it can be called after any change to the
// caret or to the windows around it.
void CWindowManager::RefreshCaret()
{
    CRegion area;
    const Record* owner = Find(m_caret.owner);
    if (owner != nullptr && m_caret.hideCount == 0 && m_caret.width > 0 && m_caret.height > 0) {
        const POINT origin = ClientOrigin(*owner);
        area.Set(MakeRect(origin.x + m_caret.pos.x, origin.y + m_caret.pos.y, m_caret.width, m_caret.height));
        // Windows lying over the owner cut the caret away, and so do the edges of its client area.
        area.Intersect(VisibleRegion(*owner, true));
    }
    if (area.Rects() != m_screen->Caret().Rects())
        m_screen->SetCaret(area);
}

}  // namespace platform
