#pragma once

// The on-screen keypad: an owner-drawn window that shows the keys of one of the language's six
// keypad layouts, tracks the finger, applies the modifier keys, repeats keys that repeat, and
// edits a text with a caret. Before every change it asks its parent (WM_NOTIFY with a
// KeypadNotify, code kKeypadNotifyCode): a non-zero answer refuses the change, and a parent that
// sets KeypadAction::TakeAfter in the action has the control take the block's "after" text and
// caret instead (whatever its answer). After every change it sends WM_COMMAND with code
// kKeypadChanged to its parent.
//
// A held repeating key acts 550 ms after the press, then every 50 ms, and once more on release.
//
// User-interface thread only.

#include "core/texts/CKeypadLayout.h"
#include "foundation/runtime/CWndTimerList.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "platform/ui/CButton.h"
#include "platform/ui/WindowStructs.h"

#include <cstdint>

class CPageBase;

// The actions the keypad asks its parent about.
namespace KeypadAction {
inline constexpr int MoveCaret = 1;
inline constexpr int ReplaceText = 3;
inline constexpr int Delete = 4;
inline constexpr int Insert = 8;
inline constexpr int Inserted = 16;       // information: an insertion has happened
inline constexpr int TakeAfter = 0x1000;  // set by the parent: take the block's "after" values
}  // namespace KeypadAction

// Function codes of function keys.
namespace KeypadFunction {
inline constexpr int BackSpace = 8;
inline constexpr int Tab = 9;
inline constexpr int Clear = 12;
inline constexpr int Return = 13;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Right = 39;
inline constexpr int Delete = 46;
}  // namespace KeypadFunction

inline constexpr int kKeypadNotifyCode = -200;
inline constexpr UINT kKeypadChanged = 0x300;
inline constexpr UINT kKeypadRepeatTimer = 107;

// The block the keypad sends with WM_NOTIFY before a change.
struct KeypadNotify {
    NMHDR header;
    int action = 0;
    int position = 0;
    WString text;        // the text argument (inserted or replacing)
    int caretAfter = 0;  // the caret and the text now; the parent may rewrite them (TakeAfter)
    WString textAfter;
};

class GdiKeyPadButton : public platform::CButton {
public:
    static constexpr int kRepeatCountdown = 10;
    static constexpr UINT kRepeatPeriod = 50;
    // Modifier bits of a key; a key with any of them is a modifier key.
    static constexpr std::uint32_t kModifierBits = 0x0E;
    // The modifier that lasts beyond one key.
    static constexpr std::uint32_t kLockBit = 0x08;
    static constexpr std::uint32_t kActsOnRelease = 0x01;
    static constexpr std::uint32_t kRepeats = 0x20;

    // `layout` 0 to 5; `translationIndex` names the composition table (the language has one).
    GdiKeyPadButton(int layout, int translationIndex);
    ~GdiKeyPadButton() override;

    // Creates the window in `parent` at the rectangle. false when no window was made.
    [[nodiscard]] bool Create(CPageBase& parent, int left, int top, int right, int bottom, UINT id);

    void SetResetText(WStringView text) { m_resetText = WString(text); }
    void SetText(WStringView text);
    // Clamped to 0..length.
    void SetCaret(int caret);
    const WString& Text() const { return m_text; }
    int Caret() const { return m_caret; }
    // Caret and text go back to the last accepted state (saved at each release).
    void RestoreLast();

    int Layout() const { return m_layout; }
    std::uint32_t ModifierState() const { return m_state; }
    int PressedKey() const { return m_pressed; }
    const RECT& RedrawRect() const { return m_redraw; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    const CKeypadLayout& Keys() const;
    // The first key under the point, or -1.
    int KeyAt(POINT point) const;
    void Press(POINT point, bool repeat);
    void Release(POINT point, bool real);
    // Acts for the key; true when the text or the caret changed.
    bool ActCharacter(const CKeypadKey& key);
    bool ActFunction(int code);
    bool InsertAtCaret(WStringView text);
    bool DeleteAt(int position);
    bool MoveCaretTo(int position);
    // Asks the parent; true when the action is allowed. `changed` is set when the parent had the
    // control take its "after" values.
    bool Ask(int action, int position, WStringView text, bool& changed);
    void NotifyChanged();
    void InvalidateAll();

    int m_caret = 0;
    WString m_text;
    WString m_resetText;
    KeypadNotify m_notify;
    int m_layout;
    int m_translationIndex;
    std::uint32_t m_state = 0;
    int m_pressed = -1;
    std::uint32_t m_returnState = 0;
    int m_touched = -1;
    int m_repeatCountdown = kRepeatCountdown;
    POINT m_lastPoint{};
    RECT m_redraw{};
    RECT m_rect{};
    int m_savedCaret = 0;
    WString m_savedText;
    CWndTimerList m_timers;
    CPageBase* m_parentPage = nullptr;  // borrowed: the dialog the keypad lives in
    HWND m_parent = 0;
};
