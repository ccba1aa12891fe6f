// Off-screen surfaces loaded through the system's image cache, and image strips drawn from them,
// checked with pixel probes on small destination surfaces.

#include "core/CSystem.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CSurface.h"
#include "support/ImageFixture.h"
#include "support/TempRoot.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/images/CImageCache.h"
#include "ui/theme/CImageRef.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using image_fixture::Flat;
using image_fixture::FlatStrip;
using image_fixture::kBlue;
using image_fixture::kGreen;
using image_fixture::kRed;
using image_fixture::kWhite;
using image_fixture::Picture;

// Writes small pictures into a temporary root, loads them into surfaces and strips through the
// image cache of the installed system, and draws them on a 60 x 30 target. Single pixels just
// inside and just outside the expected area then show position, size and raster operation. The
// fixture has to install the system before anything is loaded, since a load names only a path and
// no cache.
constexpr WStringView kImages = u"\\Images\\";
// A destination colour whose bits show an AND and an OR apart.
constexpr platform::Pixel kBackground = 0x5555;

// A system (not started) with a started image cache, installed while the test runs, and a
// 60 x 30 destination filled with kBackground.
class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest()
    {
        auto cache = std::make_unique<CImageCache>();
        cache->Start(0x1000000, 0x800000, 0xA00000, 512);
        // The raw pointer is taken before the cache is moved into the setup. Moving the unique_ptr
        // leaves the object where it is, so the pointer stays good for lock counts while the
        // system lives.
        m_cache = cache.get();
        CSystemSetup setup;
        setup.openLinks = false;
        setup.imageCache = std::move(cache);
        m_system = std::make_unique<CSystem>(std::move(setup));
        CSystem::SetInstance(m_system.get());
        EXPECT_TRUE(m_target.Create(60, 30));
        m_target.Fill(kBackground);
        (void)m_dc.SelectSurface(&m_target);
    }
    // Runs before the members are destroyed, so the global instance never points to a deleted
    // system.
    ~SurfaceTest() override { CSystem::SetInstance(nullptr); }

    static WString Path(WStringView name) { return WString(kImages) + WString(name); }
    void Write(WStringView name, const Picture& picture)
    {
        // A fatal assertion in a helper returns from the helper only; the calling test goes on and
        // fails at its own load.
        ASSERT_TRUE(image_fixture::WriteVod(m_root, Path(name), picture));
    }
    static CImageRef Strip(WStringView path, int cells)
    {
        CImageRef ref;
        ref.SetFile(path);
        ref.cellCount = cells;
        return ref;
    }
    platform::Pixel At(int x, int y) const { return m_target.GetPixel(x, y); }

    TempRoot m_root;
    std::unique_ptr<CSystem> m_system;
    CImageCache* m_cache = nullptr;
    platform::CSurface m_target;
    // Declared after the target, so it is destroyed first, while the surface selected into it
    // still exists.
    platform::CDC m_dc;
};

TEST_F(SurfaceTest, ALoadedSurfaceKeepsItsImageLockedUntilReleased)
{
    Write(u"Red.vod", Flat(5, 3, kRed));
    CGdiSurface surface;
    ASSERT_TRUE(surface.Load(Path(u"Red.vod")));
    EXPECT_EQ(surface.Width(), 5);
    EXPECT_EQ(surface.Height(), 3);
    EXPECT_EQ(m_cache->LockCount(Path(u"Red.vod")), 1);
    surface.BlitTo(&m_dc, 10, 20);
    // A 5 x 3 picture at (10, 20) covers columns 10 to 14 and rows 20 to 22; the next column and
    // the next row must be untouched.
    EXPECT_EQ(At(10, 20), kRed);
    EXPECT_EQ(At(14, 22), kRed);
    EXPECT_EQ(At(15, 22), kBackground);
    EXPECT_EQ(At(14, 23), kBackground);
    surface.Release();
    EXPECT_EQ(m_cache->LockCount(Path(u"Red.vod")), -1);
    surface.Release();  // twice: the cache keeps its count
    EXPECT_EQ(m_cache->LockCount(Path(u"Red.vod")), -1);

    EXPECT_FALSE(surface.Load(Path(u"Missing.vod")));
    EXPECT_TRUE(surface.IsEmpty());
    EXPECT_FALSE(surface.Load(u""));
}

TEST_F(SurfaceTest, EmptySurfacesAndMissingDestinationsDrawNothing)
{
    CGdiSurface empty;
    empty.BlitTo(&m_dc, 0, 0);
    empty.BlitPart(&m_dc, RECT{0, 0, 10, 10}, 0, 0);
    empty.StretchPart(&m_dc, RECT{0, 0, 10, 10}, RECT{0, 0, 20, 20}, SRCCOPY, COLORONCOLOR);
    CGdiImageStrip unloaded;
    EXPECT_FALSE(unloaded.Load(Strip(Path(u"Missing.vod"), 2)));
    unloaded.DrawCell(&m_dc, 0, 0, 0, kStripMasked);
    unloaded.DrawCellStretched(&m_dc, 0, RECT{0, 0, 60, 30}, 0);
    // The fatal assertion stops at the first wrong pixel instead of reporting up to 1800 of them.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(At(x, y), kBackground) << x << "," << y;

    CGdiSurface blank;
    ASSERT_TRUE(blank.Create(4, 4));
    // A null destination is accepted and ignored.
    blank.BlitTo(nullptr);
    blank.BlitTo(&m_dc, 1, 1);
    EXPECT_EQ(At(1, 1), 0);  // a created surface starts black
    // A failed Create does not keep the earlier 4 x 4 surface; the object ends up empty.
    EXPECT_FALSE(blank.Create(0, 4));
    EXPECT_TRUE(blank.IsEmpty());
}

TEST_F(SurfaceTest, TheExcludeFlagKeepsLaterDrawingOffTheBlit)
{
    CGdiSurface surface;
    ASSERT_TRUE(surface.Create(10, 10));
    surface.SetExclude(true);
    surface.BlitTo(&m_dc, 5, 5);
    // The blit took columns and rows 5 to 14 out of the clip, so this fill of the whole target
    // leaves them black. (15, 15) is the first pixel past that corner.
    ASSERT_TRUE(m_dc.FillSolidRect(RECT{0, 0, 60, 30}, RGB(255, 255, 255)));
    EXPECT_EQ(At(6, 6), 0);
    EXPECT_EQ(At(4, 4), kWhite);
    EXPECT_EQ(At(15, 15), kWhite);
}

TEST_F(SurfaceTest, CellTwoOfAFourCellStripIsColumns100To149)
{
    Write(u"Strip.vod", FlatStrip(50, 10, {kRed, kGreen, kBlue, kWhite}));
    CGdiImageStrip strip(Strip(Path(u"Strip.vod"), 4));
    ASSERT_TRUE(strip.IsLoaded());
    EXPECT_EQ(strip.CellWidth(), 50);
    // Cell 2 starts at 2 * 50 = 100. Drawn at (3, 4), its 50 x 10 pixels end at (52, 13).
    strip.DrawCell(&m_dc, 2, 3, 4, 0);
    EXPECT_EQ(strip.LastSource(), (RECT{100, 0, 150, 10}));
    EXPECT_EQ(At(3, 4), kBlue);
    EXPECT_EQ(At(52, 13), kBlue);
    EXPECT_EQ(At(53, 13), kBackground);

    // A clip in cell coordinates of cell 1.
    strip.DrawCellClipped(&m_dc, 1, RECT{40, 2, 70, 5}, 0, 20, 0);
    EXPECT_EQ(strip.LastSource(), (RECT{90, 2, 100, 5}));
    EXPECT_EQ(At(0, 20), kGreen);
    EXPECT_EQ(At(9, 22), kGreen);
    EXPECT_EQ(At(10, 22), kBackground);

    // No cell count: cells of the reference's width; neither: one cell.
    CImageRef byWidth;
    byWidth.SetFile(Path(u"Strip.vod"));
    byWidth.cellWidth = 40;
    EXPECT_TRUE(strip.Load(byWidth));
    // The picture is 200 wide, and 200 / 40 gives 5 cells.
    EXPECT_EQ(strip.CellCount(), 5);
    CImageRef whole;
    whole.SetFile(Path(u"Strip.vod"));
    EXPECT_TRUE(strip.Load(whole));
    EXPECT_EQ(strip.CellCount(), 1);
    EXPECT_EQ(strip.CellWidth(), 200);
}

TEST_F(SurfaceTest, TheMaskIsAndedThenThePictureOred)
{
    // A 2-pixel frame around the whole picture keeps the background; cell 1 (columns 10 to 19)
    // has it at its top, bottom and right.
    const Picture mask = image_fixture::InsetMask(20, 10, 2);
    const Picture picture = image_fixture::Cutout(FlatStrip(10, 10, {kRed, kGreen}), mask);
    ASSERT_TRUE(image_fixture::WriteVodWithMask(m_root, Path(u"Symbol.vod"), picture, mask));
    CGdiImageStrip strip(Strip(Path(u"Symbol.vod"), 2));
    ASSERT_TRUE(strip.HasMask());
    // In the frame the mask bits keep the 0x5555 of the target and the black picture adds nothing
    // to it. Inside, the mask clears the target first, so the OR leaves pure green.
    strip.DrawCell(&m_dc, 1, 0, 0, kStripMasked);
    EXPECT_EQ(At(0, 1), kBackground);
    // Cell 1 has no frame on its left, because column 10 lies in the middle of the picture; only
    // rows 0 and 1 are masked here.
    EXPECT_EQ(At(0, 2), kGreen);
    EXPECT_EQ(At(7, 7), kGreen);
    // Cell column 8 is picture column 18, the first of the right-hand frame.
    EXPECT_EQ(At(8, 5), kBackground);
    EXPECT_EQ(At(5, 8), kBackground);

    // Without the flag the cell is copied as it is, frame and all.
    strip.DrawCell(&m_dc, 1, 30, 0, 0);
    EXPECT_EQ(At(30, 0), 0);
    EXPECT_EQ(At(38, 5), 0);
    EXPECT_EQ(At(35, 5), kGreen);
}

TEST_F(SurfaceTest, AStretchedSymbolTwiceAsTallIsDrawnAtHalfSize)
{
    Picture symbol = Flat(10, 20, kRed);
    // Colours the lower ten rows green, so the border between the halves shows the vertical scale.
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            symbol.pixels[std::size_t(y * 10 + x)] = kGreen;
    Write(u"Tall.vod", symbol);
    CGdiImageStrip strip(Strip(Path(u"Tall.vod"), 1));
    // From 10 x 20 to 5 x 10 each half shrinks to five rows: red in rows 0 to 4, green in rows 5
    // to 9.
    strip.DrawCellStretched(&m_dc, 0, RECT{0, 0, 5, 10}, COLORONCOLOR);
    // The stretch mode stays set on the destination context after the draw.
    EXPECT_EQ(m_dc.GetStretchBltMode(), COLORONCOLOR);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(4, 4), kRed);
    EXPECT_EQ(At(0, 5), kGreen);
    EXPECT_EQ(At(4, 9), kGreen);
    EXPECT_EQ(At(5, 5), kBackground);
    EXPECT_EQ(At(0, 10), kBackground);
}

}  // namespace
