#pragma once

// The one push button of the panel: an owner-drawn platform button that paints itself from the
// theme and tells the page that owns it what happened by posting WM_COMMAND with its own codes
// (ButtonCode), besides the platform button's own click (code 0, sent on a release over it).
//
// Press handling:
// - one debounce for all buttons: a press within the system record's debounce time ("DT") of
//   the last accepted press of any button is swallowed, and so is its release;
// - behaviour bits (ButtonBehaviour) choose press and release codes, auto-repeat (timer 103,
//   the first repeat 550 ms after the press, then every 50 ms), the long press (timer 104), click
//   on press, check looks and the animated background (timer 105);
// - the click (22) goes out on the release of an accepted press that no repeat or long press
//   consumed, wherever the touch is lifted; after a repeat or a long press the release lets go
//   without the platform's click (code 0) as well.
//
// While its window exists the button is in the system's button map under its serial, so the
// command-state refresh reaches it through ICommandButton. Setters on a button without a window
// only store their values; showing and enabling then go into the style word.
//
// User-interface thread only.

#include "core/ICommandButton.h"
#include "foundation/runtime/CWndTimerList.h"
#include "platform/ui/CButton.h"
#include "ui/pages/ButtonCodes.h"
#include "ui/theme/ButtonStyles.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CTextStyle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CGdiImageStrip;
class CPageBase;
class CThemeNode;
struct ContentIdInfo;

// The style word given at construction.
namespace ButtonStyle {
inline constexpr std::uint32_t ThemeStyleMask = 0xFF;  // theme button style 0 to 14
inline constexpr std::uint32_t Visible = 0x100;
inline constexpr std::uint32_t Disabled = 0x200;
inline constexpr std::uint32_t KeepBehaviour = 0x10000;  // CreateAt keeps the behaviour bits
}  // namespace ButtonStyle

// Behaviour bits (the content-identifier table's button flags).
namespace ButtonBehaviour {
inline constexpr std::uint32_t PressRelease = 0x01;  // codes 20 and 21
inline constexpr std::uint32_t Repeat = 0x04;
inline constexpr std::uint32_t CheckLook = 0x08;    // the check look replaces the pressed state
inline constexpr std::uint32_t ToggleCheck = 0x10;  // each press toggles the check look's pressed bit
inline constexpr std::uint32_t PressedAndCheck = 0x20;
inline constexpr std::uint32_t ClickOnPress = 0x40;
inline constexpr std::uint32_t LongPress = 0x80;
inline constexpr std::uint32_t Animated = 0x100;
}  // namespace ButtonBehaviour

// The button's window timers.
namespace ButtonTimer {
inline constexpr UINT Repeat = 103;
inline constexpr UINT LongPress = 104;
inline constexpr UINT Animation = 105;
inline constexpr UINT RepeatPeriod = 50;
inline constexpr UINT AnimationPeriod = 200;
}  // namespace ButtonTimer

// The owner's options, set after construction and before the window is created.
struct ButtonOptions {
    bool longPress = false;  // adds ButtonBehaviour::LongPress at creation
    bool verticalProgress = false;
    bool multiLine = false;  // the value text wraps
    bool editMode = false;   // the value text shows a caret
    bool password = false;   // the value text shows "*" for every character
    bool fixedFontSize = false;
    bool symbolFollowsState = false;
    bool ownerPaintsBackground = false;
    bool animatedSymbol = false;
    bool textsWhenDisabled = true;
    bool debounce = true;
};

class CGdiButton : public platform::CButton, public ICommandButton {
public:
    // The check looks of SetCheck (0, 1, 2) as stored.
    static constexpr std::uint32_t kLookPressed = 1;
    static constexpr std::uint32_t kLookDisabled = 4;
    static constexpr int kDefaultLongPressDelay = 2500;
    static constexpr int kRepeatCountdown = 10;
    static constexpr int kCaretWidth = 2;
    static constexpr int kCaretTop = 5;  // the caret is the button's height less this above and below

    // The rectangle is (0, 0) and the style's frame size.
    explicit CGdiButton(std::uint32_t styleWord);
    // The rectangle is the node's ".Rect"; its ".Image", ".Default", ".Pressed" and ".Disabled"
    // are laid over the style's strip and looks, key by key.
    CGdiButton(std::uint32_t styleWord, const CThemeNode& node);
    // The rectangle is the strip's; the strip's set fields are laid over the style's strip.
    CGdiButton(std::uint32_t styleWord, const CImageRef& strip);
    ~CGdiButton() override;

    // ---- Creation ----

    // Takes caption, background strip and (unless KeepBehaviour) behaviour bits from the content
    // identifier's row when it has one, moves the button to (x, y) and creates its window in the
    // owner; the control id is `controlId`, or the content id when 0. false when no window was
    // made.
    [[nodiscard]] bool CreateAt(CPageBase& owner, int x, int y, std::uint32_t contentId, std::uint32_t controlId = 0);
    // Keeps the constructed rectangle and takes nothing but the behaviour bits from the row
    // (0 without one); `text` becomes the value text when given.
    [[nodiscard]] bool CreateWithText(CPageBase& owner, std::uint32_t contentId, std::optional<WStringView> text,
                                      std::uint32_t controlId = 0);

    ButtonOptions& Options() { return m_options; }
    const ButtonOptions& Options() const { return m_options; }
    void SetLongPressDelay(int ms) { m_longPressDelay = ms; }
    // The text that names the part of the owner's background the button lies on (the sub-page of
    // a configuration page).
    void SetBackgroundGroup(WStringView group) { m_backgroundGroup = WString(group); }
    const WString& BackgroundGroup() const { return m_backgroundGroup; }

    // ---- Texts, looks and state ----

    void SetText(WStringView text);
    void SetTextAndNumber(WStringView text, int caretIndex);
    const WString& GetText() const { return m_valueText; }
    // A text always shown behind the value text (a keypad's unit); the caret stays before it.
    void SetSuffix(WStringView suffix);
    // A language key (or plain text) that replaces the content identifier's caption; empty
    // restores it.
    void SetLabelKey(WStringView key);
    const WString& LabelKey() const { return m_labelKey; }
    const WString& CaptionKey() const { return m_captionKey; }
    // The caption shown: the label key, else the content identifier's, looked up unchanged.
    WString CaptionText() const;

    // Normal, On and DisabledLook give the check looks 0, 1 and 4; other values leave it.
    void SetCheck(ButtonCheck check) override;
    void SetCheckAndImageOffset(ButtonCheck check, int cellOffset) override;
    std::uint32_t CheckLook() const { return m_checkLook; }
    int CellOffset() const { return m_cellOffset; }
    // Percent clamped to 0..100, shown as "n%"; the cell offset selects the filled cell.
    void SetProgress(int percent, int cellOffset);
    int Progress() const { return m_progress; }

    void Show(bool on);
    bool IsShown() const;
    bool IsEnabled() const;
    void Move(int x, int y);

    std::uint32_t GetContentId() const { return m_controlId; }
    std::uint32_t Behaviour() const { return m_behaviour; }
    void SetBehaviour(std::uint32_t behaviour) { m_behaviour = behaviour; }
    std::uint32_t StyleWord() const { return m_style; }
    int ThemeStyle() const { return int(m_style & ButtonStyle::ThemeStyleMask); }
    std::uint32_t Serial() const { return m_serial; }
    const RECT& Rect() const { return m_rect; }
    int CaretIndex() const { return m_caretIndex; }
    int FirstVisible() const { return m_firstVisible; }
    std::uint32_t DrawFlags() const { return m_drawFlags; }
    int SwallowedPresses() const { return m_swallowed; }

    // Picture buttons: the screen that queues an image request marks the button as waiting.
    void SetImageWaiting(bool waiting) { m_imageWaiting = waiting; }
    bool IsImageWaiting() const { return m_imageWaiting; }
    // Own value-text styles of the three looks (endorser texts): the node's ".Default.Text",
    // ".Pressed.Text" and ".Disabled.Text", each read over the alignment left and vcenter.
    void ReadStateTextStyles(const CThemeNode& node);
    // The frame flag of endorser-text buttons; kept for the screens, it changes no drawing.
    void SetFrame(bool frame) { m_frame = frame; }
    bool HasFrame() const { return m_frame; }

    // Symbol strips: by image name (full paths; an empty mask name takes the image's mask),
    // false when the image cannot be read; or from a content identifier's row, over the given
    // button style's strip settings, false when the id has no row.
    bool SetSymbolImage(WStringView fileName, WStringView maskName, int cellCount);
    bool SetSymbolFromContentId(int styleNumber, std::uint32_t contentId);
    const CImageRef& BackgroundStrip() const { return m_background; }
    CImageRef& BackgroundStrip() { return m_background; }
    const CImageRef& SymbolStrip() const { return m_symbol; }
    const CButtonHeightStyle& HeightStyle() const { return m_height; }
    CButtonHeightStyle& HeightStyle() { return m_height; }
    POINT SymbolPosition() const { return m_symbolPos; }

    // ---- Drawing ----

    // Draws now onto `dc` at the button's rectangle when the window exists and is visible, and
    // validates the window so that no repaint follows (pages refreshing under the paint hold).
    void Paint(platform::CDC& dc);
    // The look index (0 Default, 1 Pressed, 2 Disabled) of requested state bits (1 pressed,
    // 4 disabled) after the check look.
    int LookIndex(std::uint32_t state) const;
    // What the last draw chose: the look index and the background cell.
    int DrawnLook() const { return m_drawnLook; }
    int DrawnCell() const { return m_drawnCell; }
    // Edit mode: where the last draw placed the caret, and its height (none below 1).
    POINT CaretPosition() const { return m_caretPos; }
    int CaretHeight() const { return std::max(int(m_rect.bottom - m_rect.top) - 2 * kCaretTop, 0); }
    int BackgroundFrame() const { return m_backgroundFrame; }

    // ---- ICommandButton ----

    std::uint32_t ContentId() const override { return m_controlId; }
    // The platform's enable when the window exists, else the style word's bit.
    void Enable(bool on) override;
    void Show(ButtonShow command) override { Show(command != ButtonShow::Hide); }
    // The command state's label (a profile's or function's display text): shown as it stands,
    // never looked up as a key; empty restores the content identifier's caption.
    void SetLabelText(WStringView text) override;
    void SetValueText(WStringView text) override { SetText(text); }
    void ClearImageWaiting() override { m_imageWaiting = false; }
    void SetSymbolFromContentId(std::uint32_t contentId) override;
    void SetSymbolImage(WStringView cachedName, int cellCount) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    static std::uint32_t NextSerial();

    void ApplyThemeDefaults();
    void TakeRowImage(const ContentIdInfo& row);
    void CentreSymbol();
    void StartAnimation();
    void AdvanceAnimation();
    // The shared body of Paint and DrawItem; `state` bits 1 pressed, 4 disabled.
    void Draw(platform::CDC& target, int x, int y, std::uint32_t state);
    // A strip loaded on first use and kept (reset when its reference changes).
    static CGdiImageStrip& LoadedStrip(std::unique_ptr<CGdiImageStrip>& strip, const CImageRef& image);
    void DrawBackgroundCell(platform::CDC& dc, int cell);
    void DrawTexts(platform::CDC& dc, int look);
    void DrawValueText(platform::CDC& dc, const CTextStyle& style);
    void PlaceCaret();
    bool CreateWindowIn(CPageBase& owner);
    void ComputeDrawFlags();
    void Invalidate();
    void PutLabel(WStringView label, bool isText);
    void InvalidateIfVisible();
    // The debounce of a touch-down; false when the press is swallowed.
    bool AcceptPress();
    void OnPress();
    void OnRelease();
    void OnTimer(UINT id);
    void Notify(UINT code) const;

    std::uint32_t m_serial;
    std::uint32_t m_style;
    int m_cellOffset = 0;
    int m_symbolCell = 0;
    int m_longPressDelay = kDefaultLongPressDelay;
    ButtonOptions m_options;
    WString m_backgroundGroup;
    CImageRef m_background;
    CImageRef m_symbol;
    CButtonHeightStyle m_height;
    const CButtonStyle* m_themeStyle;  // the theme's record, read when drawing
    CPageBase* m_owner = nullptr;      // borrowed: the page the window lives in
    HWND m_ownerWindow = 0;
    int m_repeatCountdown = kRepeatCountdown;
    int m_caretIndex = 0;
    int m_firstVisible = 0;
    int m_backgroundFrameCount = -1;
    int m_backgroundFrame = 0;
    int m_symbolFrameCount = -1;
    int m_symbolFrame = 0;
    int m_progress = 0;
    int m_progressCellOffset = 0;
    int m_swallowed = 0;
    bool m_clickPending = false;
    bool m_pressTaken = false;  // a repeat tick or the long press took the current press
    std::uint32_t m_controlId = 0;
    std::uint32_t m_behaviour = 0;
    std::uint32_t m_checkLook = 0;
    std::uint32_t m_drawFlags = 0;
    RECT m_rect{};
    POINT m_symbolPos{};
    WString m_captionKey;
    WString m_valueText;
    WString m_labelKey;
    bool m_labelIsText = false;  // m_labelKey is shown as it stands
    WString m_suffix;
    std::unique_ptr<CGdiImageStrip> m_backgroundStrip;
    std::unique_ptr<CGdiImageStrip> m_symbolStrip;
    bool m_hasProgress = false;
    POINT m_caretPos{};
    int m_drawnLook = -1;
    int m_drawnCell = -1;
    bool m_imageWaiting = false;
    bool m_frame = false;
    CWndTimerList m_timers;
};
