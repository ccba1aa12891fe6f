/*
 * Runs a tabbed menu page drawn off screen and copied to the window in one step. A tap or
 * SelectStrip just changes the current index and invalidates; OnPaint then hides the items of the
 * strip painted before, draws the new one and shows its items, which makes their buttons on first
 * use. The current and the painted index therefore differ between a selection and its paint.
 * Derived constructors fill the strips before the window is created, since OnCreate lays them out.
 * Closing destroys the window, and OnPostNcDestroy runs the derived closing work before the menu
 * is counted as closed.
 */
#include "ui/shell/CMenuBase.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/gdi/CGdiPaintDC.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/pages/PageDrawing.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kCloseStyle = 0;
constexpr std::uint32_t kStateStyle = 10;
// The area a strip change repaints: the strips and the content.
constexpr RECT kStripArea{0, 50, 640, 380};

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// falls in one of them: with left 0 and right 100, x = 99 is inside and x = 100 is not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void SaveSystemRecordIfChanged()
{
    CSystem* system = CSystem::Instance();
    // Save runs just when Commit returns true, so closing a menu without changes writes nothing.
    if (system != nullptr && system->SystemData().Commit()) {
        (void)system->SystemData().Save();
    }
}

CMenuBase::CMenuBase(int layoutIndex, WStringView titleKey)
    : CPageBase(titleKey),
      m_layoutIndex(layoutIndex),
      m_close(kCloseStyle | ButtonStyle::Visible),
      m_state(kStateStyle | ButtonStyle::Visible)
{
    SetLevel(kPageLevelDialog);
    m_strips.reserve(5);
    // Without a system nothing is counted, and m_counted stays false so that CountClosed takes
    // nothing back later.
    if (CSystem* system = System()) {
        system->CountModalPage(kModalMenu, 1);
        m_counted = true;
    }
}

CMenuBase::~CMenuBase()
{
    // Covers an object deleted while its window still exists. CountClosed may already have run by
    // then through OnPostNcDestroy; its flag makes the second call harmless.
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
    CountClosed();
}

void CMenuBase::CountClosed()
{
    if (!m_counted) {
        return;
    }
    // Cleared before the call, so the two closing paths, window end and destructor, report the
    // close once between them.
    m_counted = false;
    if (CSystem* system = System()) {
        system->CountModalPage(kModalMenu, 0);
    }
}

void CMenuBase::OnPostNcDestroy()
{
    // The derived work comes first: whatever it saves or sends still happens while the menu counts
    // as open.
    OnMenuClosed();
    CountClosed();
}

const CMenuLayout& CMenuBase::Layout() const { return ThemeLayouts().Menu(); }

int CMenuBase::OnCreate()
{
    if (CPageBase::OnCreate() != 0) {
        return -1;
    }
    // Gives the items their page and position, which they need before the first paint can make
    // their buttons.
    for (const auto& strip : m_strips) {
        strip->Layout(*this);
    }
    const CMenuLayout& layout = Layout();
    (void)m_close.CreateAt(*this, layout.cancelTopLeft.x, layout.cancelTopLeft.y, kMenuCloseId);
    (void)m_state.CreateAt(*this, layout.stateButtons[0].x, layout.stateButtons[0].y, kMenuStateId);
    // Comes after the close and state buttons are made. The item buttons don't exist yet;
    // CMenuItem::Show refreshes each one when it makes it.
    if (CSystem* system = System()) {
        system->RefreshCommandButtons(PaintHold::Hold);
    }
    return 0;
}

void CMenuBase::SelectStrip(int index)
{
    // Choosing the current strip again causes no repaint, and an index outside the list leaves the
    // selection as it was.
    if (index == m_currentStrip || index < 0 || index >= int(m_strips.size())) {
        return;
    }
    m_currentStrip = index;
    (void)platform::InvalidateRect(GetSafeHwnd(), &kStripArea, false);
}

// Searches in strip order and returns the first match, including items on strips that are not
// showing and may have no button yet.
CMenuItem* CMenuBase::FindItem(std::uint32_t contentId) const
{
    for (const auto& strip : m_strips) {
        if (CMenuItem* item = strip->FindItem(contentId)) {
            return item;
        }
    }
    return nullptr;
}

LRESULT CMenuBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        const POINT point{PointX(lParam), PointY(lParam)};
        // Hit testing uses the same rectangles that OnPaint draws at. The message is consumed even
        // when no strip is hit, so the base class does not see left button presses.
        for (std::size_t i = 0; i < m_strips.size(); ++i) {
            if (Contains(m_strips[i]->StripRect(), point)) {
                SelectStrip(int(i));
                break;
            }
        }
        return 0;
    }
    return CPageBase::OnMessage(message, wParam, lParam);
}

bool CMenuBase::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == kMenuCloseId) {
        (void)platform::DestroyWindow(GetSafeHwnd());
        // The menu owns itself, so no member is touched once its window has been destroyed.
        return true;
    }
    return CPageBase::OnCommand(id, code, control);
}

WString CMenuBase::GetBackgroundRef(WStringView, const RECT& rect) const
{
    const CMenuLayout& layout = Layout();
    const RECT& content = layout.contentRect;
    // Just the top left corner of the rectangle decides which image is used; a rectangle that
    // starts in the content area is taken as lying wholly in it.
    if (Contains(content, POINT{rect.left, rect.top}) && m_currentStrip >= 0 && m_currentStrip < int(m_strips.size())) {
        // Positions count from 1 and the layout arrays from 0, so the strip at position 3 uses
        // contents[2].
        const std::size_t position = std::size_t(m_strips[std::size_t(m_currentStrip)]->Position() - 1);
        // The content image has its own origin, so page coordinates are shifted by the content
        // corner: with the corner at (10, 100), a rectangle at (30, 150) reads from (20, 50).
        const RECT inside{rect.left - content.left, rect.top - content.top, rect.right - content.left,
                          rect.bottom - content.top};
        return SubImageRef(layout.contents[position].GetFileName(), inside);
    }
    return SubImageRef(layout.background.GetFileName(), rect);
}

void CMenuBase::OnPaint()
{
    // Only a change of strip hides the items painted before: hiding them on every paint would
    // invalidate the menu and paint it again without end.
    if (m_paintedStrip >= 0 && m_paintedStrip != m_currentStrip && m_paintedStrip < int(m_strips.size())) {
        m_strips[std::size_t(m_paintedStrip)]->ShowItems(false);
    }
    CGdiPaintDC paint(GetSafeHwnd(), CGdiPaintDC::Mode::Paint);
    platform::CDC* screen = paint.DC();
    // Leaving here or below keeps m_paintedStrip unchanged, so the next paint still knows which
    // strip's items to hide.
    if (screen == nullptr) {
        return;
    }
    const CMenuLayout& layout = Layout();
    CGdiSurface surface;
    // If the background image can't be loaded, a plain filled surface of the full page size
    // replaces it and the menu stays usable.
    if (!surface.Load(layout.background.GetFileName())) {
        if (!surface.Create(640, 480)) {
            return;
        }
        (void)surface.DC()->FillRect(RECT{0, 0, 640, 480}, Brush());
    }
    platform::CDC& dc = *surface.DC();
    (void)dc.SetBkMode(TRANSPARENT);
    // Drawn only where the screen needs it, so that the buttons elsewhere keep their repaints.
    surface.ClipToBlit(*screen, 0, 0);
    for (std::size_t i = 0; i < m_strips.size(); ++i) {
        const CMenuStrip& strip = *m_strips[i];
        const bool active = int(i) == m_currentStrip;
        const std::size_t position = std::size_t(strip.Position() - 1);
        const RECT& rect = strip.StripRect();
        CGdiImageStrip image(layout.strips[position]);
        // Cell 0 of the strip image is the active look and cell 1 the normal one.
        image.DrawCell(&dc, active ? 0 : 1, rect.left, rect.top, kStripMasked);
        const CTextStyle& style = active ? layout.stripPressedText : layout.stripText;
        DrawStyledText(dc, style, GetText(strip.TitleKey()), strip.TextRect(active));
        // Drawn inside the loop, but for one strip at most, as a single index can match. The items
        // are painted later and so end up above it.
        if (active) {
            CGdiImageStrip content(layout.contents[position]);
            content.DrawCell(&dc, 0, layout.contentRect.left, layout.contentRect.top, 0);
        }
        if (strip.IconIndex() >= 0) {
            CGdiImageStrip icons(layout.stripIcons);
            const POINT at = layout.stripIconTopLefts[position];
            icons.DrawCell(&dc, strip.IconIndex(), at.x, at.y, kStripMasked);
        }
    }
    DrawThemeLogo(dc, layout.logoRect);
    DrawPageCaption(dc, layout.titleText, GetCaptionText(), layout.afterTitleImage, layout.afterTitleTopLeft);
    if (m_currentStrip >= 0 && m_currentStrip < int(m_strips.size())) {
        CMenuStrip& current = *m_strips[std::size_t(m_currentStrip)];
        // Called on every paint, yet items already shown return at once. Their buttons are then
        // painted into the surface, so the final copy carries them instead of covering them with
        // background.
        current.ShowItems(true);
        for (const auto& item : current.Items()) {
            item->Button().Paint(dc);
        }
    }
    m_close.Paint(dc);
    m_state.Paint(dc);
    surface.BlitTo(screen, 0, 0, SRCCOPY);
    // Recorded after the copy, so the next paint can tell whether the strip has changed.
    m_paintedStrip = m_currentStrip;
}
