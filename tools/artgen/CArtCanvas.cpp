/*
 * Draws shapes pixel by pixel on a colour surface while a second plane of the same size records
 * which pixels were drawn. The shapes and Paste all end in Put, which clips to the canvas and sets
 * colour and coverage together, so callers may pass rectangles that reach over the edge. Text
 * alone writes colour without coverage. WritePng joins the two planes, with coverage as alpha.
 */
#include "tools/artgen/CArtCanvas.h"

#include "tools/artgen/CArtFonts.h"

#include "platform/gdi/CDC.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using platform::ColorToPixel;
using platform::Pixel;

// Coverage starts at 0, so a canvas with nothing drawn on it is fully transparent.
CArtCanvas::CArtCanvas(int width, int height)
    : m_surface(width, height), m_alpha(std::size_t(width) * std::size_t(height), 0)
{
}

void CArtCanvas::Put(int x, int y, Pixel pixel)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    m_surface.SetPixel(x, y, pixel);
    m_alpha[std::size_t(y) * std::size_t(Width()) + std::size_t(x)] = 255;
}

void CArtCanvas::Fill(const RECT& rect, COLORREF color)
{
    const Pixel pixel = ColorToPixel(color);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            Put(x, y, pixel);
}

bool CArtCanvas::InRound(const RECT& rect, int radius, int x, int y) const
{
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
        return false;
    // The distance from the nearest corner's centre, measured at the pixel's centre.
    const double px = x + 0.5, py = y + 0.5;
    // Clamping finds the nearest point of the rectangle shrunk by the radius. With radius 8 in a
    // 20 x 20 rectangle at 0, 0, pixel (0, 0) is 7.5 from (8, 8) both ways, 112.5 against 64, and
    // stays out; pixel (10, 0) gives 56.25 and is in. Twice the radius must not exceed either
    // side, or the clamp limits would cross.
    const double cx = std::clamp(px, double(rect.left + radius), double(rect.right - radius));
    const double cy = std::clamp(py, double(rect.top + radius), double(rect.bottom - radius));
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= double(radius) * radius;
}

void CArtCanvas::FillRound(const RECT& rect, int radius, COLORREF color)
{
    const Pixel pixel = ColorToPixel(color);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (InRound(rect, radius, x, y))
                Put(x, y, pixel);
}

void CArtCanvas::FillCircle(int cx, int cy, int radius, COLORREF color)
{
    FillRound(RECT{cx - radius, cy - radius, cx + radius, cy + radius}, radius, color);
}

void CArtCanvas::Frame(const RECT& rect, int thickness, COLORREF color)
{
    Fill(RECT{rect.left, rect.top, rect.right, rect.top + thickness}, color);
    Fill(RECT{rect.left, rect.bottom - thickness, rect.right, rect.bottom}, color);
    Fill(RECT{rect.left, rect.top, rect.left + thickness, rect.bottom}, color);
    Fill(RECT{rect.right - thickness, rect.top, rect.right, rect.bottom}, color);
}

void CArtCanvas::FrameRound(const RECT& rect, int radius, int thickness, COLORREF color)
{
    const Pixel pixel = ColorToPixel(color);
    const RECT inner{rect.left + thickness, rect.top + thickness, rect.right - thickness, rect.bottom - thickness};
    // Reducing the radius by the thickness keeps both arcs about the same centre, so the outline
    // is equally thick in the corners. If the thickness leaves no inner rectangle, InRound rejects
    // every pixel of it and the shape comes out filled.
    const int innerRadius = std::max(0, radius - thickness);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (InRound(rect, radius, x, y) && !InRound(inner, innerRadius, x, y))
                Put(x, y, pixel);
}

void CArtCanvas::Line(int x0, int y0, int x1, int y1, int thickness, COLORREF color)
{
    // One step per pixel of the longer axis leaves no gaps: from (0, 0) to (4, 2) there are 4
    // steps and y runs 0, 0, 1, 1, 2. Equal end points give 0 steps, which must not be divided by,
    // and draw one square.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
        const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
        Fill(RECT{x - thickness / 2, y - thickness / 2, x - thickness / 2 + thickness, y - thickness / 2 + thickness},
             color);
    }
}

void CArtCanvas::Checker(const RECT& rect, COLORREF color)
{
    const Pixel pixel = ColorToPixel(color);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if ((x + y) % 2 == 0)
                Put(x, y, pixel);
}

int CArtCanvas::Text(CArtFonts& fonts, WStringView text, const RECT& rect, std::vector<int> heights, bool bold,
                     COLORREF color, std::uint32_t format)
{
    // The context draws straight onto the surface, so text shows in the PNG only where a shape has
    // set the coverage.
    platform::CDC dc(&m_surface);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    // Tried in the given order, so the caller has to list the largest height first.
    for (const int height : heights) {
        platform::CFont* font = fonts.Get(height, bold);
        if (font == nullptr)
            return 0;
        dc.SelectFont(font);
        RECT measure = rect;
        // DT_CALCRECT changes the rectangle instead of drawing, hence the copy. DT_NOPREFIX keeps
        // "&" as a character, which the keypad label "&123" needs.
        dc.DrawText(text, measure, format | DT_CALCRECT | DT_NOPREFIX);
        if (platform::RectWidth(measure) <= platform::RectWidth(rect) &&
            platform::RectHeight(measure) <= platform::RectHeight(rect)) {
            RECT place = rect;
            dc.DrawText(text, place, format | DT_NOPREFIX);
            return height;
        }
    }
    return 0;
}

void CArtCanvas::Paste(const CArtCanvas& from, int x, int y)
{
    for (int fy = 0; fy < from.Height(); ++fy)
        for (int fx = 0; fx < from.Width(); ++fx) {
            const std::size_t at = std::size_t(fy) * std::size_t(from.Width()) + std::size_t(fx);
            // Transparent source pixels are skipped, leaving what the target already has there.
            if (from.m_alpha[at] != 0)
                Put(x + fx, y + fy, from.m_surface.GetPixel(fx, fy));
        }
}

bool CArtCanvas::WritePng(const std::string& path, std::string& error) const
{
    std::vector<std::uint8_t> rgba(std::size_t(Width()) * std::size_t(Height()) * 4);
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(Width()) + std::size_t(x);
            const COLORREF color = platform::PixelToColor(m_surface.GetPixel(x, y));
            rgba[at * 4] = std::uint8_t(GetRValue(color));
            rgba[at * 4 + 1] = std::uint8_t(GetGValue(color));
            rgba[at * 4 + 2] = std::uint8_t(GetBValue(color));
            rgba[at * 4 + 3] = m_alpha[at];
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(Width());
    image.height = png_uint_32(Height());
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        error = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}
