// The button's creation, state and press handling; its drawing is in CGdiButtonDraw.cpp.

#include "ui/controls/CGdiButton.h"

#include "core/CSystem.h"
#include "core/ContentIdTable.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/pages/CPageBase.h"
#include "ui/theme/CThemeLayouts.h"

#include <algorithm>

using namespace platform;

namespace {

// Draw flags of the value text.
constexpr std::uint32_t kDrawWordBreak = 0x10;
constexpr std::uint32_t kDrawSingleLine = 0x20;
constexpr std::uint32_t kDrawEndEllipsis = 0x8000;
// A folder number outside the table: BuildFolderPath leaves a name as it is (a full path).
constexpr int kFullPath = 0;

}  // namespace

// Serials start at 1 and count up, so a later button does not take over the number of a destroyed
// one. The system's button map and the image requests are keyed by it.
std::uint32_t CGdiButton::NextSerial()
{
    static std::uint32_t counter = 0;
    return ++counter;
}

// ThemeStyle() reads m_style inside the initialiser list. This works because m_style is declared
// before m_themeStyle in the class; keep that order.
CGdiButton::CGdiButton(std::uint32_t styleWord)
    : m_serial(NextSerial()), m_style(styleWord), m_themeStyle(&ThemeLayouts().ButtonStyle(ThemeStyle()))
{
    m_rect = RECT{0, 0, m_themeStyle->frameSize.cx, m_themeStyle->frameSize.cy};
    ApplyThemeDefaults();
}

CGdiButton::CGdiButton(std::uint32_t styleWord, const CThemeNode& node)
    : m_serial(NextSerial()), m_style(styleWord), m_themeStyle(&ThemeLayouts().ButtonStyle(ThemeStyle()))
{
    (void)node.GetRect(".Rect", m_rect);
    // The style's values go in first and the node's are read over them. The rectangle has to be
    // known before this call, since its height selects the looks.
    ApplyThemeDefaults();
    (void)m_background.Read(node.Child(".Image"), Folder::Theme);
    (void)m_height.State(ButtonState::Default).Read(node.Child(".Default"));
    (void)m_height.State(ButtonState::Pressed).Read(node.Child(".Pressed"));
    (void)m_height.State(ButtonState::Disabled).Read(node.Child(".Disabled"));
}

CGdiButton::CGdiButton(std::uint32_t styleWord, const CImageRef& strip)
    : m_serial(NextSerial()), m_style(styleWord), m_themeStyle(&ThemeLayouts().ButtonStyle(ThemeStyle()))
{
    m_rect = strip.rect;
    ApplyThemeDefaults();
    m_background.Overlay(strip);
}

// Lays the theme style's looks and strip into the button. Each constructor calls it after setting
// m_rect and before applying its own values, which would otherwise be overwritten.
void CGdiButton::ApplyThemeDefaults()
{
    m_height.Overlay(m_themeStyle->SelectByHeight(RectHeight(m_rect)));
    m_background.Overlay(m_themeStyle->image);
}

void CGdiButton::ReadStateTextStyles(const CThemeNode& node)
{
    static constexpr std::array<std::string_view, 3> kChildren{".Default.Text", ".Pressed.Text", ".Disabled.Text"};
    // The order of the names matches the look index: 0 Default, 1 Pressed, 2 Disabled. Each round
    // starts from a fresh style, so nothing read for one look carries over to the next, and the
    // look's earlier text style is replaced as a whole.
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        CTextStyle style;
        style.align = AlignDefault;
        (void)style.Read(node.Child(kChildren[i]));
        CButtonStateStyle& look = m_height.states[i];
        look.text = style;
        look.setBits |= CButtonStateStyle::kTextBit;
    }
    InvalidateIfVisible();
}

void CGdiButton::TakeRowImage(const ContentIdInfo& row)
{
    // A strip file that is already set, by the theme or by a constructor, wins over the row's
    // picture.
    if (m_background.HasFile() || row.image == nullptr) {
        return;
    }
    m_background.SetFile(BuildFolderPath(Folder::Theme) + WString(row.image));
    if (row.maskImage != nullptr) {
        m_background.SetMask(BuildFolderPath(Folder::Theme) + WString(row.maskImage));
    }
    m_background.cellCount = row.cellCount;
    m_background.setBits |= CImageRef::kCellCountBit;
    // The loaded strip belongs to the old reference; dropping it makes the next draw load the new
    // file.
    m_backgroundStrip.reset();
}

// Depends only on the sizes of the button and the symbol cell, so moving the button does not call
// for it, but a new symbol does. A 100 x 40 button with a 32 x 32 cell gives (34, 4); a cell
// larger than the button gives negative offsets and overhangs on both sides.
void CGdiButton::CentreSymbol()
{
    const RECT& cell = m_symbol.rect;
    m_symbolPos = POINT{(RectWidth(m_rect) - RectWidth(cell)) / 2, (RectHeight(m_rect) - RectHeight(cell)) / 2};
}

bool CGdiButton::SetSymbolImage(WStringView fileName, WStringView maskName, int cellCount)
{
    if (!m_symbol.LoadByName(kFullPath, fileName, maskName, std::max(cellCount, 1))) {
        return false;
    }
    m_symbolStrip.reset();
    CentreSymbol();
    // Both frame counts go back to -1, the value they have in a new button.
    m_backgroundFrameCount = -1;
    m_symbolFrameCount = -1;
    Invalidate();
    return true;
}

bool CGdiButton::SetSymbolFromContentId(int styleNumber, std::uint32_t contentId)
{
    const ContentIdInfo* row = FindContentId(contentId);
    if (row == nullptr) {
        return false;
    }
    // The style's strip supplies the settings that the row lacks. File and mask are then always
    // overwritten, with an empty name if the row has none, so that the style's own background
    // picture does not show up as the symbol.
    m_symbol = ThemeLayouts().ButtonStyle(styleNumber).image;
    m_symbolStrip.reset();
    const WString folder = BuildFolderPath(Folder::Theme);
    m_symbol.SetFile(row->image != nullptr ? folder + WString(row->image) : WString());
    m_symbol.SetMask(row->maskImage != nullptr ? folder + WString(row->maskImage) : WString());
    m_symbol.cellCount = row->cellCount;
    m_symbol.setBits |= CImageRef::kCellCountBit;
    CentreSymbol();
    m_backgroundFrameCount = -1;
    m_symbolFrameCount = -1;
    Invalidate();
    return true;
}

// Uses the button's own theme style. An identifier without a row leaves the present symbol in
// place, and the caller is not told.
void CGdiButton::SetSymbolFromContentId(std::uint32_t contentId)
{
    (void)SetSymbolFromContentId(ThemeStyle(), contentId);
}

void CGdiButton::SetSymbolImage(WStringView cachedName, int cellCount)
{
    (void)SetSymbolImage(cachedName, u"", cellCount);
}

CGdiButton::~CGdiButton()
{
    // Destroy the window while this class still handles its messages, so the button leaves the
    // button map and its timers go with it.
    if (GetSafeHwnd() != 0) {
        DestroyWindow(GetSafeHwnd());
    }
}

// ---- Creation ----

bool CGdiButton::CreateAt(CPageBase& owner, int x, int y, std::uint32_t contentId, std::uint32_t controlId)
{
    // Without a row, the strip, caption key and behaviour bits stay as they were.
    if (const ContentIdInfo* row = FindContentId(contentId)) {
        TakeRowImage(*row);
        m_captionKey = row->labelKey != nullptr ? WString(row->labelKey) : WString();
        if ((m_style & ButtonStyle::KeepBehaviour) == 0) {
            m_behaviour = row->buttonFlags;
        }
    }
    m_caretIndex = 0;
    // This id goes to the owner in each WM_COMMAND, and ContentId() returns it too. When a
    // separate control id is given, the content id itself is not kept.
    m_controlId = controlId != 0 ? controlId : contentId;
    // Moves the rectangle and keeps its size: an 80 x 30 button placed at (10, 20) becomes (10,
    // 20, 90, 50). The window is created from m_rect, so this comes first.
    m_rect = RECT{x, y, x + RectWidth(m_rect), y + RectHeight(m_rect)};
    return CreateWindowIn(owner);
}

// Unlike CreateAt, this replaces the behaviour bits whatever KeepBehaviour says, so a SetBehaviour
// made before it is lost. The caption key is left alone.
bool CGdiButton::CreateWithText(CPageBase& owner, std::uint32_t contentId, std::optional<WStringView> text,
                                std::uint32_t controlId)
{
    const ContentIdInfo* row = FindContentId(contentId);
    m_behaviour = row != nullptr ? row->buttonFlags : 0;
    if (text.has_value()) {
        m_valueText = WString(*text);
    }
    m_caretIndex = 0;
    m_controlId = controlId != 0 ? controlId : contentId;
    return CreateWindowIn(owner);
}

// The common last step of both creation calls. The owner needs its window by now, because the
// handle stored here is the parent and the target of every Notify. The options are turned into
// behaviour bits and draw flags here, which is why they must be set beforehand.
bool CGdiButton::CreateWindowIn(CPageBase& owner)
{
    m_owner = &owner;
    m_ownerWindow = owner.GetSafeHwnd();
    CentreSymbol();
    if (m_options.longPress) {
        m_behaviour |= ButtonBehaviour::LongPress;
    }
    ComputeDrawFlags();
    // The style word's Visible and Disabled bits take effect here. Once the window exists, Show
    // and Enable change the window and no longer the style word.
    DWORD style = WS_CHILD | BS_OWNERDRAW;
    if ((m_style & ButtonStyle::Visible) != 0) {
        style |= WS_VISIBLE;
    }
    if ((m_style & ButtonStyle::Disabled) != 0) {
        style |= WS_DISABLED;
    }
    // WM_CREATE arrives in WindowProc while Create is still running and registers the button with
    // the system, so the fields above have to be complete before this call.
    return Create(u"", style, m_rect, m_ownerWindow, m_controlId) && GetSafeHwnd() != 0;
}

// With default options the result is 0x20 | 0x8000 = 0x8020, one line cut off with an ellipsis.
// Multi-line with edit mode gives 0x10 alone: an edited text gets no ellipsis.
void CGdiButton::ComputeDrawFlags()
{
    m_drawFlags = m_options.multiLine ? kDrawWordBreak : kDrawSingleLine;
    if (!m_options.editMode) {
        m_drawFlags |= kDrawEndEllipsis;
    }
    if (m_options.fixedFontSize) {
        m_drawFlags |= AlignNoAdjust;
    }
}

// ---- Texts, looks and state ----

void CGdiButton::Invalidate()
{
    if (GetSafeHwnd() != 0) {
        InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
}

void CGdiButton::InvalidateIfVisible()
{
    // A hidden button is skipped, as it is painted anyway when it is shown. The last argument,
    // false, asks for no background erase, since the button draws its whole face itself.
    if (GetSafeHwnd() != 0 && IsWindowVisible(GetSafeHwnd())) {
        InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
}

void CGdiButton::SetText(WStringView text)
{
    // Command-state refreshes may set the same text again and again; an unchanged text causes no
    // repaint. The caret index is left as it is.
    if (text == m_valueText) {
        return;
    }
    m_valueText = WString(text);
    InvalidateIfVisible();
}

void CGdiButton::SetTextAndNumber(WStringView text, int caretIndex)
{
    if (text == m_valueText && caretIndex == m_caretIndex) {
        return;
    }
    m_valueText = WString(text);
    m_caretIndex = caretIndex;
    InvalidateIfVisible();
}

void CGdiButton::SetSuffix(WStringView suffix)
{
    if (suffix == m_suffix) {
        return;
    }
    m_suffix = WString(suffix);
    InvalidateIfVisible();
}

void CGdiButton::SetLabelKey(WStringView key) { PutLabel(key, false); }

void CGdiButton::SetLabelText(WStringView text) { PutLabel(text, true); }

void CGdiButton::PutLabel(WStringView label, bool isText)
{
    // The flag is compared along with the string, because the same characters read differently as
    // a key, which is looked up, and as text, which is shown as it stands.
    if (label == m_labelKey && isText == m_labelIsText) {
        return;
    }
    m_labelKey = WString(label);
    m_labelIsText = isText;
    Invalidate();
}

WString CGdiButton::CaptionText() const
{
    // An empty label falls back to the content identifier's caption even if it was set as plain
    // text, so the flag is not looked at here.
    if (m_labelKey.empty()) {
        return LookupText(m_captionKey);
    }
    return m_labelIsText ? m_labelKey : LookupText(m_labelKey);
}

namespace {

// The check look of SetCheck's 0, 1 and 2; nothing for other values.
std::optional<std::uint32_t> LookOfCheck(ButtonCheck check)
{
    // The results are state bits for drawing, 1 pressed and 4 disabled, and not the numbers 0, 1
    // and 2 of the enumeration.
    switch (check) {
    case ButtonCheck::Normal:
        return 0u;
    case ButtonCheck::On:
        return CGdiButton::kLookPressed;
    case ButtonCheck::DisabledLook:
        return CGdiButton::kLookDisabled;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Writes the same field that a press flips under ToggleCheck, so the later of the two decides the
// look.
void CGdiButton::SetCheck(ButtonCheck check)
{
    const std::optional<std::uint32_t> look = LookOfCheck(check);
    if (!look.has_value() || *look == m_checkLook) {
        return;
    }
    m_checkLook = *look;
    InvalidateIfVisible();
}

void CGdiButton::SetCheckAndImageOffset(ButtonCheck check, int cellOffset)
{
    // An unknown check value keeps the current look, but the cell offset is still applied.
    const std::uint32_t look = LookOfCheck(check).value_or(m_checkLook);
    if (look == m_checkLook && cellOffset == m_cellOffset) {
        return;
    }
    m_checkLook = look;
    m_cellOffset = cellOffset;
    InvalidateIfVisible();
}

void CGdiButton::SetProgress(int percent, int cellOffset)
{
    m_hasProgress = true;
    if (percent == m_progress && cellOffset == m_progressCellOffset) {
        return;
    }
    m_progressCellOffset = cellOffset;
    m_progress = std::clamp(percent, 0, 100);
    // The progress takes the place of the value text: 42 gives "42%". If formatting fails the text
    // becomes empty.
    m_valueText = Format(u"%d%%", m_progress).value_or(WString());
    InvalidateIfVisible();
}

void CGdiButton::Show(bool on)
{
    // Without a window only the style word changes, and CreateWindowIn picks the bit up later.
    if (GetSafeHwnd() != 0) {
        ShowWindow(GetSafeHwnd(), on ? SW_SHOW : SW_HIDE);
    } else if (on) {
        m_style |= ButtonStyle::Visible;
    } else {
        m_style &= ~ButtonStyle::Visible;
    }
}

bool CGdiButton::IsShown() const
{
    if (GetSafeHwnd() != 0) {
        // Reads the window's own visible bit. IsWindowVisible, used for repainting, also depends
        // on the parents, so a button on a hidden page still counts as shown here.
        return (GetWindowStyle(GetSafeHwnd()) & WS_VISIBLE) != 0;
    }
    return (m_style & ButtonStyle::Visible) != 0;
}

bool CGdiButton::IsEnabled() const
{
    if (GetSafeHwnd() != 0) {
        return IsWindowEnabled(GetSafeHwnd());
    }
    return (m_style & ButtonStyle::Disabled) == 0;
}

void CGdiButton::Move(int x, int y)
{
    m_rect = RECT{x, y, x + RectWidth(m_rect), y + RectHeight(m_rect)};
    if (GetSafeHwnd() != 0) {
        // SWP_NOSIZE makes the two zero sizes ignored; only the position changes.
        SetWindowPos(GetSafeHwnd(), 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- Press handling ----

bool CGdiButton::AcceptPress()
{
    CSystem* system = CSystem::Instance();
    // A button with the debounce off accepts each press without recording its time, so it does not
    // delay other buttons either.
    if (!m_options.debounce || system == nullptr) {
        return true;
    }
    // The time of the message, not of its handling, so a slow page does not stretch the measured
    // gap.
    const std::uint32_t now = GetMessageTime();
    const std::optional<std::uint32_t> last = system->LastAcceptedPress();
    if (last.has_value()) {
        // Across the wrap this is one short of the modular difference, as the panel measured it.
        const std::uint32_t elapsed = now >= *last ? now - *last : (0xFFFFFFFFu - *last) + now;
        // With a debounce time of 300 and the last accepted press at 1000, a press at 1200 is
        // swallowed and one at 1300 passes. A swallowed press does not move the recorded time, so
        // repeated tapping cannot keep the button blocked. Across the wrap, 0xFFFFFFF0 to 0x10
        // counts as 15 + 16 = 31.
        if (elapsed < system->SystemData().Record().debounceTime) {
            ++m_swallowed;
            return false;
        }
    }
    system->SetLastAcceptedPress(now);
    // An accepted press starts afresh: a swallowed press whose release went elsewhere leaves
    // nothing behind that would swallow this press's release.
    m_swallowed = 0;
    return true;
}

// Runs for accepted presses only, so a swallowed one neither flips the check look nor leaves a
// click pending. The flip touches just the pressed bit: 0 becomes 1, and the disabled look 4
// becomes 5.
void CGdiButton::OnPress()
{
    m_clickPending = true;
    m_pressTaken = false;
    if ((m_behaviour & ButtonBehaviour::ToggleCheck) != 0) {
        m_checkLook ^= kLookPressed;
    }
}

// Released is posted before Clicked, and also after a repeat or a long press. Clicked needs
// m_clickPending, which those two and ClickOnPress have cleared by then.
void CGdiButton::OnRelease()
{
    if ((m_behaviour & ButtonBehaviour::PressRelease) != 0) {
        Notify(ButtonCode::Released);
    }
    if (m_clickPending) {
        m_clickPending = false;
        Notify(ButtonCode::Clicked);
    }
}

void CGdiButton::OnTimer(UINT id)
{
    const HWND hwnd = GetSafeHwnd();
    const bool live = IsWindowEnabled(hwnd) && IsWindowVisible(hwnd);
    switch (id) {
    case ButtonTimer::Repeat:
        // The countdown starts at 10 with a tick every 50 ms: ten ticks bring it to 0 and the
        // eleventh clicks, 550 ms after the press. It then stays at 0, so each further tick
        // clicks.
        if (m_repeatCountdown > 0) {
            --m_repeatCountdown;
            return;
        }
        // Cleared before the live test, so a button disabled or hidden while held does not post
        // its Clicked code on release.
        m_clickPending = false;
        if (!live) {
            m_timers.Stop(ButtonTimer::Repeat);
            return;
        }
        m_pressTaken = true;
        // Each repeat posts both codes, Clicked and the platform's BN_CLICKED, so a page listening
        // for either one gets the repeats.
        Notify(ButtonCode::Clicked);
        Notify(BN_CLICKED);
        return;
    case ButtonTimer::LongPress:
        m_timers.DropOneShot(ButtonTimer::LongPress);
        m_clickPending = false;
        // Set even if the button is no longer live: the press counts as used up, and its release
        // stays without a click.
        m_pressTaken = true;
        if (live) {
            Notify(ButtonCode::LongPress);
        }
        return;
    case ButtonTimer::Animation:
        AdvanceAnimation();
        return;
    default:
        return;
    }
}

// Posted, not sent: the owner handles it after the current message is done, so it may destroy the
// button without pulling it away from under the running method. The handle in LPARAM may be gone
// by the time it is read.
void CGdiButton::Notify(UINT code) const
{
    PostMessage(m_ownerWindow, WM_COMMAND, MakeCommandWParam(m_controlId, code), LPARAM(GetSafeHwnd()));
}

LRESULT CGdiButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The timer list needs the window before a press can start a timer on it.
        m_timers.SetWindow(GetSafeHwnd());
        if (CSystem* system = CSystem::Instance()) {
            system->RegisterButton(m_serial, this);
        }
        return CButton::WindowProc(message, wParam, lParam);
    case WM_DESTROY:
        // Leaves the map and drops the queued image requests while the serial still names a live
        // object, so neither leads back to a destroyed button.
        if (CSystem* system = CSystem::Instance()) {
            system->UnregisterButton(m_serial);
            system->DropImageRequests(m_serial);
        }
        m_timers.Stop(ButtonTimer::Repeat);
        m_timers.Stop(ButtonTimer::LongPress);
        m_timers.Stop(ButtonTimer::Animation);
        // Only after the three stops, which still need the window.
        m_timers.SetWindow(0);
        return CButton::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A double tap is one more touch-down; the platform handles it first.
        const bool doubleTap = message == WM_LBUTTONDBLCLK;
        if (doubleTap) {
            CButton::WindowProc(message, wParam, lParam);
        }
        // A swallowed single tap returns before the platform sees it, so the button is neither
        // pushed nor captured. A double tap has already been through the platform's handling,
        // which the release has to undo.
        if (!AcceptPress()) {
            return 0;
        }
        OnPress();
        if (!doubleTap) {
            CButton::WindowProc(message, wParam, lParam);
        }
        if ((m_behaviour & ButtonBehaviour::PressRelease) != 0) {
            Notify(ButtonCode::Pressed);
        }
        // The first matching bit wins: ClickOnPress excludes Repeat, and Repeat excludes
        // LongPress, so behaviour 0x44 clicks at once and does not repeat. Clearing m_clickPending
        // prevents a second Clicked on release; the platform's own click still follows there.
        if ((m_behaviour & ButtonBehaviour::ClickOnPress) != 0) {
            m_clickPending = false;
            Notify(ButtonCode::Clicked);
        } else if ((m_behaviour & ButtonBehaviour::Repeat) != 0) {
            // Refilled at each press, since the last hold may have left it at 0 and the first
            // repeat would then come after a single tick.
            m_repeatCountdown = kRepeatCountdown;
            (void)m_timers.Start(ButtonTimer::Repeat, ButtonTimer::RepeatPeriod, WndTimerPeriodic);
        } else if ((m_behaviour & ButtonBehaviour::LongPress) != 0) {
            (void)m_timers.Start(ButtonTimer::LongPress, UINT(std::max(m_longPressDelay, 0)), WndTimerOneShot);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        // Every release ends a repeat or a long press first, also the release of a swallowed press.
        m_timers.Stop(ButtonTimer::Repeat);
        m_timers.Stop(ButtonTimer::LongPress);
        // Each swallowed press consumes one release, which posts neither Released nor Clicked.
        if (m_swallowed > 0) {
            --m_swallowed;
            // A swallowed double tap was captured by the platform's handling before the debounce:
            // it lets go without a click.
            if (GetCapture() == GetSafeHwnd()) {
                SetPushed(false);
                (void)ReleaseCapture();
            }
            return 0;
        }
        // Has to run before the platform's handling below, after which the button may no longer
        // exist.
        OnRelease();
        if (m_pressTaken) {
            // The repeat ticks have clicked, or the long press has fired: the release lets go
            // without the platform's click, so a held scroll button stops where the finger is
            // lifted and a long press is not followed by the short press's action.
            m_pressTaken = false;
            if (GetCapture() == GetSafeHwnd()) {
                SetPushed(false);
                (void)ReleaseCapture();
            }
            return 0;
        }
        // The platform's handling sends the click (code 0), and the page may destroy the button
        // while handling it: nothing is touched after.
        return CButton::WindowProc(message, wParam, lParam);
    case WM_TIMER:
        // Timer messages end here, unknown ids included; the base class does not see them.
        OnTimer(UINT(wParam));
        return 0;
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

// ---- ICommandButton ----

void CGdiButton::Enable(bool on)
{
    // As with Show, the window is the authority once it exists, and IsEnabled asks it. Before that
    // the Disabled bit holds the wish until CreateWindowIn turns it into WS_DISABLED.
    if (GetSafeHwnd() != 0) {
        EnableWindow(GetSafeHwnd(), on);
    } else if (on) {
        m_style &= ~ButtonStyle::Disabled;
    } else {
        m_style |= ButtonStyle::Disabled;
    }
}
