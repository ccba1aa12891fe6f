// CWindowManager: the window table, creation and destruction, the tree and the z-order,
// positioning, showing and enabling, and the default handling of messages.

#include "platform/ui/CWindowManager.h"

#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"
#include "platform/ui/CWindow.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// Handles above this are never given out, so that the 32-bit space is never wrapped and a handle
// is never reused.
constexpr HWND kLastHandle = 0xFFFFFF00;

bool Contains(const std::vector<HWND>& list, HWND window)
{
    return std::find(list.begin(), list.end(), window) != list.end();
}

// Takes out every occurrence and does nothing if the window is not in the list.
void Remove(std::vector<HWND>& list, HWND window)
{
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

}  // namespace

// Attaches the display last, when the classes and the screen it is given are ready.
CWindowManager::CWindowManager(IDisplayBackend& display)
    : m_display(display), m_screen(std::make_shared<CScreen>()), m_uiThread(std::this_thread::get_id())
{
    // The standard controls' classes (their window objects are CButton, CStatic, CListBox).
    m_classes.push_back(WindowClass{u"BUTTON", CS_DBLCLKS, nullptr});
    // Without CS_DBLCLKS, quick taps on this class arrive as separate WM_LBUTTONDOWN messages.
    m_classes.push_back(WindowClass{u"STATIC", 0, nullptr});
    m_classes.push_back(WindowClass{u"LISTBOX", CS_DBLCLKS, nullptr});
    m_screen->SetDisplay(&m_display);
    m_display.Attach(m_screen.get(), this);
}

CWindowManager::~CWindowManager()
{
    // Must come first: destroying windows sends messages and repaints what they covered, which
    // needs the screen and the display still connected.
    DestroyAll();
    m_display.Attach(nullptr, nullptr);
    // The screen is shared and may outlive the manager, so its link to the display is cut.
    m_screen->SetDisplay(nullptr);
}

// Registering a name again succeeds only with the same style and background, and adds nothing.
// Names are compared without regard to case, which keeps them unique in m_classes.
bool CWindowManager::RegisterClass(const WindowClass& windowClass)
{
    if (windowClass.name.empty())
        return false;
    for (const WindowClass& c : m_classes) {
        if (EqualsNoCase(c.name, windowClass.name))
            return c.style == windowClass.style && c.background == windowClass.background;
    }
    m_classes.push_back(windowClass);
    return true;
}

// The pointer holds until FinalDestroy takes the record out of the table. A message handler can
// cause that, so callers look the window up again after Send.
CWindowManager::Record* CWindowManager::Find(HWND window) const
{
    if (window == 0)
        return nullptr;
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second.get();
}

CWindow* CWindowManager::Object(HWND window) const
{
    const Record* r = Find(window);
    return r != nullptr ? r->object : nullptr;
}

// Locks because Create and FinalDestroy change the table under the same mutex. Find does not lock
// and belongs on the thread that makes those changes.
bool CWindowManager::IsAlive(HWND window) const
{
    std::lock_guard lock(m_queueMutex);
    return window != 0 && m_windows.count(window) != 0;
}

// Returns the live list, so changes through the reference alter the z-order itself. The first
// entry is the topmost.
std::vector<HWND>& CWindowManager::Siblings(const Record& r)
{
    if (r.parent != 0) {
        if (Record* parent = Find(r.parent))
            return parent->children;
    }
    return m_topLevel;
}

// Follows parents, not owners, so an owned dialog is its own top-level window.
HWND CWindowManager::TopLevelOf(HWND window) const
{
    const Record* r = Find(window);
    while (r != nullptr && r->parent != 0) {
        const Record* parent = Find(r->parent);
        if (parent == nullptr)
            break;
        r = parent;
    }
    return r != nullptr ? r->hwnd : 0;
}

// A window counts as visible only if all its ancestors have WS_VISIBLE too. A broken parent chain
// counts as hidden.
bool CWindowManager::IsVisibleRecord(const Record& r) const
{
    const Record* p = &r;
    while (p != nullptr) {
        if (!(p->style & WS_VISIBLE))
            return false;
        if (p->parent == 0)
            return true;
        p = Find(p->parent);
    }
    return false;
}

// Adds up positions and borders along the parent chain, since each rectangle is relative to the
// parent's client area. A borderless child at (10, 10) in a top-level window at (100, 50) with a
// border of 1 gets (111, 61).
POINT CWindowManager::ClientOrigin(const Record& r) const
{
    POINT origin{r.rect.left + BorderWidth(r), r.rect.top + BorderWidth(r)};
    const Record* p = r.parent != 0 ? Find(r.parent) : nullptr;
    while (p != nullptr) {
        origin.x += p->rect.left + BorderWidth(*p);
        origin.y += p->rect.top + BorderWidth(*p);
        p = p->parent != 0 ? Find(p->parent) : nullptr;
    }
    return origin;
}

// Steps back from the client origin by the border to the outer corner. The result is not clipped
// to the parent or the screen.
RECT CWindowManager::ScreenRect(const Record& r) const
{
    const POINT client = ClientOrigin(r);
    const int b = BorderWidth(r);
    return MakeRect(client.x - b, client.y - b, RectWidth(r.rect), RectHeight(r.rect));
}

RECT CWindowManager::ClientSize(const Record& r) const
{
    const int b = BorderWidth(r);
    // The top left is (0, 0). A window narrower than its borders gets an empty client area: width
    // 1 with a border of 1 gives -1, raised to 0.
    return RECT{0, 0, std::max<LONG>(0, RectWidth(r.rect) - 2 * b), std::max<LONG>(0, RectHeight(r.rect) - 2 * b)};
}

// Enters the window in the table and the z-order, then lets the object accept or refuse it through
// WM_NCCREATE and WM_CREATE. True means the window exists on return. On failure PostNcDestroy is
// called, here if no window was made and otherwise through Destroy; an object that already has a
// window is the exception and is left alone.
bool CWindowManager::Create(CWindow& object, DWORD exStyle, WStringView className, WStringView text, DWORD style, int x,
                            int y, int cx, int cy, HWND parent, UINT id, void* param)
{
    if (object.m_hwnd != 0)
        return false;  // the object already has a window: a contract violation, nothing changes
    const WindowClass* windowClass = nullptr;
    for (const WindowClass& c : m_classes) {
        if (EqualsNoCase(c.name, className))
            windowClass = &c;
    }
    const bool child = (style & WS_CHILD) != 0;
    Record* parentRecord = Find(parent);
    if (windowClass == nullptr || (child && parentRecord == nullptr) || (parent != 0 && parentRecord == nullptr) ||
        m_nextHandle > kLastHandle) {
        object.PostNcDestroy();
        return false;
    }

    auto record = std::make_unique<Record>();
    const HWND hwnd = m_nextHandle;
    // The limit tested above leaves room for this step: the last handle, 0xFFFFFF00, moves the
    // counter to 0xFFFFFF04 without wrapping.
    m_nextHandle += 4;
    record->hwnd = hwnd;
    record->object = &object;
    record->className = windowClass->name;
    record->classStyle = windowClass->style;
    record->background = windowClass->background;
    // The window stays hidden while it is being created, so nothing is painted before WM_CREATE is
    // done. The final SetPos shows it.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->id = id;
    record->text.assign(text);
    record->rect = MakeRect(x, y, std::max(cx, 0), std::max(cy, 0));
    if (child) {
        record->parent = parent;
        // The topmost band exists among top-level windows only.
        record->exStyle &= ~WS_EX_TOPMOST;
    } else if (parent != 0) {
        // A child may be passed as the parent of a top-level window; the owner is then the
        // top-level window that contains it.
        record->owner = TopLevelOf(parent);
        if (const Record* owner = Find(record->owner); owner != nullptr && (owner->exStyle & WS_EX_TOPMOST))
            record->exStyle |= WS_EX_TOPMOST;
    }
    {
        std::lock_guard lock(m_queueMutex);
        m_windows.emplace(hwnd, std::move(record));
    }
    // Set before the first message, so handlers can already use the object's window. A child joins
    // at the end of its parent's list, below its siblings.
    object.m_hwnd = hwnd;
    if (child)
        parentRecord->children.push_back(hwnd);
    else
        InsertTopLevel(hwnd);

    // Copies give the zero-terminated strings that the record needs and keep them valid through
    // both messages. windowClass points into m_classes and would dangle if a handler registered a
    // class.
    const WString name(text);
    const WString classText = windowClass->name;
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.id = id;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = name.c_str();
    cs.lpszClass = classText.c_str();
    // 0 refuses the window. Destroy is harmless if the handler has already destroyed it, as it
    // then finds no record.
    if (Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        Destroy(hwnd);
        return false;
    }
    // The handler may have accepted the message and still destroyed the window.
    if (!IsAlive(hwnd))
        return false;
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        Destroy(hwnd);
        return false;
    }
    if (!IsAlive(hwnd))
        return false;
    // Goes through SetPos so that the first showing also invalidates the client area and sends
    // WM_WINDOWPOSCHANGED.
    if (style & WS_VISIBLE)
        SetPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return IsAlive(hwnd);
}

// Lists the window first and then its descendants. Owned windows are not children and are not
// included.
void CWindowManager::CollectSubtree(HWND window, std::vector<HWND>& out) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return;
    out.push_back(window);
    for (HWND child : r->children)
        CollectSubtree(child, out);
}

// Works in a fixed order: owned windows, hiding and exposing, capture, focus and caret, then
// WM_DESTROY from the top down and WM_NCDESTROY from the bottom up. A repeated call for a window
// already on its way out returns true and does nothing.
bool CWindowManager::Destroy(HWND window)
{
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    if (r->destroying)
        return true;
    r->destroying = true;

    // Owned windows go first, those owned by any window of the subtree.
    for (;;) {
        // Collected anew on each turn, since destroying an owned window runs handlers that may
        // change the tree.
        std::vector<HWND> subtree;
        CollectSubtree(window, subtree);
        HWND owned = 0;
        for (HWND top : m_topLevel) {
            const Record* t = Find(top);
            // Skipping windows already being destroyed keeps the loop finite, as Destroy returns
            // at once for them and they would be found again.
            if (t != nullptr && !t->destroying && t->owner != 0 && Contains(subtree, t->owner)) {
                owned = top;
                break;
            }
        }
        if (owned == 0)
            break;
        Destroy(owned);
    }

    // Handlers of the owned windows have run, so the earlier pointer may be stale.
    r = Find(window);
    if (r == nullptr)
        return true;
    if (IsVisibleRecord(*r)) {
        // Taken while the window is still visible, because the region of a hidden window is empty.
        // Exposure follows the style change, so the window no longer hides what lies beneath.
        const CRegion covered = VisibleRegion(*r, false);
        r->style &= ~WS_VISIBLE;
        ExposeArea(covered, window);
    } else {
        r->style &= ~WS_VISIBLE;
    }

    std::vector<HWND> subtree;
    CollectSubtree(window, subtree);
    // Done while the windows still exist, so the one with capture gets its WM_CAPTURECHANGED. The
    // focus is simply cleared, without WM_KILLFOCUS.
    if (m_capture != 0 && Contains(subtree, m_capture))
        ReleaseCapture();
    if (m_focus != 0 && Contains(subtree, m_focus))
        m_focus = 0;
    if (m_caret.owner != 0 && Contains(subtree, m_caret.owner))
        DestroyCaret();

    // The two phases are separate so that a window handling WM_DESTROY still finds its children in
    // place.
    SendDestroy(window);
    FinalDestroy(window);
    // The window may have covered a caret that belongs to another one.
    RefreshCaret();
    return true;
}

// Sends WM_DESTROY to a window before its children and removes nothing from the table.
void CWindowManager::SendDestroy(HWND window)
{
    Record* r = Find(window);
    if (r == nullptr)
        return;
    // Set for descendants too, so a handler that calls Destroy on its own window does not start a
    // second destruction.
    r->destroying = true;
    Send(window, WM_DESTROY, 0, 0);
    r = Find(window);
    if (r == nullptr)
        return;
    const std::vector<HWND> children = r->children;
    for (HWND child : children)
        SendDestroy(child);
}

// Removes children before their parent, so WM_NCDESTROY reaches a window when its subtree is gone.
// It is the last message sent to it.
void CWindowManager::FinalDestroy(HWND window)
{
    Record* r = Find(window);
    if (r == nullptr)
        return;
    if (!r->destroying)
        SendDestroy(window);  // a child made while its parent was being destroyed
    r = Find(window);
    if (r == nullptr)
        return;
    const std::vector<HWND> children = r->children;
    for (HWND child : children)
        FinalDestroy(child);
    Send(window, WM_NCDESTROY, 0, 0);
    r = Find(window);
    if (r == nullptr)
        return;

    // Unlinked after WM_NCDESTROY, so that handler can still ask for the window's parent and
    // siblings.
    Remove(Siblings(*r), window);
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == window; });
    // Cleared again although Destroy did so, because handlers may have set capture or focus since
    // then.
    if (m_capture == window)
        m_capture = 0;
    if (m_focus == window)
        m_focus = 0;
    if (m_lastDownWindow == window)
        m_lastDownWindow = 0;
    CWindow* object = r->object;
    std::unique_ptr<Record> gone;
    {
        std::lock_guard lock(m_queueMutex);
        // Needs no check for the end: the record was found above and no message has been sent
        // since.
        auto it = m_windows.find(window);
        gone = std::move(it->second);
        m_windows.erase(it);
    }
    DropMessagesFor(window);
    // Cleared before PostNcDestroy, so the object no longer refers to the dead handle and Create
    // would accept it again.
    object->m_hwnd = 0;
    // A modal loop whose window is gone would wait for ever: it ends with the result it has.
    if (object->m_inModalLoop)
        object->m_continueModal = false;
    gone.reset();
    // Must stay last, as an object may delete itself in this call.
    object->PostNcDestroy();
}

void CWindowManager::DestroyAll()
{
    // Starts over from the front each time, since destroying one window can take the windows it
    // owns with it.
    while (!m_topLevel.empty()) {
        const HWND top = m_topLevel.front();
        Destroy(top);
        if (!m_topLevel.empty() && m_topLevel.front() == top)
            Remove(m_topLevel, top);  // cannot happen; keeps the loop finite
    }
}

// Calls the object directly and returns when it is done. A missing window yields 0, so a caller
// cannot tell that from a handler's 0. Any record pointer held across this call may be stale
// afterwards.
LRESULT CWindowManager::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Record* r = Find(window);
    if (r == nullptr)
        return 0;
    return r->object->WindowProc(message, wParam, lParam);
}

// ---- z-order ----

void CWindowManager::InsertTopLevel(HWND window)
{
    // The window must already be in the table; the result is used unchecked.
    const Record* r = Find(window);
    std::size_t pos = 0;
    // A normal window goes behind the topmost ones, to the front of the rest. A topmost one goes
    // to the very front.
    if (!(r->exStyle & WS_EX_TOPMOST)) {
        while (pos < m_topLevel.size()) {
            const Record* t = Find(m_topLevel[pos]);
            if (t == nullptr || !(t->exStyle & WS_EX_TOPMOST))
                break;
            ++pos;
        }
    }
    m_topLevel.insert(m_topLevel.begin() + std::ptrdiff_t(pos), window);
    KeepOwnedAboveOwners();
}

// Follows the chain of owners, so indirect ownership counts. The guard ends the walk after 64
// steps, even if the chain formed a ring.
bool CWindowManager::IsOwnedBy(HWND window, HWND owner) const
{
    const Record* r = Find(window);
    int guard = 0;
    while (r != nullptr && r->owner != 0 && guard++ < 64) {
        if (r->owner == owner)
            return true;
        r = Find(r->owner);
    }
    return false;
}

// Keeps the list in two bands, topmost windows first and normal ones after, with owned windows
// above their owners. The window is taken out first, so positions are counted in a list without
// it.
void CWindowManager::PlaceInZOrder(Record& r, HWND insertAfter, bool moveOwned)
{
    std::vector<HWND>& list = Siblings(r);
    Remove(list, r.hwnd);
    if (r.parent != 0) {
        std::size_t pos = 0;
        if (insertAfter == HWND_BOTTOM)
            pos = list.size();
        else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
            auto it = std::find(list.begin(), list.end(), insertAfter);
            // Just below insertAfter: in a list A, B, C, placing after B gives 2, between B and C.
            // If insertAfter is not a sibling, the window goes to the front.
            pos = it == list.end() ? 0 : std::size_t(it - list.begin()) + 1;
        }
        list.insert(list.begin() + std::ptrdiff_t(pos), r.hwnd);
        return;
    }

    const Record* owner = Find(r.owner);
    // An owned window cannot leave the topmost band while its owner is in it, or it would end up
    // below that owner.
    const bool ownerTopmost = owner != nullptr && (owner->exStyle & WS_EX_TOPMOST);
    if (insertAfter == HWND_TOPMOST)
        r.exStyle |= WS_EX_TOPMOST;
    else if ((insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) && !ownerTopmost)
        r.exStyle &= ~WS_EX_TOPMOST;
    const bool topmost = (r.exStyle & WS_EX_TOPMOST) != 0;

    // Ends as the number of topmost windows, which is also where the normal band begins.
    std::size_t firstNormal = 0;
    while (firstNormal < list.size()) {
        const Record* t = Find(list[firstNormal]);
        if (t == nullptr || !(t->exStyle & WS_EX_TOPMOST))
            break;
        ++firstNormal;
    }
    std::size_t pos = topmost ? 0 : firstNormal;
    if (insertAfter == HWND_BOTTOM) {
        // The bottom of its own band; a window kept topmost by its owner stops above the normal
        // ones.
        pos = topmost ? firstNormal : list.size();
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        auto it = std::find(list.begin(), list.end(), insertAfter);
        if (it != list.end()) {
            pos = std::size_t(it - list.begin()) + 1;
            // Keeps the position within the window's band. With two topmost windows, a normal one
            // to be placed after the first would get 1, which is raised to 2.
            pos = topmost ? std::min(pos, firstNormal) : std::max(pos, firstNormal);
        }
    }
    list.insert(list.begin() + std::ptrdiff_t(pos), r.hwnd);

    // Owned windows must join the topmost band, or the partition in KeepOwnedAboveOwners would put
    // them below their owner.
    if (topmost) {
        for (HWND w : list) {
            if (IsOwnedBy(w, r.hwnd))
                Find(w)->exStyle |= WS_EX_TOPMOST;
        }
    }
    if (moveOwned) {
        // The windows it owns come along, directly above it, in their order.
        std::vector<HWND> owned;
        for (HWND w : list) {
            if (IsOwnedBy(w, r.hwnd))
                owned.push_back(w);
        }
        for (HWND w : owned)
            Remove(list, w);
        // Looked up after the removals, which shift positions. Inserting in front of the owner
        // puts the group above it.
        auto at = std::find(list.begin(), list.end(), r.hwnd);
        list.insert(at, owned.begin(), owned.end());
    }
    KeepOwnedAboveOwners();
}

void CWindowManager::KeepOwnedAboveOwners()
{
    // Stable, so the order within each band is kept.
    std::stable_partition(m_topLevel.begin(), m_topLevel.end(), [&](HWND w) {
        const Record* r = Find(w);
        return r != nullptr && (r->exStyle & WS_EX_TOPMOST);
    });
    // Move every owned window that lies below its owner to just above it; bounded, as each move
    // only lifts a window.
    for (std::size_t pass = 0; pass <= m_topLevel.size(); ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < m_topLevel.size(); ++i) {
            Record* r = Find(m_topLevel[i]);
            if (r == nullptr || r->owner == 0)
                continue;
            auto ownerAt = std::find(m_topLevel.begin(), m_topLevel.end(), r->owner);
            // A larger owner index means that the window already lies above its owner.
            if (ownerAt == m_topLevel.end() || std::size_t(ownerAt - m_topLevel.begin()) > i)
                continue;
            const Record* owner = Find(r->owner);
            // The window is about to enter the topmost band and must carry its flag, or the next
            // partition would pull it out again.
            if (owner != nullptr && (owner->exStyle & WS_EX_TOPMOST))
                r->exStyle |= WS_EX_TOPMOST;
            const HWND w = m_topLevel[i];
            m_topLevel.erase(m_topLevel.begin() + std::ptrdiff_t(i));
            // The erase invalidated the old iterator. For an owner at 0 and its window at 1, the
            // window is inserted at 0 and the owner moves to 1.
            ownerAt = std::find(m_topLevel.begin(), m_topLevel.end(), r->owner);
            m_topLevel.insert(ownerAt, w);
            moved = true;
        }
        if (!moved)
            break;
    }
}

// ---- positioning, showing, enabling ----

bool CWindowManager::SetPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    // Visibility and region are recorded before anything changes; they are needed below to find
    // what becomes uncovered.
    const bool wasVisible = IsVisibleRecord(*r);
    const CRegion before = wasVisible ? VisibleRegion(*r, false) : CRegion();

    bool zChanged = false;
    if (!(flags & SWP_NOZORDER)) {
        const std::vector<HWND> old = Siblings(*r);
        PlaceInZOrder(*r, insertAfter, !(flags & SWP_NOOWNERZORDER));
        // Compares the order of siblings, so a request that leaves the window where it was does
        // not count as a change.
        zChanged = Siblings(*r) != old;
    }
    RECT rect = r->rect;
    if (!(flags & SWP_NOMOVE))
        rect = MakeRect(x, y, RectWidth(rect), RectHeight(rect));
    // Uses the position set just above, so moving and resizing combine. Negative sizes become 0.
    if (!(flags & SWP_NOSIZE))
        rect = MakeRect(rect.left, rect.top, std::max(cx, 0), std::max(cy, 0));
    const bool moved = rect != r->rect;
    r->rect = rect;
    const DWORD oldStyle = r->style;
    if (flags & SWP_SHOWWINDOW)
        r->style |= WS_VISIBLE;
    else if (flags & SWP_HIDEWINDOW)
        r->style &= ~WS_VISIBLE;
    const bool shownChanged = r->style != oldStyle;
    // Includes the ancestors: showing a child of a hidden parent sets its style but paints
    // nothing.
    const bool nowVisible = IsVisibleRecord(*r);

    if (!(flags & SWP_NOREDRAW)) {
        // Now hidden, so all that it showed before has to be painted by what lies beneath.
        if (wasVisible && !nowVisible) {
            ExposeArea(before, window);
        } else if (nowVisible && (!wasVisible || moved || zChanged)) {
            InvalidateRecord(*r, CRegion(ClientSize(*r)), true);
            if (wasVisible) {
                CRegion uncovered = before;
                // Old region minus new one: a window 100 wide moved 30 to the right uncovers the
                // 30 columns at its left edge.
                uncovered.Subtract(VisibleRegion(*r, false));
                ExposeArea(uncovered, window);
            }
        }
    }
    if (zChanged || moved || shownChanged) {
        // Carries the resulting rectangle, not the arguments, which the flags may have told it to
        // ignore.
        WINDOWPOS pos{window, insertAfter, int(rect.left), int(rect.top), int(RectWidth(rect)), int(RectHeight(rect)),
                      flags};
        // The first message of this method, and the reason why r is not used from here on: the
        // handler may destroy the window.
        Send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    // Runs even without a change of position, and covers carets of other windows that this one now
    // hides or reveals.
    RefreshCaret();
    return true;
}

// Returns whether the window's own WS_VISIBLE was set before the call, whatever its ancestors'
// state.
bool CWindowManager::Show(HWND window, int command)
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    const bool wasVisible = (r->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (wasVisible)
            SetPos(window, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    }
    UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
    // Showing with activation brings a top-level window to the top of its band.
    const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && r->parent == 0;
    // Showing without activation, or showing a child, leaves the z-order as it is; HWND_TOP below
    // is then ignored.
    if (!activate)
        flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    SetPos(window, HWND_TOP, 0, 0, 0, 0, flags);
    return wasVisible;
}

// Returns whether the window was disabled before. A call that changes nothing sends no WM_ENABLE.
bool CWindowManager::Enable(HWND window, bool enable)
{
    Record* r = Find(window);
    if (r == nullptr)
        return false;
    const bool wasDisabled = (r->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable) {
        r->style &= ~WS_DISABLED;
    } else {
        r->style |= WS_DISABLED;
        std::vector<HWND> subtree;
        CollectSubtree(window, subtree);
        // TranslateInput sends input to the focus and capture windows without looking at
        // WS_DISABLED, so both must be given up here for the whole subtree.
        if (m_focus != 0 && Contains(subtree, m_focus))
            SetFocus(0);
        if (m_capture != 0 && Contains(subtree, m_capture))
            ReleaseCapture();
    }
    Send(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

// Looks at the window's own flag; a disabled parent does not show here.
bool CWindowManager::IsEnabled(HWND window) const
{
    const Record* r = Find(window);
    return r != nullptr && !(r->style & WS_DISABLED);
}

bool CWindowManager::IsVisible(HWND window) const
{
    const Record* r = Find(window);
    return r != nullptr && IsVisibleRecord(*r);
}

HWND CWindowManager::Parent(HWND window) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return 0;
    // For a top-level window this is its owner, so the result does not always contain the window.
    return r->parent != 0 ? r->parent : r->owner;
}

HWND CWindowManager::Relation(HWND window, UINT relation) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return 0;
    if (relation == GW_OWNER)
        return r->owner;
    if (relation == GW_CHILD)
        return r->children.empty() ? 0 : r->children.front();
    // The cast is needed because Siblings returns a list that can be changed; here it is only
    // read.
    const std::vector<HWND>& list = const_cast<CWindowManager*>(this)->Siblings(*r);
    if (list.empty())
        return 0;
    auto it = std::find(list.begin(), list.end(), window);
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        // Next means one step lower in the z-order; the lowest window has none and gives 0.
        return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return (it == list.end() || it == list.begin()) ? 0 : *(it - 1);
    default:
        return 0;
    }
}

HWND CWindowManager::TopChild(HWND parent) const
{
    // 0 stands for the desktop, whose children are the top-level windows.
    if (parent == 0)
        return m_topLevel.empty() ? 0 : m_topLevel.front();
    const Record* r = Find(parent);
    return (r == nullptr || r->children.empty()) ? 0 : r->children.front();
}

// Searches direct children only. If an id occurs twice, the higher window in the z-order is
// returned.
HWND CWindowManager::DlgItem(HWND parent, int id) const
{
    const Record* r = Find(parent);
    if (r == nullptr)
        return 0;
    for (HWND child : r->children) {
        const Record* c = Find(child);
        if (c != nullptr && c->id == UINT(id))
            return child;
    }
    return 0;
}

int CWindowManager::CtrlId(HWND window) const
{
    const Record* r = Find(window);
    // An unknown window also gives 0, which a real id may be too.
    return r != nullptr ? int(r->id) : 0;
}

DWORD CWindowManager::Style(HWND window) const
{
    const Record* r = Find(window);
    return r != nullptr ? r->style : 0;
}

DWORD CWindowManager::ExStyle(HWND window) const
{
    const Record* r = Find(window);
    return r != nullptr ? r->exStyle : 0;
}

DWORD CWindowManager::ModifyStyle(HWND window, DWORD remove, DWORD add)
{
    Record* r = Find(window);
    if (r == nullptr)
        return 0;
    const DWORD previous = r->style;
    // Bits that ModifyStyle ignores in both masks. Visibility and the disabled state need the
    // repainting and messages of SetPos and Enable, and the other two decide where the window is
    // linked.
    constexpr DWORD kFixed = WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_POPUP;
    // Adding wins over removing: a bit in both masks ends up set. Nothing is repainted or
    // announced.
    r->style = (r->style & ~(remove & ~kFixed)) | (add & ~kFixed);
    return previous;
}

bool CWindowManager::WindowRect(HWND window, RECT& rect) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    rect = ScreenRect(*r);
    return true;
}

bool CWindowManager::ClientRect(HWND window, RECT& rect) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    rect = ClientSize(*r);
    return true;
}

bool CWindowManager::ClientToScreen(HWND window, POINT& point) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    const POINT origin = ClientOrigin(*r);
    point.x += origin.x;
    point.y += origin.y;
    return true;
}

// Leaves the point unchanged when the window is unknown.
bool CWindowManager::ScreenToClient(HWND window, POINT& point) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    const POINT origin = ClientOrigin(*r);
    point.x -= origin.x;
    point.y -= origin.y;
    return true;
}

bool CWindowManager::SetText(HWND window, WStringView text)
{
    if (Find(window) == nullptr)
        return false;
    // Zero-terminated for the message, and independent of the record's own text, which the handler
    // replaces and which the view may refer to.
    const WString copy(text);
    // The text is stored by DefaultProc, so a window that handles WM_SETTEXT itself decides
    // whether Text changes. The result is not passed on.
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    return true;
}

WString CWindowManager::Text(HWND window) const
{
    const Record* r = Find(window);
    return r != nullptr ? r->text : WString();
}

bool CWindowManager::ClassStyle(HWND window, UINT& style) const
{
    const Record* r = Find(window);
    if (r == nullptr)
        return false;
    // The style as copied from the class when the window was created.
    style = r->classStyle;
    return true;
}

LRESULT CWindowManager::DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record* r = Find(window);
    if (r == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        // Create takes 0 as a refusal, so the default must be nonzero. WM_CREATE can use the
        // general 0, since only -1 refuses there.
        return 1;
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const WChar*>(lParam);
        r->text = text != nullptr ? WString(text) : WString();
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Erases and clears the damage even though nothing else is drawn, so the window is not
        // asked to paint again. The context lives to the end of this case.
        auto dc = BeginPaint(window, paint);
        EndPaint(window, paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* dc = DcFromWParam(wParam);
        // Returning 0 tells BeginPaint that the background is still to be erased, which it reports
        // in fErase.
        if (dc == nullptr || r->background == nullptr || r->background->IsHollow())
            return 0;
        // Fills the whole client area, but the context from BeginPaint limits it to the damaged
        // part.
        dc->FillRect(ClientSize(*r), *r->background);
        return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // Edit fields and list boxes get a white background, the others light grey. The text
        // background is set to the brush's colour so that letters do not stand on patches.
        const bool white = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        const CBrush* brush = GetStockBrush(white ? WHITE_BRUSH : LTGRAY_BRUSH);
        if (CDC* dc = DcFromWParam(wParam)) {
            dc->SetTextColor(RGB(0, 0, 0));
            dc->SetBkColor(brush->Color());
        }
        return BrushToResult(brush);
    }
    case WM_CLOSE:
        // The record is gone after this, so r must not be used any more.
        Destroy(window);
        return 0;
    default:
        return 0;
    }
}

// ---- diagnostics ----

std::string CWindowManager::DescribeTree() const
{
    std::string out;
    auto describe = [&](auto&& self, HWND window, int depth) -> void {
        const Record* r = Find(window);
        if (r == nullptr)
            return;
        // Longer output is cut off by snprintf, never written past the end. Owner and text are
        // added separately, so a long class name cannot push them out.
        char line[256];
        // The star takes its width from depth * 2 and pads an empty string, so a window at depth 2
        // is indented by 4 spaces.
        std::snprintf(line, sizeof line, "%*s0x%08X class=\"%s\" id=%u visible=%d enabled=%d rect=%d,%d,%d,%d",
                      depth * 2, "", unsigned(window), WideToUtf8(r->className).c_str(), unsigned(r->id),
                      (r->style & WS_VISIBLE) ? 1 : 0, (r->style & WS_DISABLED) ? 0 : 1, int(r->rect.left),
                      int(r->rect.top), int(r->rect.right), int(r->rect.bottom));
        out += line;
        if (r->exStyle & WS_EX_TOPMOST)
            out += " topmost";
        if (r->owner != 0) {
            std::snprintf(line, sizeof line, " owner=0x%08X", unsigned(r->owner));
            out += line;
        }
        out += " text=\"" + WideToUtf8(r->text) + "\"\n";
        for (HWND child : r->children)
            self(self, child, depth + 1);
    };
    // Starts with the topmost window and lists each one's children below it, so the output shows
    // the z-order from top to bottom.
    for (HWND top : m_topLevel)
        describe(describe, top, 0);
    return out;
}

}  // namespace platform
