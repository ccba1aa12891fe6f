// The button's drawing: the platform's draw requests, Paint under the paint hold, the animation
// frames and the look chosen from the behaviour bits and the check look.

#include "ui/controls/CGdiButton.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"
#include "ui/pages/CPageBase.h"

#include <algorithm>

using namespace platform;

namespace {

// Composes a button off screen and copies the finished picture to the target in one step. DrawItem
// and Paint both reduce the window's condition to the two state bits below and hand them to Draw,
// the first at the origin of the item's context, the second at the button's place on the page.
// Draw layers background cell, symbol cell and texts, and keeps the look and cell it used in
// members. The first drawing also sets up the animation; from then on AdvanceAnimation moves the
// frames and invalidates the button, which leads back to drawing.
constexpr std::uint32_t kStatePressed = 1;
constexpr std::uint32_t kStateDisabled = 4;

}  // namespace

// Disabled wins over pressed: under PressedAndCheck, state 1 with a check look of 4 merges to 5
// and gives the disabled look.
int CGdiButton::LookIndex(std::uint32_t state) const
{
    // Here the check look replaces the window's state, so a pressed or disabled window shows as
    // such only if m_checkLook carries that bit.
    if ((m_behaviour & (ButtonBehaviour::CheckLook | ButtonBehaviour::ToggleCheck)) != 0) {
        state = m_checkLook;
    }
    if ((m_behaviour & ButtonBehaviour::PressedAndCheck) != 0) {
        state |= m_checkLook;
    }
    if ((state & kStateDisabled) != 0) {
        return int(ButtonState::Disabled);
    }
    return (state & kStatePressed) != 0 ? int(ButtonState::Pressed) : int(ButtonState::Default);
}

void CGdiButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    // Requests that report only a focus change are ignored, because no look depends on the focus.
    if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0 || item.hDC == nullptr) {
        return;
    }
    // A page refreshing many buttons holds the platform's requests and paints them itself.
    if (const CSystem* system = CSystem::Instance(); system != nullptr && system->PaintHoldCount() > 0) {
        return;
    }
    std::uint32_t state = 0;
    if ((item.itemState & ODS_DISABLED) != 0) {
        state |= kStateDisabled;
    }
    if ((item.itemState & ODS_SELECTED) != 0) {
        state |= kStatePressed;
    }
    Draw(*item.hDC, 0, 0, state);
}

// Does not ask for the hold count, so a page can paint its buttons here while DrawItem turns the
// platform's requests away.
void CGdiButton::Paint(CDC& dc)
{
    const HWND hwnd = GetSafeHwnd();
    if (hwnd == 0 || !IsWindowVisible(hwnd)) {
        return;
    }
    const std::uint32_t state = !IsWindowEnabled(hwnd) ? kStateDisabled : (IsPushed() ? kStatePressed : 0);
    Draw(dc, m_rect.left, m_rect.top, state);
    // What was drawn here needs no repaint of its own; the rest of a pending repaint stays. A page
    // painting a part of itself (the area a hidden neighbour left, or all but what a box covers)
    // clips its buttons, and only the parts inside that clip were drawn.
    const POINT origin = dc.Origin();
    for (const RECT& clip : dc.ClipRegion().Rects()) {
        // Clip rectangles are taken back by the context's origin to page coordinates, cut to the
        // button, then moved to the window's own coordinates. With origin (10,20), clip
        // (60,70)-(110,90) and button (40,40)-(80,80), the drawn part is (50,50)-(80,70) and the
        // validated part (10,10)-(40,30).
        const RECT drawn = IntersectRect(OffsetRect(clip, -origin.x, -origin.y), m_rect);
        if (!IsRectEmpty(drawn)) {
            const RECT own = OffsetRect(drawn, -m_rect.left, -m_rect.top);
            ValidateRect(hwnd, &own);
        }
    }
}

void CGdiButton::StartAnimation()
{
    // A count of -1 means not yet determined. Draw calls this each time, so without the early
    // return every drawing would set the frames back to 0.
    if (m_backgroundFrameCount != -1 && m_symbolFrameCount != -1) {
        return;
    }
    m_backgroundFrameCount = (m_behaviour & ButtonBehaviour::Animated) != 0 ? m_background.cellCount : 0;
    m_symbolFrameCount = m_options.animatedSymbol ? m_symbol.cellCount : 0;
    m_backgroundFrame = 0;
    m_symbolFrame = 0;
    // Three cells are a single group with no next frame, so the timer runs only for longer strips.
    if (m_backgroundFrameCount > 3 || m_symbolFrameCount > 3) {
        (void)m_timers.Start(ButtonTimer::Animation, ButtonTimer::AnimationPeriod, WndTimerPeriodic);
    } else {
        m_timers.Stop(ButtonTimer::Animation);
    }
}

void CGdiButton::AdvanceAnimation()
{
    // An animated strip holds groups of three cells: normal, pressed, disabled.
    if (m_backgroundFrameCount > 0) {
        // Steps a whole group so that the look added in Draw still fits: nine cells give 0, 3, 6
        // and then 0 again.
        m_backgroundFrame = (m_backgroundFrame + 3) % m_backgroundFrameCount;
    }
    if (m_symbolFrameCount > 0) {
        m_symbolFrame = (m_symbolFrame + 3) % m_symbolFrameCount;
    }
    Invalidate();
}

CGdiImageStrip& CGdiButton::LoadedStrip(std::unique_ptr<CGdiImageStrip>& strip, const CImageRef& image)
{
    // The strip is kept whatever Load returns, so loading is tried once, and a changed image shows
    // only after the pointer has been reset.
    if (strip == nullptr) {
        strip = std::make_unique<CGdiImageStrip>();
        (void)strip->Load(image);
    }
    return *strip;
}

void CGdiButton::DrawBackgroundCell(CDC& dc, int cell)
{
    CGdiImageStrip& strip = LoadedStrip(m_backgroundStrip, m_background);
    const POINT at = m_themeStyle->iconTopLeft;
    if (!m_hasProgress || m_progress == 0) {
        strip.DrawCell(&dc, cell, at.x, at.y, kStripMasked);
        return;
    }
    // The filled variant of the same look and frame lies a fixed number of cells further on.
    const int filled = cell + m_progressCellOffset;
    if (m_progress >= 100) {
        strip.DrawCell(&dc, filled, at.x, at.y, kStripMasked);
        return;
    }
    const int width = strip.CellWidth();
    const int height = strip.Height();
    if (m_options.verticalProgress) {
        // Filled from the bottom.
        const int fill = height * m_progress / 99;
        // Dividing by 99 makes 99 percent fill the whole height. For a height of 50 and a progress
        // of 33 the fill is 16 rows: the plain cell covers rows 0 to 34, the filled one rows 34 to
        // 50. The two parts meet without overlapping, which matters for masked cells.
        strip.DrawCellClipped(&dc, cell, RECT{0, 0, width, height - fill}, at.x, at.y, kStripMasked);
        strip.DrawCellClipped(&dc, filled, RECT{0, height - fill, width, height}, at.x, at.y + height - fill,
                              kStripMasked);
    } else {
        // For a width of 198 and a progress of 50 the fill is 100 columns, and the plain cell
        // continues from column 100.
        const int fill = width * m_progress / 99;
        strip.DrawCellClipped(&dc, filled, RECT{0, 0, fill, height}, at.x, at.y, kStripMasked);
        strip.DrawCellClipped(&dc, cell, RECT{fill, 0, width, height}, at.x + fill, at.y, kStripMasked);
    }
}

void CGdiButton::DrawTexts(CDC& dc, int look)
{
    if (look == int(ButtonState::Disabled) && !m_options.textsWhenDisabled) {
        return;
    }
    const CButtonStateStyle& state = m_height.states[std::size_t(look)];
    const WString caption = CaptionText();
    if (!caption.empty() && (state.feedText.setBits & CTextStyle::kRectBit) != 0) {
        CGdiTextContext context(dc, state.feedText.font.logFont, state.feedText.color);
        RECT rect = state.feedText.rect;
        DrawTextFitted(context, caption, rect, state.feedText.align | DT_WORDBREAK, 0);
    }
    // Edit mode goes on even with no text at all, because DrawValueText also works out the caret
    // position.
    if (!m_valueText.empty() || !m_suffix.empty() || m_options.editMode) {
        DrawValueText(dc, state.text);
    }
}

void CGdiButton::DrawValueText(CDC& dc, const CTextStyle& style)
{
    CGdiTextContext context(dc, style.font.logFont, style.color);
    // The area is relative to the button's top-left corner, which is the origin of the surface
    // being drawn on.
    RECT area = style.GetTextArea(RECT{0, 0, RectWidth(m_rect), RectHeight(m_rect)});
    if (m_options.multiLine) {
        DrawTextFitted(context, m_valueText + m_suffix, area, m_drawFlags | style.align, 0);
        return;
    }
    WString shown = FlattenText(m_valueText);
    if (m_options.password) {
        // One star for each character unit keeps the length, so caret and scroll indexes stay
        // valid for the masked text.
        shown.assign(shown.size(), u'*');
    }
    // Measured before the suffix is added, so neither the caret nor the scroll position can move
    // into the suffix.
    const int length = int(shown.size());
    shown += FlattenText(m_suffix);
    if (!m_options.editMode) {
        DrawTextFitted(context, shown, area, m_drawFlags | style.align, 0);
        return;
    }
    // Scrolled and placed by the text as shown, so a masked entry gives no width away.
    m_caretIndex = std::clamp(m_caretIndex, 0, length);
    m_firstVisible = std::clamp(m_firstVisible, 0, length);
    const int suffix = int(shown.size()) - length;
    int visible = 0;
    const int caretX =
        ScrollTextToCaret(context, shown, RectWidth(area), m_caretIndex, m_firstVisible, visible, suffix);
    // The suffix stays in view however far the value is scrolled: "12345" with suffix "kg", first
    // visible 2 and 3 visible characters gives "345kg". The lower bound of 0 keeps a negative
    // count from turning into a huge unsigned one.
    const WString part = shown.substr(std::size_t(m_firstVisible), std::size_t(std::max(visible, 0))) +
                         shown.substr(std::size_t(length));
    DrawTextFitted(context, part, area, m_drawFlags | style.align, 0);
    m_caretPos = POINT{area.left + caretX, kCaretTop};
}

// Uses the position left by the last DrawValueText, so it has to follow the drawing of the texts.
// The caret is shown last, once it stands in its place.
void CGdiButton::PlaceCaret()
{
    const HWND hwnd = GetSafeHwnd();
    const int height = CaretHeight();
    if (hwnd == 0 || height == 0) {
        return;  // a button lower than the caret's margins shows none
    }
    (void)CreateCaret(hwnd, kCaretWidth, height);
    (void)SetCaretPos(m_caretPos.x, m_caretPos.y);
    (void)ShowCaret(hwnd);
}

void CGdiButton::Draw(CDC& target, int x, int y, std::uint32_t state)
{
    const int width = RectWidth(m_rect);
    const int height = RectHeight(m_rect);
    CGdiSurface surface;
    bool ready = false;
    if (!m_options.ownerPaintsBackground && m_owner != nullptr) {
        ready = surface.Load(m_owner->GetBackgroundRef(m_backgroundGroup, m_rect));
    }
    // Without a background image of its own the button stands on the page's brush.
    if (!ready) {
        // Without a surface nothing is drawn, and the animation, look and cell members stay as
        // they were.
        if (!surface.Create(width, height)) {
            return;
        }
        if (m_owner != nullptr) {
            m_owner->DrawBackground(*surface.DC(), RECT{0, 0, width, height});
        }
    }
    CDC& dc = *surface.DC();
    // Must come before the cells are computed, since the first call sets the frame numbers.
    StartAnimation();
    m_drawnLook = LookIndex(state);
    // Frame, offset and look add up: frame 3, offset 6 and look 1 select cell 10.
    m_drawnCell = m_backgroundFrame + m_cellOffset + m_drawnLook;
    DrawBackgroundCell(dc, m_drawnCell);
    if (m_symbol.HasFile()) {
        // The symbol has its own frame counter and keeps the same cell in all looks unless it is
        // set to follow the state.
        const int cell = m_symbolFrame + m_symbolCell + (m_options.symbolFollowsState ? m_drawnLook : 0);
        LoadedStrip(m_symbolStrip, m_symbol).DrawCell(&dc, cell, m_symbolPos.x, m_symbolPos.y, kStripMasked);
    }
    DrawTexts(dc, m_drawnLook);
    surface.BlitTo(&target, x, y);
    if (m_options.editMode) {
        PlaceCaret();
    }
}
