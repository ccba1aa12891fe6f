/*
 * Cuts a loaded picture into cells and draws them from the same source rectangle of picture and
 * mask. Load fixes the cell size on which every later CellRect depends. DrawCell and
 * DrawCellClipped end in DrawPart, while DrawCellStretched repeats its masked and plain branches
 * with stretching.
 */
#include "ui/gdi/CGdiImageStrip.h"

#include "ui/theme/CImageRef.h"

bool CGdiImageStrip::Load(const CImageRef& image)
{
    Release();
    const WString file = image.GetFileName();
    if (!m_image.Load(file))
        return false;
    const WString mask = image.mask.empty() ? MaskNameOf(file) : image.GetMaskName();
    (void)m_mask.Load(mask);  // a strip without a mask is drawn as it is

    const int width = m_image.Width();
    // Both divisions round down: a width of 100 gives 3 cells of 33 by count, or 3 cells by a cell
    // width of 30, and the pixels left over belong to no cell.
    if (image.cellCount > 0) {
        m_cellCount = image.cellCount;
        m_cellWidth = width / image.cellCount;
    } else if (image.cellWidth > 0) {
        m_cellWidth = image.cellWidth;
        m_cellCount = width / image.cellWidth;
    } else {
        m_cellCount = 1;
        m_cellWidth = width;
    }
    m_cell = CellRect(0);
    return true;
}

void CGdiImageStrip::Release()
{
    m_image.Release();
    m_mask.Release();
    m_cell = RECT{};
    m_cellCount = 0;
    m_cellWidth = 0;
    m_lastSource = RECT{};
}

RECT CGdiImageStrip::CellRect(int cell) const
{
    const int left = cell * m_cellWidth;
    return RECT{left, 0, left + m_cellWidth, m_image.Height()};
}

void CGdiImageStrip::DrawPart(platform::CDC* destination, const RECT& source, int x, int y, std::uint32_t flags)
{
    m_lastSource = source;
    if ((flags & kStripMasked) != 0 && HasMask()) {
        // The order matters: the AND keeps the background where the mask is white and blackens it
        // elsewhere, then the OR adds the picture to the black area.
        m_mask.BlitPart(destination, source, x, y, SRCAND);
        m_image.BlitPart(destination, source, x, y, SRCPAINT);
    } else {
        m_image.BlitPart(destination, source, x, y, SRCCOPY);
    }
}

void CGdiImageStrip::DrawCell(platform::CDC* destination, int cell, int x, int y, std::uint32_t flags)
{
    if (!IsLoaded())
        return;
    m_cell = CellRect(cell);
    DrawPart(destination, m_cell, x, y, flags);
}

void CGdiImageStrip::DrawCellClipped(platform::CDC* destination, int cell, const RECT& clip, int x, int y,
                                     std::uint32_t flags)
{
    if (!IsLoaded())
        return;
    m_cell = CellRect(cell);
    // The clip is moved into strip coordinates and cut to the cell, so that no neighbour shows:
    // for cell 2 of width 33, a clip from 5 to 40 becomes 71 to 106 and is cut to 71 to 99.
    const RECT part = platform::IntersectRect(platform::OffsetRect(clip, cell * m_cellWidth, 0), m_cell);
    if (platform::IsRectEmpty(part))
        return;
    DrawPart(destination, part, x, y, flags);
}

void CGdiImageStrip::DrawCellStretched(platform::CDC* destination, int cell, const RECT& target, std::uint32_t flags)
{
    if (!IsLoaded())
        return;
    m_cell = CellRect(cell);
    // Recorded here because stretched draws do not pass through DrawPart.
    m_lastSource = m_cell;
    const int mode = int(flags & kStripStretchModeMask);
    if ((flags & kStripMasked) != 0 && HasMask()) {
        m_mask.StretchPart(destination, m_cell, target, SRCAND, mode);
        m_image.StretchPart(destination, m_cell, target, SRCPAINT, mode);
    } else {
        m_image.StretchPart(destination, m_cell, target, SRCCOPY, mode);
    }
}
