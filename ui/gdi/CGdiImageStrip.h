#pragma once

// An image strip drawn from its image reference (CImageRef): the picture cut into equal cells
// side by side, each drawn as it is or transparently through the strip's mask picture (the mask
// with SRCAND, then the picture with SRCPAINT). Draws do nothing while the picture is not loaded.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "ui/gdi/CGdiSurface.h"

#include <cstdint>

class CImageRef;

// Flags of the cell draws.
inline constexpr std::uint32_t kStripMasked = 0x100;         // through the mask, when there is one
inline constexpr std::uint32_t kStripStretchModeMask = 0xF;  // the stretch mode of DrawCellStretched

class CGdiImageStrip {
public:
    CGdiImageStrip() = default;
    explicit CGdiImageStrip(const CImageRef& image) { (void)Load(image); }

    // Loads the picture (the reference's file name) and its mask (the reference's mask name, or
    // the picture's name with "M" before its last four characters), and cuts the cells: the
    // reference's cell count when above 0, else as many cells of its cell width as fit, else one
    // cell of the picture's width. False when the picture cannot be loaded.
    bool Load(const CImageRef& image);
    void Release();

    bool IsLoaded() const { return !m_image.IsEmpty(); }
    bool HasMask() const { return !m_mask.IsEmpty(); }
    int CellCount() const { return m_cellCount; }
    int CellWidth() const { return m_cellWidth; }
    int Height() const { return m_image.Height(); }
    // The cell's rectangle in the picture.
    RECT CellRect(int cell) const;
    // The source rectangle of the last draw.
    const RECT& LastSource() const { return m_lastSource; }

    // Cell `cell` with its top-left corner at (x, y).
    void DrawCell(platform::CDC* destination, int cell, int x, int y, std::uint32_t flags);
    // The part `clip` (in the cell's coordinates) of the cell, with its top-left corner at (x, y).
    void DrawCellClipped(platform::CDC* destination, int cell, const RECT& clip, int x, int y, std::uint32_t flags);
    // The cell stretched onto `target`, in the stretch mode of the flags' low four bits.
    void DrawCellStretched(platform::CDC* destination, int cell, const RECT& target, std::uint32_t flags);

private:
    void DrawPart(platform::CDC* destination, const RECT& source, int x, int y, std::uint32_t flags);

    RECT m_cell{};
    int m_cellCount = 0;
    int m_cellWidth = 0;
    RECT m_lastSource{};
    CGdiSurface m_image;
    CGdiSurface m_mask;
};
