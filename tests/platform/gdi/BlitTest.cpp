// Pixels, surfaces, regions, fills, blits and stretch blits.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CRegion.h"
#include "platform/gdi/CSavedDC.h"
#include "platform/gdi/CSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using namespace platform;

namespace {

// A channel has eight bits in a colour and five in a pixel. RGB(7, 8, 15) shifts down to 0, 1 and
// 1, so the pixel is 1 << 5 | 1 << 10 = 0x0420.
TEST(GdiPixelTest, ColorsMapToTheFiveFiveFiveLayoutAndBack)
{
    struct Case {
        COLORREF color;
        Pixel pixel;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 0x001F},                               // red in bits 4 to 0
        {RGB(0, 255, 0), 0x03E0},                               // green in bits 9 to 5
        {RGB(0, 0, 255), 0x7C00},                               // blue in bits 14 to 10
        {RGB(255, 255, 255), 0x7FFF},                           // bit 15 stays zero
        {RGB(0, 0, 128), 0x4000},     {RGB(7, 8, 15), 0x0420},  // the low three bits of each channel are dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToPixel(c.color), c.pixel) << std::hex << c.color;
        // Widening a pixel and narrowing it again must give the same pixel, even where the widened
        // colour differs from the one the row started with.
        EXPECT_EQ(ColorToPixel(PixelToColor(c.pixel)), c.pixel);
    }
    // A full channel widens to 255 and not to 31 << 3 = 248, so white stays white.
    EXPECT_EQ(PixelToColor(0x7FFF), RGB(255, 255, 255));
    EXPECT_EQ(PixelToColor(0x8000), RGB(0, 0, 0));  // bit 15 ignored
}

// A pixel takes two bytes, so an odd width leaves two bytes of padding: 3 * 2 = 6 becomes 8, and
// 641 * 2 = 1282 becomes 1284.
TEST(GdiSurfaceTest, RowsAreRoundedUpToFourBytes)
{
    struct Case {
        int width;
        std::size_t rowBytes;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 4}, Case{3, 8}, Case{640, 1280}, Case{641, 1284}}) {
        CSurface s;
        ASSERT_TRUE(s.Create(c.width, 2));
        EXPECT_EQ(s.RowBytes(), c.rowBytes);
        EXPECT_EQ(s.SizeBytes(), c.rowBytes * 2);
    }
    // A zero side and a side above kMaxSide are both refused, and the surface stays empty.
    CSurface s;
    EXPECT_FALSE(s.Create(0, 5));
    EXPECT_FALSE(s.Create(5, CSurface::kMaxSide + 1));
    EXPECT_TRUE(s.IsEmpty());

    // Set bits from rows in the panel's layout: width 3 carries one padding pixel per row.
    ASSERT_TRUE(s.Create(3, 2));
    // The 0xFFFF entries stand in the padding. If rows were read as packed, row 1 would begin with
    // the padding entry and not with 4.
    const Pixel rows[] = {1, 2, 3, 0xFFFF, 4, 5, 6, 0xFFFF};
    // The result is the number of bytes taken: two rows of 8 bytes, padding included.
    EXPECT_EQ(s.SetBits(rows, sizeof rows), sizeof rows);
    EXPECT_EQ(s.GetPixel(2, 0), 3);
    EXPECT_EQ(s.GetPixel(0, 1), 4);
    EXPECT_EQ(s.GetPixel(3, 0), 0);     // outside reads 0
    EXPECT_EQ(s.SetBits(rows, 4), 4u);  // fewer bytes: only those
}

TEST(GdiRegionTest, UnionSubtractIntersect)
{
    // The sum equals the area only if the region's rectangles do not overlap, so each area check
    // below tests that as well.
    auto area = [](const CRegion& r) {
        long sum = 0;
        for (const RECT& rect : r.Rects())
            sum += long(RectWidth(rect)) * RectHeight(rect);
        return sum;
    };
    CRegion r(RECT{0, 0, 10, 10});
    r.Union(RECT{5, 5, 15, 15});
    // 100 + 100 less the shared 5 x 5.
    EXPECT_EQ(area(r), 175);  // overlap counted once
    EXPECT_EQ(r.Bounds(), (RECT{0, 0, 15, 15}));
    EXPECT_EQ(r.Kind(), COMPLEXREGION);
    r.Subtract(RECT{0, 0, 15, 5});
    // Rows 0 to 4 held only the ten columns of the first square: 175 - 50.
    EXPECT_EQ(area(r), 125);
    EXPECT_FALSE(r.Contains(POINT{2, 2}));
    EXPECT_TRUE(r.Contains(POINT{2, 7}));
    r.Intersect(RECT{0, 0, 6, 100});
    // Left of x = 6 there are 6 x 5 pixels in rows 5 to 9 and 1 x 5 in rows 10 to 14: 30 + 5.
    EXPECT_EQ(area(r), 35);
    CRegion other(RECT{5, 0, 6, 100});
    r.Subtract(other);
    // Column 5 was covered in all ten remaining rows. Without it a single 5 x 5 square is left,
    // which the bounds after the offset confirm.
    EXPECT_EQ(area(r), 25);
    r.Offset(100, 0);
    EXPECT_EQ(r.Bounds(), (RECT{100, 5, 105, 10}));
    r.Subtract(RECT{0, 0, 1000, 1000});
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.Kind(), NULLREGION);
}

// A small surface whose pixels are all `value`.
CSurface Filled(int w, int h, Pixel value)
{
    CSurface s(w, h);
    s.Fill(value);
    return s;
}

TEST(GdiBlitTest, RasterOperations)
{
    struct Case {
        std::uint32_t rop;
        Pixel expected;
    };
    // The two patterns give a different result for each operation, 0x5A5A for the copy, 0x1248 for
    // AND and 0x7BDE for OR, so mixed-up operations show.
    const Pixel src = 0x5A5A & 0x7FFF;
    const Pixel dst = 0x33CC & 0x7FFF;
    for (const Case& c : {Case{SRCCOPY, src}, Case{SRCAND, Pixel(src & dst)}, Case{SRCPAINT, Pixel(src | dst)}}) {
        CSurface a = Filled(4, 4, src);
        CSurface b = Filled(6, 6, dst);
        CDC from(&a);
        CDC to(&b);
        ASSERT_TRUE(to.BitBlt(1, 1, 4, 4, from, 0, 0, c.rop));
        // The 4 x 4 block placed at (1, 1) covers 1 to 4 in both directions. The probes are its
        // first and last pixels and the neighbours just outside its corners.
        EXPECT_EQ(b.GetPixel(1, 1), c.expected);
        EXPECT_EQ(b.GetPixel(4, 4), c.expected);
        EXPECT_EQ(b.GetPixel(0, 0), dst);
        EXPECT_EQ(b.GetPixel(5, 5), dst);
    }
    CSurface a = Filled(2, 2, 1);
    CSurface b = Filled(2, 2, 2);
    CDC from(&a);
    CDC to(&b);
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, from, 0, 0, 0x00660046));  // an operation we do not have
    // A context without a surface can be neither the source nor the destination; both calls report
    // failure.
    CDC none;
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, none, 0, 0, SRCCOPY));
    EXPECT_FALSE(none.BitBlt(0, 0, 2, 2, from, 0, 0, SRCCOPY));
}

// Cutting off one side of a blit must move the other side by the same amount, or the picture
// slides. Both surfaces are overrun here, on the near and the far edges.
TEST(GdiBlitTest, ClippedOnBothSides)
{
    // Source 4 x 4 numbered 0..15; destination 5 x 5 of 0x7FFF.
    CSurface src(4, 4);
    for (int i = 0; i < 16; ++i)
        src.SetPixel(i % 4, i / 4, Pixel(i));
    struct Case {
        const char* what;
        int x, y, sx, sy;
        std::vector<std::pair<POINT, Pixel>> probes;
    };
    // A source pixel holds y * 4 + x. With the source at (-2, -2), destination (2, 2) takes source
    // (0, 0) = 0, (3, 3) takes (1, 1) = 5, and (1, 1) has no source and stays. With the source at
    // (2, 2), destination (0, 0) takes 2 * 4 + 2 = 10.
    const Case cases[] = {
        {"source partly above and left", 0, 0, -2, -2, {{{2, 2}, 0}, {{1, 1}, 0x7FFF}, {{3, 3}, 5}}},
        {"source partly right and below", 0, 0, 2, 2, {{{0, 0}, 10}, {{1, 1}, 15}, {{2, 2}, 0x7FFF}}},
        {"destination partly outside", 3, 3, 0, 0, {{{3, 3}, 0}, {{4, 4}, 5}, {{2, 2}, 0x7FFF}}},
        {"destination far outside", -10, -10, 0, 0, {{{0, 0}, 0x7FFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSurface dst = Filled(5, 5, 0x7FFF);
        CDC from(&src);
        CDC to(&dst);
        // A blit that is clipped away completely, as in the last row, still succeeds.
        ASSERT_TRUE(to.BitBlt(c.x, c.y, 4, 4, from, c.sx, c.sy, SRCCOPY));
        for (auto [p, value] : c.probes)
            EXPECT_EQ(dst.GetPixel(p.x, p.y), value) << p.x << "," << p.y;
    }
}

TEST(GdiBlitTest, ExcludedRectanglesAndSavedStates)
{
    CSurface src = Filled(8, 8, 0x0001);
    CSurface dst = Filled(8, 8, 0x0000);
    CDC from(&src);
    CDC to(&dst);
    // The state is saved before the clipping and the text colour change, so one restore has to
    // bring back both.
    const int saved = to.SaveDC();
    // A hole in the middle cannot be described by one rectangle, hence COMPLEXREGION.
    EXPECT_EQ(to.ExcludeClipRect(RECT{2, 2, 4, 4}), COMPLEXREGION);
    to.SetTextColor(RGB(1, 2, 3));
    ASSERT_TRUE(to.BitBlt(0, 0, 8, 8, from, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.GetPixel(3, 3), 0);  // excluded
    EXPECT_EQ(dst.GetPixel(4, 4), 1);
    ASSERT_TRUE(to.RestoreDC(saved));
    EXPECT_EQ(to.GetTextColor(), RGB(0, 0, 0));
    ASSERT_TRUE(to.BitBlt(0, 0, 8, 8, from, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.GetPixel(3, 3), 1);  // the clipping came back with the state
    EXPECT_FALSE(to.RestoreDC(-1));    // nothing saved any more
    EXPECT_EQ(to.IntersectClipRect(RECT{0, 0, 2, 2}), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(to.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
}

// The scope restores its own save on every way out, also past saves taken inside it.
TEST(GdiBlitTest, SavedScopeRestoresStateAndClippingOnEveryPath)
{
    CSurface dst = Filled(8, 8, 0x0000);
    CDC dc(&dst);
    auto drawCell = [&](bool leaveEarly) {
        // This must be a named object. A temporary would restore the state at the end of this
        // statement, before the changes below are made.
        const CSavedDC saved(dc);
        dc.SetTextColor(RGB(8, 16, 24));
        dc.IntersectClipRect(RECT{0, 0, 2, 2});
        if (leaveEarly) {
            return;
        }
        (void)dc.SaveDC();  // a nested save left open
        // Changed after the nested save. Going back to that save alone would reset this mode but
        // leave the text colour and the clipping changed, so the scope has to go back to its own
        // save.
        dc.SetBkMode(TRANSPARENT);
    };
    for (bool leaveEarly : {true, false}) {
        drawCell(leaveEarly);
        EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0)) << leaveEarly;
        EXPECT_EQ(dc.GetBkMode(), OPAQUE) << leaveEarly;
        RECT box;
        EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
        EXPECT_EQ(box, (RECT{0, 0, 8, 8})) << leaveEarly;
        EXPECT_FALSE(dc.RestoreDC(-1)) << leaveEarly;  // nothing left saved
    }
}

TEST(GdiBlitTest, OverlappingCopyWithinOneSurface)
{
    CSurface s(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            s.SetPixel(x, y, Pixel(y * 6 + x));
    CDC dc(&s);
    // Source and destination share rows and columns 1 to 3. Copied pixel by pixel from the top
    // left, the 0 would travel down the diagonal as far as (4, 4). The right value there is that
    // of the old (3, 3): 3 * 6 + 3 = 21.
    ASSERT_TRUE(dc.BitBlt(1, 1, 4, 4, dc, 0, 0, SRCCOPY));  // down and right by one
    EXPECT_EQ(s.GetPixel(1, 1), 0);
    EXPECT_EQ(s.GetPixel(4, 4), 21);
    // After the first copy (3, 3) holds 2 * 6 + 2 = 14 and (4, 4) holds 21, so or-ing the second
    // onto the first gives 31.
    ASSERT_TRUE(dc.BitBlt(0, 0, 4, 4, dc, 1, 1, SRCPAINT));  // back up, or-ing
    EXPECT_EQ(s.GetPixel(0, 0), Pixel(0 | 0));
    EXPECT_EQ(s.GetPixel(3, 3), Pixel(21 | 14));

    // With a clipping region of several rectangles every pixel still comes from the source as it
    // was before the copy, whatever order the rectangles are copied in.
    struct Case {
        const char* what;
        int dx, dy;
        std::uint32_t rop;
    };
    const Case cases[] = {
        {"down and right", 1, 1, SRCCOPY},
        {"up and left", -1, -1, SRCCOPY},
        {"down and left, or-ing", -1, 2, SRCPAINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values start at 1, so the 0 that is read outside a surface cannot pass for a pixel of
        // the picture.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                s.SetPixel(x, y, Pixel(y * 6 + x + 1));
        // The expected values come from this copy. Taken from s after the blit, they would already
        // be the moved pixels.
        const CSurface before = s;
        CDC clipped(&s);
        // Removing one pixel from the middle splits the clipping into several rectangles.
        ASSERT_EQ(clipped.ExcludeClipRect(RECT{2, 2, 3, 3}), COMPLEXREGION);
        ASSERT_TRUE(clipped.BitBlt(c.dx, c.dy, 6, 6, clipped, 0, 0, c.rop));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                Pixel expected = before.GetPixel(x, y);
                const int sx = x - c.dx;
                const int sy = y - c.dy;
                // The excluded pixel and the pixels whose source lies outside the surface keep
                // their old value. For a shift of (1, 1) these are row 0, column 0 and (2, 2).
                if ((x != 2 || y != 2) && sx >= 0 && sx < 6 && sy >= 0 && sy < 6) {
                    const Pixel from = before.GetPixel(sx, sy);
                    expected = c.rop == SRCCOPY ? from : Pixel(expected | from);
                }
                EXPECT_EQ(s.GetPixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

// Drawing has to be limited by the surface's present size and not only by the clipping, which
// still allows 64 x 64 here. Otherwise these calls would write past the 4 x 3 pixels that are
// left.
TEST(GdiBlitTest, DrawingStaysInsideASurfaceThatShrankWhileSelected)
{
    CSurface big = Filled(64, 64, 0x0011);
    CDC from(&big);
    CSurface s(64, 64);
    CDC dc(&s);
    ASSERT_TRUE(s.Create(4, 3));  // the context keeps the clipping of the larger surface
    struct Case {
        const char* what;
        std::function<bool()> draw;
        Pixel expected;
    };
    // The order of the rows matters, since all draw on the same surface. The fill leaves 0x7C00,
    // inverting the 15 colour bits makes that 0x03FF, the blit replaces it with 0x0011, and or-ing
    // 0x0011 onto itself changes nothing.
    const Case cases[] = {
        {"fill",
         [&] {
             return dc.FillSolidRect(RECT{0, 0, 64, 64}, RGB(0, 0, 255));
         },
         0x7C00},
        {"invert",
         [&] {
             return dc.InvertRect(RECT{0, 0, 64, 64});
         },
         0x03FF},
        {"blit", [&] { return dc.BitBlt(0, 0, 64, 64, from, 0, 0, SRCCOPY); }, 0x0011},
        {"stretch", [&] { return dc.StretchBlt(0, 0, 64, 64, from, 0, 0, 32, 32, SRCPAINT); }, 0x0011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.draw());
        // The first and the last pixel of the 4 x 3 surface.
        EXPECT_EQ(s.GetPixel(0, 0), c.expected);
        EXPECT_EQ(s.GetPixel(3, 2), c.expected);
    }
}

TEST(GdiStretchTest, NearestNeighbourWithEachOperation)
{
    CSurface src(2, 2);
    src.SetPixel(0, 0, 0x0001);
    src.SetPixel(1, 0, 0x0002);
    src.SetPixel(0, 1, 0x0004);
    src.SetPixel(1, 1, 0x0008);
    CDC from(&src);
    struct Case {
        std::uint32_t rop;
        Pixel base;
        Pixel topLeft;
        Pixel bottomRight;
    };
    // Every source pixel has a bit of its own, so the result shows which one was sampled. For
    // SRCAND the base 0x0009 contains just the bits of the two corners probed; for SRCPAINT the
    // base bit 0x0100 has to survive.
    for (const Case& c : {Case{SRCCOPY, 0x0100, 0x0001, 0x0008}, Case{SRCAND, 0x0009, 0x0001, 0x0008},
                          Case{SRCPAINT, 0x0100, 0x0101, 0x0108}}) {
        CSurface dst = Filled(4, 4, c.base);
        CDC to(&dst);
        // The call returns the mode it replaces, which is BLACKONWHITE in a new context.
        EXPECT_EQ(to.SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);
        to.SetBrushOrg(POINT{});
        ASSERT_TRUE(to.StretchBlt(0, 0, 4, 4, from, 0, 0, 2, 2, c.rop));
        EXPECT_EQ(dst.GetPixel(0, 0), c.topLeft);
        EXPECT_EQ(dst.GetPixel(1, 1), c.topLeft);  // each source pixel covers 2 x 2
        EXPECT_EQ(dst.GetPixel(3, 3), c.bottomRight);
    }
    // Shrinking samples every other pixel; a source partly outside its surface leaves the rest.
    CSurface big(4, 1);
    for (int x = 0; x < 4; ++x)
        big.SetPixel(x, 0, Pixel(x + 1));
    CDC bigDc(&big);
    CSurface small = Filled(3, 1, 0x7FFF);
    CDC smallDc(&small);
    // Destination pixel x takes source column x * 4 / 2, so columns 0 and 2 with the values 1 and
    // 3. Neighbouring pixels are not averaged.
    ASSERT_TRUE(smallDc.StretchBlt(0, 0, 2, 1, bigDc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(small.GetPixel(0, 0), 1);
    EXPECT_EQ(small.GetPixel(1, 0), 3);
    small.Fill(0x7FFF);
    // Six columns on three pixels is a step of two from column 2: columns 2, 4 and 6. Only column
    // 2, with the value 3, lies inside the source of width 4.
    ASSERT_TRUE(smallDc.StretchBlt(0, 0, 3, 1, bigDc, 2, 0, 6, 1, SRCCOPY));
    EXPECT_EQ(small.GetPixel(0, 0), 3);
    EXPECT_EQ(small.GetPixel(1, 0), 0x7FFF);  // would come from column 4: outside

    // A destination rectangle far larger than the target: only its visible part is worked on.
    CSurface wide = Filled(8, 2, 0x7FFF);
    CDC wideDc(&wide);
    // Surface column 0 lies 1 << 30 pixels into the destination, so its source column is (1 << 30)
    // * 4 / 0x7FFFFFFF = 2. That product does not fit into 32 bits.
    ASSERT_TRUE(wideDc.StretchBlt(-(1 << 30), 0, 0x7FFFFFFF, 2, bigDc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(wide.GetPixel(0, 0), 3);  // the destination's middle shows the source's column 2
    EXPECT_EQ(wide.GetPixel(7, 1), 3);
}

TEST(GdiFillTest, SolidAndStockBrushesAndFrames)
{
    CSurface s = Filled(6, 6, 0x1234);
    CDC dc(&s);
    ASSERT_TRUE(dc.FillRect(RECT{1, 1, 3, 3}, *GetStockBrush(WHITE_BRUSH)));
    EXPECT_EQ(s.GetPixel(1, 1), 0x7FFF);
    // The right and bottom edges are exclusive, so (3, 3) is the first pixel outside the filled
    // rectangle.
    EXPECT_EQ(s.GetPixel(3, 3), 0x1234);
    // A hollow brush paints nothing, yet the call succeeds.
    ASSERT_TRUE(dc.FillRect(RECT{0, 0, 6, 6}, *GetStockBrush(HOLLOW_BRUSH)));
    EXPECT_EQ(s.GetPixel(0, 0), 0x1234);
    EXPECT_EQ(GetStockBrush(99), nullptr);
    // The frame is one pixel wide and lies inside the rectangle: columns 0 and 5 are painted, (4,
    // 4) is not.
    ASSERT_TRUE(dc.FrameRect(RECT{0, 0, 6, 6}, CBrush(RGB(0, 0, 0))));
    EXPECT_EQ(s.GetPixel(0, 3), 0);
    EXPECT_EQ(s.GetPixel(5, 3), 0);
    EXPECT_EQ(s.GetPixel(4, 4), 0x1234);
    ASSERT_TRUE(dc.FillSolidRect(RECT{-5, -5, 100, 100}, RGB(0, 0, 255)));  // clipped to the surface
    EXPECT_EQ(s.GetPixel(5, 5), 0x7C00);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));
    // Outside the surface the context answers CLR_INVALID, while the surface itself reads 0 there,
    // which could also be black.
    EXPECT_EQ(dc.GetPixel(6, 2), CLR_INVALID);
}

}  // namespace
