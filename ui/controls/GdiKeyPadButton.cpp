/*
 * Turns touches and key presses into edits of a text with a caret, under the parent's control.
 * Press finds the key and marks it, Release carries out its action, and the repeat timer runs the
 * two in turn. An edit goes through Ask, which lets the parent refuse or replace it, and a change
 * ends in NotifyChanged. Release saves text and caret before the action, and RestoreLast returns
 * to that state. The part to repaint is kept in m_redraw, which DrawItem reads.
 */
#include "ui/controls/GdiKeyPadButton.h"

#include "core/CSystem.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"
#include "ui/pages/CPageBase.h"
#include "ui/theme/CKeypadThemeLook.h"

#include <algorithm>
#include <array>

using namespace platform;

namespace {

bool Contains(const CKeypadKey& key, POINT point)
{
    // The right and bottom edges are outside, so neighbours that share an edge do not overlap:
    // with keys at 0 to 50 and 50 to 100, x = 50 belongs to the second.
    return point.x >= key.left && point.x < key.right && point.y >= key.top && point.y < key.bottom;
}

RECT RectOf(const CKeypadKey& key) { return RECT{key.left, key.top, key.right, key.bottom}; }

const CKeypadLayout& EmptyLayout()
{
    static const CKeypadLayout empty;
    return empty;
}

}  // namespace

GdiKeyPadButton::GdiKeyPadButton(int layout, int translationIndex)
    : m_layout(std::clamp(layout, 0, kKeypadLayoutCount - 1)), m_translationIndex(translationIndex)
{
}

GdiKeyPadButton::~GdiKeyPadButton()
{
    // Done while the members still exist, since WM_DESTROY stops the timer through m_timers.
    if (GetSafeHwnd() != 0) {
        DestroyWindow(GetSafeHwnd());
    }
}

bool GdiKeyPadButton::Create(CPageBase& parent, int left, int top, int right, int bottom, UINT id)
{
    m_parentPage = &parent;
    m_parent = parent.GetSafeHwnd();
    m_rect = RECT{left, top, right, bottom};
    m_redraw = RECT{0, 0, right - left, bottom - top};
    return CButton::Create(u"GdiKeyPadButton", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, m_rect, m_parent, id) &&
           GetSafeHwnd() != 0;
}

const CKeypadLayout& GdiKeyPadButton::Keys() const
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? system->Texts().KeypadLayout(m_layout) : EmptyLayout();
}

void GdiKeyPadButton::SetText(WStringView text)
{
    // A text given from outside is an accepted state.
    m_text = WString(text);
    // A caret at 5 moves to 3 when the new text has three characters; a caret within the text
    // stays.
    m_caret = std::min(m_caret, int(m_text.size()));
    m_savedText = m_text;
    m_savedCaret = m_caret;
    InvalidateAll();
}

void GdiKeyPadButton::SetCaret(int caret)
{
    m_caret = std::clamp(caret, 0, int(m_text.size()));
    m_savedCaret = m_caret;
}

void GdiKeyPadButton::RestoreLast()
{
    // The parent is not notified, so a refused edit does not start another validation.
    m_text = m_savedText;
    m_caret = std::clamp(m_savedCaret, 0, int(m_text.size()));
    InvalidateAll();
}

int GdiKeyPadButton::KeyAt(POINT point) const
{
    const CKeypadLayout& keys = Keys();
    for (int i = 0; i < keys.KeyCount(); ++i) {
        if (Contains(keys.Key(i), point)) {
            return i;
        }
    }
    return -1;
}

void GdiKeyPadButton::InvalidateAll()
{
    m_redraw = RECT{0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    if (GetSafeHwnd() != 0) {
        InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
}

// ---- Touch ----

void GdiKeyPadButton::Press(POINT point, bool repeat)
{
    // Cleared first so that after a miss, a disabled key or a modifier, the release has no key to
    // act on.
    m_touched = -1;
    const int index = KeyAt(point);
    if (index < 0) {
        return;
    }
    const CKeypadKey key = Keys().Key(index);
    if (key.IsDisabled(m_state)) {
        return;
    }
    const std::uint32_t bits = key.stateBits & kModifierBits;
    if (bits != 0) {
        m_pressed = -1;
        // Pressing the active modifier again turns it off. From state 0, a key with bit 0x02 sets
        // m_state and m_returnState to 0x02, so the modifier survives its own release. The next
        // ordinary key is still read with 0x02 but sets m_returnState to 0, so its release ends
        // the modifier; with 0x08 the state stays 0x08. A modifier that shares a bit with a
        // different active state gets m_returnState 0 and ends at its own release.
        if (m_state == bits) {
            m_state = 0;
            m_returnState = 0;
        } else {
            m_returnState = (bits & m_state) == 0 ? bits : 0;
            m_state = bits;
        }
        InvalidateAll();
    } else {
        m_pressed = index;
        m_touched = index;
        m_redraw = RectOf(key);
        // The one-key modifiers end with this key; the lock stays.
        m_returnState = m_state & kLockBit;
        if (GetSafeHwnd() != 0) {
            InvalidateRect(GetSafeHwnd(), &m_redraw, false);
        }
    }
    // A repeat step keeps the countdown and the timer running.
    if (!repeat && (key.flags & kRepeats) != 0) {
        m_repeatCountdown = kRepeatCountdown;
        (void)m_timers.Start(kKeypadRepeatTimer, kRepeatPeriod, WndTimerPeriodic);
    }
}

void GdiKeyPadButton::Release(POINT point, bool real)
{
    if (real) {
        m_timers.Stop(kKeypadRepeatTimer);
    }
    // Saved before the action, so that RestoreLast can undo this key's edit.
    m_savedCaret = m_caret;
    m_savedText = m_text;
    bool changed = false;
    if (m_touched >= 0) {
        const CKeypadKey key = Keys().Key(m_touched);
        // Lifting the finger outside the key cancels it, because the point must still be inside.
        if (Contains(key, point) && (key.flags & kActsOnRelease) != 0) {
            changed = (key.flags & KEY_FLAG_SPECIAL) != 0 ? ActFunction(key.plainCode) : ActCharacter(key);
        }
        // A new modifier state can change the labels of other keys too, so the whole pad is
        // repainted.
        if (m_state == m_returnState) {
            m_redraw = RectOf(key);
        } else {
            m_redraw = RECT{0, 0, RectWidth(m_rect), RectHeight(m_rect)};
        }
    }
    if (real) {
        // Set after the action, because ActCharacter picks the character by m_state.
        m_state = m_returnState;
        m_pressed = -1;
        m_touched = -1;  // a release acts once
    }
    if (GetSafeHwnd() != 0) {
        RECT client{};
        GetClientRect(GetSafeHwnd(), client);
        if (!PtInRect(client, point)) {
            InvalidateAll();
        } else {
            InvalidateRect(GetSafeHwnd(), &m_redraw, false);
        }
    }
    // The parent may close the dialog on the change: nothing is touched after.
    if (changed) {
        NotifyChanged();
    }
}

// ---- Actions ----

bool GdiKeyPadButton::Ask(int action, int position, WStringView text, bool& changed)
{
    m_notify.header.hwndFrom = GetSafeHwnd();
    m_notify.header.idFrom = UINT_PTR(GetDlgCtrlID(GetSafeHwnd()));
    m_notify.header.code = kKeypadNotifyCode;
    m_notify.action = action;
    m_notify.position = position;
    m_notify.text = WString(text);
    m_notify.caretAfter = m_caret;
    m_notify.textAfter = m_text;
    const LRESULT answer = SendMessage(m_parent, WM_NOTIFY, m_notify.header.idFrom, LPARAM(&m_notify));
    if ((m_notify.action & KeypadAction::TakeAfter) != 0) {
        m_text = m_notify.textAfter;
        m_caret = std::clamp(m_notify.caretAfter, 0, int(m_text.size()));
        changed = true;
    }
    // TakeAfter with a zero answer lets the ordinary edit run on top of the replaced text, so a
    // parent that supplies the complete result has to answer non-zero.
    return answer == 0;
}

bool GdiKeyPadButton::InsertAtCaret(WStringView text)
{
    bool changed = false;
    // On a refusal, changed tells whether the parent put in its own text, which still counts as a
    // change.
    if (text.empty() || !Ask(KeypadAction::Insert, m_caret, text, changed)) {
        return changed;
    }
    m_text.insert(std::size_t(m_caret), text);
    // With "12" and the caret at 1, inserting "5" gives "152" and the caret at 2.
    m_caret += int(text.size());
    bool ignored = false;
    (void)Ask(KeypadAction::Inserted, m_caret, text, ignored);
    return true;
}

bool GdiKeyPadButton::DeleteAt(int position)
{
    bool changed = false;
    // BackSpace at the start arrives as position -1 and ends here without asking the parent.
    if (position < 0 || position >= int(m_text.size()) || !Ask(KeypadAction::Delete, position, {}, changed)) {
        return changed;
    }
    m_text.erase(std::size_t(position), 1);
    // In "abc" with the caret at 2, BackSpace erases position 1 and the caret drops to 1, while
    // Delete erases position 2 and the caret stays.
    if (m_caret > position) {
        --m_caret;
    }
    return true;
}

bool GdiKeyPadButton::MoveCaretTo(int position)
{
    position = std::clamp(position, 0, int(m_text.size()));
    bool changed = false;
    if (position == m_caret || !Ask(KeypadAction::MoveCaret, position, {}, changed)) {
        return changed;
    }
    m_caret = position;
    return true;
}

bool GdiKeyPadButton::ActCharacter(const CKeypadKey& key)
{
    const WChar code = key.GetCode(m_state);
    CSystem* system = CSystem::Instance();
    if (code < 32 || system == nullptr) {
        return false;
    }
    CKeyTranslation& translation = system->Texts().KeyTranslation();
    if (translation.Feed(code) != 1) {
        return false;  // taken as an accent still to be composed
    }
    return InsertAtCaret(translation.PendingText());
}

bool GdiKeyPadButton::ActFunction(int code)
{
    if (CSystem* system = CSystem::Instance()) {
        // A pending accent is dropped, so it does not combine with a character typed after the
        // function key.
        system->Texts().KeyTranslation().ClearPending();
    }
    switch (code) {
    case KeypadFunction::BackSpace:
        return DeleteAt(m_caret - 1);
    case KeypadFunction::Tab:
        return InsertAtCaret(u"\t");
    case KeypadFunction::Return:
        return InsertAtCaret(u"\r");
    case KeypadFunction::Clear: {
        bool changed = false;
        if (!Ask(KeypadAction::ReplaceText, 0, m_resetText, changed)) {
            return changed;
        }
        m_text = m_resetText;
        m_caret = int(m_text.size());
        return true;
    }
    case KeypadFunction::End:
        return MoveCaretTo(int(m_text.size()));
    case KeypadFunction::Home:
        return MoveCaretTo(0);
    case KeypadFunction::Left:
        return m_caret > 0 && MoveCaretTo(m_caret - 1);
    case KeypadFunction::Right:
        return m_caret < int(m_text.size()) && MoveCaretTo(m_caret + 1);
    case KeypadFunction::Delete:
        return DeleteAt(m_caret);
    default:
        return false;
    }
}

void GdiKeyPadButton::NotifyChanged()
{
    // Done before the message, because the parent may close the dialog while handling it.
    InvalidateAll();
    SendMessage(m_parent, WM_COMMAND, MakeCommandWParam(UINT(GetDlgCtrlID(GetSafeHwnd())), kKeypadChanged),
                LPARAM(GetSafeHwnd()));
}

// ---- Messages ----

LRESULT GdiKeyPadButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        m_notify.header.hwndFrom = GetSafeHwnd();
        m_notify.header.idFrom = UINT_PTR(GetDlgCtrlID(GetSafeHwnd()));
        m_notify.header.code = kKeypadNotifyCode;
        m_timers.SetWindow(GetSafeHwnd());
        SetFocus(GetSafeHwnd());
        return CButton::WindowProc(message, wParam, lParam);
    case WM_DESTROY:
        m_timers.Stop(kKeypadRepeatTimer);
        m_timers.SetWindow(0);
        return CButton::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double tap is a second press.
        SetCapture(GetSafeHwnd());
        m_lastPoint = POINT{PointX(lParam), PointY(lParam)};
        Press(m_lastPoint, false);
        return 0;
    case WM_MOUSEMOVE:
        // Moves are ignored: a held key goes on repeating at the pressed point even when the
        // finger slides away.
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() == GetSafeHwnd()) {
            ReleaseCapture();
        }
        const POINT point{PointX(lParam), PointY(lParam)};
        Release(point, true);
        return 0;
    }
    case WM_TIMER:
        if (wParam != kKeypadRepeatTimer) {
            return 0;
        }
        // The countdown starts at 10: ten ticks bring it to 0 and the eleventh acts, 11 x 50 ms =
        // 550 ms after the press. It then stays 0, so later ticks act at once.
        if (m_repeatCountdown > 0) {
            --m_repeatCountdown;
            return 0;
        }
        // Keys act on release, so a repeat step is a release that keeps the timer and the
        // modifiers, followed by a press that arms the key again.
        Release(m_lastPoint, false);
        Press(m_lastPoint, true);
        return 0;
    case WM_KEYDOWN: {
        // The virtual-key codes of digits and letters equal the characters '0' to '9' and 'A' to
        // 'Z', so wParam can be fed as a character; letters arrive as capitals.
        const bool accepted = (wParam >= '0' && wParam <= '9') || (wParam >= 'A' && wParam <= 'Z');
        CSystem* system = CSystem::Instance();
        if (!accepted || system == nullptr) {
            return 0;
        }
        CKeyTranslation& translation = system->Texts().KeyTranslation();
        if (translation.Feed(WChar(wParam)) == 1 && InsertAtCaret(translation.PendingText())) {
            NotifyChanged();
        }
        return 0;
    }
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

void GdiKeyPadButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.hDC == nullptr) {
        return;
    }
    const RECT whole{0, 0, RectWidth(m_rect), RectHeight(m_rect)};
    const RECT area = IntersectRect(m_redraw, whole);
    // Reset to the whole pad, so that a repaint the system asks for, such as after the window was
    // covered, is complete.
    m_redraw = whole;
    if (IsRectEmpty(area)) {
        return;
    }
    CGdiSurface surface;
    if (m_parentPage == nullptr || !surface.Load(m_parentPage->GetBackgroundRef(u"", m_rect))) {
        if (!surface.Create(RectWidth(whole), RectHeight(whole))) {
            return;
        }
        if (m_parentPage != nullptr) {
            m_parentPage->DrawBackground(*surface.DC(), whole);
        }
    }
    CDC& dc = *surface.DC();
    const CKeypadLayout& keys = Keys();
    const auto* look = dynamic_cast<const CKeypadThemeLook*>(keys.Look());
    std::array<CGdiSurface, 3> images;
    if (look != nullptr) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            (void)images[i].Load(look->backgrounds[i].GetFileName());
        }
    }
    // The default image draws the whole pad in one step; pressed and disabled keys are then
    // patched over it from the same place in their own images.
    images[std::size_t(ButtonState::Default)].BlitTo(&dc, 0, 0, SRCCOPY);
    for (int i = 0; i < keys.KeyCount(); ++i) {
        const CKeypadKey key = keys.Key(i);
        const RECT rect = RectOf(key);
        if (IsRectEmpty(IntersectRect(rect, area))) {
            continue;
        }
        ButtonState state = ButtonState::Default;
        // Disabled wins over pressed, and a modifier key looks pressed as long as one of its bits
        // is active.
        if (key.IsDisabled(m_state)) {
            state = ButtonState::Disabled;
        } else if (i == m_pressed || (key.stateBits & kModifierBits & m_state) != 0) {
            state = ButtonState::Pressed;
        }
        if (state != ButtonState::Default) {
            images[std::size_t(state)].BlitPart(&dc, rect, rect.left, rect.top, SRCCOPY);
        }
        const WChar code = key.GetCode(m_state);
        if (look != nullptr && code >= 32) {
            const CTextStyle& style = look->KeyText(state);
            CGdiTextContext context(dc, style.font.logFont, style.color);
            RECT label = rect;
            DrawTextFitted(context, WStringView(&code, 1), label, style.align | DT_SINGLELINE | DT_NOPREFIX, 0);
        }
    }
    surface.BlitPart(item.hDC, area, area.left, area.top, SRCCOPY);
}
