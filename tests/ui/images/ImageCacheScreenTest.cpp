#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/WindowApi.h"
#include "support/ImageFixture.h"
#include "support/JpegFixture.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"
#include "ui/images/CImageCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using image_fixture::Flat;
using image_fixture::InsetMask;
using image_fixture::Pixel;

constexpr ScreenBlit kMasked[] = {{ScreenImagePart::Mask, ScreenRop::And}, {ScreenImagePart::Image, ScreenRop::Paint}};
constexpr ScreenBlit kPlain[] = {{ScreenImagePart::Image, ScreenRop::Copy}};

class ImageCacheScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ui.IsRunning());
        m_cache.Start(0x1000000, 0x800000, 0xA00000, 512);
        m_ui.Screen().Surface().Fill(image_fixture::kBlue);
    }

    TempRoot m_root;
    platform::CHeadlessDisplay m_display;
    platform::CUiSystem m_ui{m_display};
    CImageCache m_cache;
};

TEST_F(ImageCacheScreenTest, DrawsAMaskedImageOverTheScreen)
{
    // 20 x 10 red with a 3-pixel transparent frame, drawn at (5, 7).
    const image_fixture::Picture mask = InsetMask(20, 10, 3);
    ASSERT_TRUE(image_fixture::WriteVodWithMask(m_root, u"\\Images\\Stamp.vod",
                                                image_fixture::Cutout(Flat(20, 10, image_fixture::kRed), mask), mask));
    const std::unique_ptr<IScreenImage> image = m_cache.LoadScreenImage(u"\\Images\\Stamp");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 20);
    EXPECT_EQ(image->Height(), 10);
    EXPECT_TRUE(image->HasMask());
    m_cache.DrawOnScreen(*image, 5, 7, kMasked);
    EXPECT_EQ(m_display.ScreenPixel(5 + 10, 7 + 5), image_fixture::kRed);
    EXPECT_EQ(m_display.ScreenPixel(5 + 3, 7 + 3), image_fixture::kRed);
    EXPECT_EQ(m_display.ScreenPixel(5 + 16, 7 + 6), image_fixture::kRed);
    EXPECT_EQ(m_display.ScreenPixel(5 + 2, 7 + 5), image_fixture::kBlue) << "the mask keeps the background";
    EXPECT_EQ(m_display.ScreenPixel(4, 7), image_fixture::kBlue);
    EXPECT_EQ(m_display.ScreenPixel(5 + 20, 7 + 5), image_fixture::kBlue);
}

TEST_F(ImageCacheScreenTest, DrawsWithoutAMaskAndClipsAtTheEdge)
{
    ASSERT_TRUE(image_fixture::WriteVod(m_root, u"\\Images\\Plain.vod", Flat(30, 30, image_fixture::kGreen)));
    const std::unique_ptr<IScreenImage> image = m_cache.LoadScreenImage(u"\\Images\\Plain");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasMask());
    m_cache.DrawOnScreen(*image, 620, -10, kPlain);
    EXPECT_EQ(m_display.ScreenPixel(639, 0), image_fixture::kGreen);
    EXPECT_EQ(m_display.ScreenPixel(620, 19), image_fixture::kGreen);
    EXPECT_EQ(m_display.ScreenPixel(619, 0), image_fixture::kBlue);
    EXPECT_EQ(m_display.ScreenPixel(620, 20), image_fixture::kBlue);
    EXPECT_EQ(m_cache.LoadScreenImage(u"\\Images\\Missing"), nullptr);
}

// A paint of the user-interface thread while the link thread draws an image must stay on the
// screen where the image is transparent. The painter reads back each value it painted before it
// paints the next; a drawing that read the screen first and put back that older copy later would
// show up as a value the painter had already painted over.
TEST_F(ImageCacheScreenTest, ConcurrentPaintsBesideADrawnImageAreNeverUndone)
{
    const image_fixture::Picture mask = InsetMask(320, 240, 8);
    ASSERT_TRUE(image_fixture::WriteVodWithMask(
        m_root, u"\\Images\\Big.vod", image_fixture::Cutout(Flat(320, 240, image_fixture::kRed), mask), mask));
    const std::unique_ptr<IScreenImage> image = m_cache.LoadScreenImage(u"\\Images\\Big");
    ASSERT_NE(image, nullptr);
    // Before the link thread starts, so that a failed assertion leaves no thread running.
    const std::unique_ptr<platform::CDC> screen = platform::GetScreenDC();
    ASSERT_NE(screen, nullptr);
    constexpr int kDraws = 300;
    std::atomic<int> drawn = 0;
    std::thread link([&] {
        for (int i = 0; i < kDraws; ++i) {
            m_cache.DrawOnScreen(*image, 100, 100, kMasked);
            drawn.fetch_add(1);
        }
    });
    const RECT beside{102, 102, 103, 103};  // inside the transparent frame
    int undone = 0;
    for (Pixel value = 1; drawn.load() < kDraws; value = Pixel(value % 0x7FFF + 1)) {
        (void)screen->FillRect(beside, platform::CBrush(platform::PixelToColor(value)));
        undone += screen->GetPixel(beside.left, beside.top) != platform::PixelToColor(value) ? 1 : 0;
    }
    link.join();
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(m_display.ScreenPixel(100 + 160, 100 + 120), image_fixture::kRed);
}

// The link thread draws and dumps while the user-interface thread loads, adds scanned images and
// compacts; ThreadSanitizer watches the cache's lock and the screen's.
TEST(ImageCacheConcurrent, LinkThreadDrawsAndDumpsWhileTheUiThreadLoadsAndCompacts)
{
    TempRoot root;
    platform::CHeadlessDisplay display;
    platform::CUiSystem ui(display);
    ASSERT_TRUE(ui.IsRunning());
    testsupport::RecordingPoster poster;
    CImageCache cache;
    // A small arena and low levels, so that eviction and compaction run all the time.
    cache.Start(0x80000, 0x20000, 0x30000, 64);
    ASSERT_TRUE(image_fixture::WriteVodWithMask(root, u"\\Images\\Z.vod", Flat(64, 48, image_fixture::kRed),
                                                InsetMask(64, 48, 8)));
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(image_fixture::WriteVod(root, u"\\Images\\L" + WString(1, WChar(u'0' + i)) + u".vod",
                                            Flat(100, 100, Pixel(i))));
    }
    const std::vector<std::uint8_t> jpeg = jpeg_fixture::Compress(jpeg_fixture::ScanLike(96, 64));

    std::atomic<bool> stop = false;
    std::atomic<int> drawn = 0;
    std::thread link([&] {
        while (!stop.load()) {
            if (const std::unique_ptr<IScreenImage> image = cache.LoadScreenImage(u"\\Images\\Z")) {
                cache.DrawOnScreen(*image, 10, 10, kMasked);
                drawn.fetch_add(1);
            }
            if (drawn.load() % 50 == 1) {
                (void)cache.DumpText();
            }
        }
        cache.Dump();
    });
    for (int round = 0; round < 300 || drawn.load() < 20; ++round) {
        CImageHandle handle;
        const WString name = u"\\Images\\L" + WString(1, WChar(u'0' + round % 8)) + u".vod";
        if (cache.LoadVod(name, handle)) {
            EXPECT_EQ(handle.Pixels()[0], Pixel(round % 8));
            cache.Release(handle);
        }
        (void)cache.AddJpeg(u"ImageScan_" + WString(1, WChar(u'0' + round % 4)) + u"_0.jpg", jpeg);
        while (cache.CompactStep()) {}
        ASSERT_LT(round, 100000);
    }
    stop = true;
    link.join();
    EXPECT_EQ(display.ScreenPixel(10 + 32, 10 + 24), image_fixture::kRed);
}

}  // namespace
