// The list box's painting: the row buttons placed on the selected row, the symbols fitted into
// the item icon rectangle, and the background of the list's own buttons.

#include "ui/controls/CGdiListbox.h"

#include "foundation/util/CMarkedText.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"
#include "ui/theme/CThemeLayouts.h"

#include <algorithm>

namespace {

// These indexes pick cells of the style's background strip. GetBackgroundRef depends on the same
// order: it shifts by mode times cell width, so mode 2 lands on kSelectedRowCell.
constexpr int kEmptyRowCell = 0;
constexpr int kRowCell = 1;
constexpr int kSelectedRowCell = 2;
constexpr int kRowButtonGap = 5;  // between a selected row's text and the leftmost row button

void DrawStyledText(platform::CDC& dc, const CTextStyle& style, WStringView text, RECT rect, WStringView face)
{
    CGdiTextContext context(dc, style.font.logFont, style.color, face);
    DrawTextFitted(context, text, rect, style.align | DT_WORDBREAK, 0);
}

}  // namespace

using namespace platform;

// Moves the row buttons from their row 0 places down to the selected row, or hides them when
// nothing is selected or the selection is scrolled off the page. With itemOffset 40, m_first 10
// and m_selected 12, dy is 80. The smallest X stays in m_rowButtonsLeft for DrawRow, and -1 means
// that no button is shown.
void CGdiListbox::LayoutRowButtons()
{
    const bool visible = m_selected >= 0 && m_selected >= m_first && m_selected < m_first + m_rowsPerPage;
    const int dy = (m_selected - m_first) * m_style->itemOffset;
    m_rowButtonsLeft = -1;
    for (auto& row : m_rowButtons) {
        CGdiButton& button = row->Button();
        if (!visible) {
            button.Show(false);
            continue;
        }
        button.Move(row->X(), row->Y() + dy);
        button.Show(true);
        if (m_rowButtonsLeft < 0 || row->X() < m_rowButtonsLeft) {
            m_rowButtonsLeft = row->X();
        }
    }
}

// Works out the symbol's place for row 0 and keeps it in the entry, so later paints just add the
// row's offset. The height alone decides the scaling; a cell no higher than the icon rectangle
// keeps its size and is centred.
void CGdiListbox::FitSymbol(CListEntry& entry)
{
    const RECT& icon = m_style->itemIconRect;
    const RECT& cell = entry.Symbol().rect;
    int width = RectWidth(cell);
    int height = RectHeight(cell);
    const bool scaled = height > RectHeight(icon) && height > 0;
    if (scaled) {
        // The width must be computed while height still holds the original value. A 60x80 cell in
        // a 50x40 icon rectangle becomes 30x40, with 10 pixels free on each side.
        width = width * RectHeight(icon) / height;
        height = RectHeight(icon);
    }
    const int left = icon.left + (RectWidth(icon) - width) / 2;
    const int top = icon.top + (RectHeight(icon) - height) / 2;
    entry.SetFit(RECT{left, top, left + width, top + height}, icon, scaled);
}

void CGdiListbox::DrawRow(CDC& dc, int row)
{
    const int dy = row * m_style->itemOffset;
    const RECT rowRect = OffsetRect(m_style->itemRect, 0, dy);
    const int index = m_first + row;
    CListEntry* entry = EntryAt(index);
    const bool selected = entry != nullptr && index == m_selected;
    const int cell = entry == nullptr ? kEmptyRowCell : (selected ? kSelectedRowCell : kRowCell);
    // The background strip's cells are whole lists: the row's part of the cell is drawn.
    m_backgroundStrip->DrawCellClipped(&dc, cell, rowRect, rowRect.left, rowRect.top, kStripMasked);
    if (entry == nullptr) {
        return;
    }
    if (m_checkMode) {
        const RECT box = OffsetRect(m_checkRect, 0, dy);
        // Check 0 draws cell 15 and check 1 draws cell 16.
        m_buttonStripImage->DrawCell(&dc, ListButton::kCheckBoxCell + entry->Check(), box.left, box.top, kStripMasked);
    } else if (entry->Symbol().HasFile()) {
        DrawSymbol(dc, *entry, dy, selected);
    }
    const CTextStyle& style = selected ? m_style->itemPressedText : m_style->itemText;
    RECT textRect = OffsetRect(style.rect, 0, dy);
    // Relies on LayoutRowButtons having run for this paint. With the leftmost button at 300, a
    // text reaching to 380 is cut back to 295; a text rectangle that ends earlier is not widened.
    if (selected && m_rowButtonsLeft >= 0) {
        textRect.right = std::min<LONG>(textRect.right, m_rowButtonsLeft - kRowButtonGap);
    }
    DrawStyledText(dc, style, entry->Text(), textRect, entry->FontFace());
}

void CGdiListbox::DrawSymbol(CDC& dc, CListEntry& entry, int dy, bool selected)
{
    // The fit is computed at the first draw and reused until ClearFit is called.
    if (!entry.IsFitted()) {
        FitSymbol(entry);
    }
    CGdiImageStrip strip(entry.Symbol());
    const int cell = entry.SymbolCellBase() + (selected ? 1 : 0);
    const RECT at = OffsetRect(entry.FittedRect(), 0, dy);
    if (entry.IsScaled()) {
        strip.DrawCellStretched(&dc, cell, at, kStripMasked | COLORONCOLOR);
    } else {
        strip.DrawCell(&dc, cell, at.left, at.top, kStripMasked);
    }
}

// Composes the list off screen and copies it to the target in one blit. The row buttons are laid
// out first, because DrawRow reads m_rowButtonsLeft and the buttons are painted at their new
// places.
void CGdiListbox::DrawList(CDC& target, int x, int y)
{
    LayoutRowButtons();
    const RECT whole{0, 0, m_size.cx, m_size.cy};
    CGdiSurface surface;
    const RECT inOwner = PageRect();
    // The owner's background is first loaded by reference. Without an owner, or when loading
    // fails, a new surface is created and the owner, if there is one, draws into it.
    bool ready = m_owner != nullptr && surface.Load(m_owner->GetBackgroundRef(u"", inOwner));
    if (!ready) {
        if (!surface.Create(std::max<int>(m_size.cx, 1), std::max<int>(m_size.cy, 1))) {
            return;
        }
        if (m_owner != nullptr) {
            m_owner->DrawBackground(*surface.DC(), whole);
        }
    }
    CDC& dc = *surface.DC();
    // Drawn only where the target shows it, so that the buttons elsewhere keep their repaints.
    surface.ClipToBlit(target, x, y);
    // One pointer stands for both strips, so they must be created and dropped together.
    if (m_backgroundStrip == nullptr) {
        m_backgroundStrip = std::make_unique<CGdiImageStrip>(m_style->background);
        m_buttonStripImage = std::make_unique<CGdiImageStrip>(m_buttonStrip);
    }
    const int visible = std::min(m_rowsPerPage, Count() - m_first);
    if (visible < 1) {
        DrawStyledText(dc, m_style->infoText, m_emptyText, whole, {});
    } else {
        // Runs over the whole page and not just the filled rows, so that rows below the last entry
        // get their empty background cell.
        for (int row = 0; row < m_rowsPerPage; ++row) {
            DrawRow(dc, row);
        }
    }
    // The buttons come last because they lie on top of the row backgrounds and text.
    m_scrollUp.Paint(dc);
    m_scrollDown.Paint(dc);
    for (auto& row : m_rowButtons) {
        row->Button().Paint(dc);
    }
    surface.BlitTo(&target, x, y);
}

void CGdiListbox::Paint(CDC& dc) { DrawList(dc, PageRect().left, PageRect().top); }

void CGdiListbox::OnPaint()
{
    PAINTSTRUCT paint;
    if (auto dc = BeginPaint(GetSafeHwnd(), paint)) {
        DrawList(*dc, 0, 0);
    }
    // Called even when BeginPaint gave no device context, so the two calls stay paired.
    EndPaint(GetSafeHwnd(), paint);
}

// Names the piece of background that lies under `rect`. Mode 0 needs just the file; other modes
// add a marker moved to another cell: with cells 200 wide and mode 2, left 150 becomes 550. Marker
// coordinates are cast to 16 bits, so they must lie within 0 to 65535.
WString CGdiListbox::GetBackgroundRef(WStringView textTag, const RECT& rect) const
{
    const CImageRef& background = m_style->background;
    if (m_backgroundMode == 0) {
        return background.GetFileName();
    }
    // The strip's second cell lies under the scroll buttons, its third under the row buttons.
    const int shift = m_backgroundMode * RectWidth(background.rect);
    CMarkedText marked;
    marked.SetMarker(std::uint16_t(rect.left + shift), std::uint16_t(rect.top), std::uint16_t(rect.right + shift),
                     std::uint16_t(rect.bottom));
    marked.SetText(background.GetFileName());
    return marked.Compose();
}
