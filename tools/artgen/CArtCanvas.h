#pragma once

// A picture being drawn by artgen: a platform surface (5-5-5 colours, as the panel shows them)
// and a coverage plane (drawn or transparent). Shapes are our own pixel loops; text goes through
// the platform's drawing context in DejaVu faces. Written out as an RGBA PNG, whose alpha gives
// vodenc the mask.

#include "platform/gdi/CSurface.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <string>
#include <vector>

class CArtFonts;

class CArtCanvas {
public:
    CArtCanvas(int width, int height);

    int Width() const { return m_surface.Width(); }
    int Height() const { return m_surface.Height(); }

    // Opaque fills.
    void Fill(const RECT& rect, COLORREF color);
    void FillRound(const RECT& rect, int radius, COLORREF color);
    void FillCircle(int cx, int cy, int radius, COLORREF color);
    // Outlines `thickness` pixels wide, inside the shape.
    void Frame(const RECT& rect, int thickness, COLORREF color);
    void FrameRound(const RECT& rect, int radius, int thickness, COLORREF color);
    void Line(int x0, int y0, int x1, int y1, int thickness, COLORREF color);
    // Every other pixel of the rectangle opaque in the colour, the rest transparent: a screen
    // that lets half of what lies beneath show through the mask.
    void Checker(const RECT& rect, COLORREF color);

    // A text (glyphs or words) placed by the DrawText format in the rectangle, in the largest of
    // the heights that fits it; returns the height used, 0 when none fitted.
    int Text(CArtFonts& fonts, WStringView text, const RECT& rect, std::vector<int> heights, bool bold, COLORREF color,
             std::uint32_t format = DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // Copies another picture (colour and coverage) with its top-left corner at x, y.
    void Paste(const CArtCanvas& from, int x, int y);

    [[nodiscard]] bool WritePng(const std::string& path, std::string& error) const;

private:
    void Put(int x, int y, platform::Pixel pixel);
    bool InRound(const RECT& rect, int radius, int x, int y) const;

    platform::CSurface m_surface;
    std::vector<std::uint8_t> m_alpha;
};
