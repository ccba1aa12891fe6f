#pragma once

// A device context: where drawing goes (a memory surface, or a shared surface such as the
// screen), the origin of its coordinates, its clipping region and its drawing state (text and
// background colours, background mode, stretch mode, brush origin, selected font).
//
// Coordinates given to a context are logical: (0, 0) is its origin. Every operation is clipped to
// the clipping region and to the target's bounds; blits are also clipped to the source's bounds,
// so nothing outside either surface is ever read or written. Operations on a context without a
// target do nothing and return false (DrawText returns 0). A context on a shared surface takes
// the surface's lock for each operation, so any thread may draw on the screen.
//
// A context is used by one thread at a time.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CRegion.h"
#include "platform/gdi/CSurface.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/LogFont.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class CFont;

class CDC {
public:
    // A memory context with no surface selected.
    CDC() = default;
    // A memory context drawing on a borrowed surface, clipped to its bounds.
    explicit CDC(CSurface* surface);
    // A context on a shared surface: its logical (0, 0) lies at `origin` of the surface and it
    // touches only `clip` (surface coordinates).
    CDC(std::shared_ptr<CSharedSurface> shared, POINT origin, const CRegion& clip);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Memory contexts: selects a surface (or none) and resets the clipping to its bounds.
    // Returns the previous surface. A shared context keeps its target and returns nullptr.
    CSurface* SelectSurface(CSurface* surface);
    CSurface* SelectedSurface() const { return m_shared ? nullptr : m_surface; }
    bool HasTarget() const { return m_surface != nullptr && !m_surface->IsEmpty(); }
    POINT Origin() const { return m_origin; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    // TRANSPARENT or OPAQUE; returns the previous mode, 0 for any other value (nothing changed).
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    // BLACKONWHITE .. HALFTONE; returns the previous mode, 0 for any other value.
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }
    POINT SetBrushOrg(POINT origin);
    POINT GetBrushOrg() const { return m_state.brushOrg; }
    // Selects a font (borrowed; nullptr selects none) and returns the previous one.
    CFont* SelectFont(CFont* font);
    CFont* GetFont() const { return m_state.font; }

    // Saves the state and clipping; returns the save's level (1, 2, ...). RestoreDC takes a
    // level returned by SaveDC, or -1 for the latest save; false when there is no such save.
    int SaveDC();
    [[nodiscard]] bool RestoreDC(int level);

    // Clipping, in logical coordinates. Both return NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int ExcludeClipRect(const RECT& r);
    int IntersectClipRect(const RECT& r);
    // The bounding box of the clipping region (logical coordinates) and its kind.
    int GetClipBox(RECT& box) const;
    bool PtVisible(POINT p) const;
    // The clipping region in target coordinates.
    const CRegion& ClipRegion() const { return m_state.clip; }

    bool FillRect(const RECT& r, const CBrush& brush);
    bool FillSolidRect(const RECT& r, COLORREF color) { return FillRect(r, CBrush(color)); }
    // A frame one pixel wide along the inside of the rectangle.
    bool FrameRect(const RECT& r, const CBrush& brush);
    // Inverts the colour bits of every pixel (the caret).
    bool InvertRect(const RECT& r);

    // SRCCOPY, SRCAND or SRCPAINT; false for any other operation or a missing source or target.
    // A source on the same surface as the destination is read whole before anything is written.
    bool BitBlt(int x, int y, int cx, int cy, CDC& source, int sx, int sy, std::uint32_t rop);
    // Nearest-neighbour stretch of the source rectangle onto the destination rectangle.
    bool StretchBlt(int x, int y, int cx, int cy, CDC& source, int sx, int sy, int scx, int scy, std::uint32_t rop);

    // CLR_INVALID (0xFFFFFFFF) outside the target or the clipping.
    COLORREF GetPixel(int x, int y) const;
    // Returns the colour as stored (5-5-5) or CLR_INVALID when nothing was set.
    COLORREF SetPixel(int x, int y, COLORREF color);

    // Text, with the selected font; every call fails (false, 0) without a font.
    bool GetTextMetrics(TEXTMETRIC& metrics) const;
    // The extent of the text, and in `prefix` (when given) the extent after every character.
    bool GetTextExtentExPoint(WStringView text, std::vector<int>* prefix, SIZE& size);
    SIZE GetTextExtent(WStringView text);
    // Draws one line with its top-left corner at (x, y), in the text colour, on the background
    // colour when the background mode is OPAQUE. Control characters draw nothing.
    bool TextOut(int x, int y, WStringView text);
    // Formats and draws a text in a rectangle (the DT_* flags of GdiTypes.h):
    // - lines end at line feeds (CR, LF or CR LF) unless DT_SINGLELINE; with DT_WORDBREAK a line
    //   also breaks at the last blank that keeps it inside the rectangle's width (a word wider
    //   than the rectangle stays whole on its own line);
    // - DT_LEFT / DT_CENTER / DT_RIGHT place each line; DT_TOP / DT_VCENTER / DT_BOTTOM place a
    //   single line (DT_SINGLELINE) vertically;
    // - unless DT_NOPREFIX, "&" underlines the next character and "&&" shows one "&";
    // - DT_END_ELLIPSIS cuts a line wider than the rectangle and ends it with "...";
    // - DT_EXTERNALLEADING adds the font's external leading to each line's height;
    // - unless DT_NOCLIP, nothing is drawn outside the rectangle;
    // - DT_CALCRECT draws nothing and sets the rectangle's right and bottom to bound the text.
    // Returns the height of the text, or with DT_VCENTER or DT_BOTTOM (single line) the offset
    // from the rectangle's top to the bottom of the text; 0 when nothing could be laid out.
    int DrawText(WStringView text, RECT& rect, std::uint32_t format);

private:
    struct State {
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int stretchMode = BLACKONWHITE;
        POINT brushOrg{};
        CFont* font = nullptr;
        CRegion clip;  // target coordinates
    };
    class Access;

    // A rectangle in logical coordinates as target coordinates, cut to the target's bounds (the
    // clipping region alone may be older than the selected surface's size).
    RECT TargetArea(const RECT& r) const;
    void DrawGlyphRun(int x, int y, WStringView text, const std::vector<int>* underline, const RECT* clip);

    std::shared_ptr<CSharedSurface> m_shared;
    CSurface* m_surface = nullptr;
    POINT m_origin{};
    State m_state;
    std::vector<State> m_saved;
};

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A context handed through a message parameter (WM_ERASEBKGND, WM_CTLCOLOR*), and back.
inline std::uintptr_t DcToWParam(CDC* dc) { return reinterpret_cast<std::uintptr_t>(dc); }
inline CDC* DcFromWParam(std::uintptr_t value) { return reinterpret_cast<CDC*>(value); }

}  // namespace platform
