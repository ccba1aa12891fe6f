// The real image cache behind the system against the simulated controller: "Z_DISPLAYIMAGE"
// draws an image onto the headless screen, "Z_BMPCACHE" writes the cache's report to standard
// error, and a scanned image received in "IMGBLK2" blocks is decoded into the cache.

#include "e2e/PanelAgainstSim.h"
#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "support/ImageFixture.h"
#include "support/JpegFixture.h"
#include "ui/images/CImageCache.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

using image_fixture::Flat;

// The tests start a panel that keeps its real image cache, let the simulated scanner send commands
// or picture blocks, and check the outcome where it shows: screen pixels, captured standard error,
// or the decoded picture in the cache. Each test builds its setup with its own pair number, then
// runs Start and CompleteStartUp before the first request. The simulator sends the requests, while
// CacheOf reaches into the same cache to load and release pictures directly. A handle obtained
// that way is released again before its test ends.
PanelSetup WithRealCache(int pair, std::function<void(SimScannerModel&)> scanner = {})
{
    return PanelSetup{PanelLink::Udp, PairOf(77, pair), std::move(scanner)};
}

// The cast is to a reference, so a panel running with another kind of cache ends the test with
// std::bad_cast instead of continuing on a null pointer.
CImageCache& CacheOf(CPanelAgainstSim& panel) { return dynamic_cast<CImageCache&>(*panel.System().ImageCache()); }

TEST(EndToEndImageCacheConcurrent, DisplayImageDrawsOntoTheScreen)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start(WithRealCache(60), error)) << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    // The loop is not pumped from here on, so nothing paints over what the scanner draws.
    platform::CHeadlessDisplay& display = panel.Display();
    {
        // The inner block ends the life of this screen DC before the scanner's first drawing
        // request. The white fill gives the transparent frame a known colour to let through.
        auto screen = platform::GetScreenDC();
        ASSERT_NE(screen, nullptr);
        (void)screen->FillRect(RECT{0, 0, 640, 480}, platform::CBrush(platform::PixelToColor(image_fixture::kWhite)));
    }
    // 40 x 20: green with a transparent frame 5 pixels wide, centred at (300, 230).
    const image_fixture::Picture mask = image_fixture::InsetMask(40, 20, 5);
    // With the 5 pixel frame cut away, the logo is opaque for x 5 to 34 and y 5 to 14, counted
    // from its own corner.
    ASSERT_TRUE(image_fixture::WriteVodWithMask(panel.Root(), systemtest::kProgramFolder + u"Images\\Logo.vod",
                                                image_fixture::Cutout(Flat(40, 20, image_fixture::kGreen), mask),
                                                mask));
    ASSERT_TRUE(image_fixture::WriteVod(panel.Root(), systemtest::kProgramFolder + u"Images\\Plain.vod",
                                        Flat(10, 10, image_fixture::kRed)));

    // The number in braces is the length of the name that follows. The picture lands in the middle
    // of the 640 x 480 screen: its left edge is (640 - 40) / 2 = 300 and its top edge (480 - 20) /
    // 2 = 230.
    const std::optional<SimFrame> answer = panel.Sim().Request("Z_DISPLAYIMAGE:{4}Logo");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->raw, "z_displayimage:0");
    EXPECT_EQ(display.ScreenPixel(300 + 20, 230 + 10), image_fixture::kGreen);
    // The first opaque pixel of the corner; the next check is one column further left, the last
    // one the mask hides.
    EXPECT_EQ(display.ScreenPixel(300 + 5, 230 + 5), image_fixture::kGreen);
    EXPECT_EQ(display.ScreenPixel(300 + 4, 230 + 10), image_fixture::kWhite) << "the mask keeps the screen";
    EXPECT_EQ(display.ScreenPixel(299, 229), image_fixture::kWhite);

    ASSERT_TRUE(panel.Sim().Request("Z_DISPLAYIMAGE:{5}Plain"));
    // The 10 x 10 picture covers x 315 to 324 and y 235 to 244, so these two checks hit its
    // opposite corners.
    EXPECT_EQ(display.ScreenPixel(315, 235), image_fixture::kRed);
    EXPECT_EQ(display.ScreenPixel(324, 244), image_fixture::kRed);
    // One pixel right of the plain picture is (25, 5) inside the logo, which is opaque there, so
    // the second drawing must have left the first one standing.
    EXPECT_EQ(display.ScreenPixel(325, 235), image_fixture::kGreen) << "the logo beside the plain image";
    EXPECT_EQ(display.ScreenPixel(314, 244), image_fixture::kGreen);

    const std::optional<SimFrame> missing = panel.Sim().Request("Z_DISPLAYIMAGE:{7}Missing");
    ASSERT_TRUE(missing);
    // A picture that does not exist is answered with 0 as well, so the answer alone does not prove
    // that something was drawn; the pixel checks do that.
    EXPECT_EQ(missing->raw, "z_displayimage:0");
    panel.StopSystem();
}

TEST(EndToEndImageCacheConcurrent, BmpCacheWritesTheReportToStandardError)
{
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start(WithRealCache(61), error)) << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    const WString logo = systemtest::kProgramFolder + u"Images\\Logo.vod";
    ASSERT_TRUE(image_fixture::WriteVod(panel.Root(), logo, Flat(4, 2, 1)));
    CImageHandle handle;
    // The handle stays loaded until the report has been written, because the report is expected to
    // show one lock on this block.
    ASSERT_TRUE(CacheOf(panel).LoadVod(logo, handle));

    // Capturing starts before the request and ends before the first assertion on the answer. A
    // fatal assertion in between would leave standard error redirected for the tests that follow.
    testing::internal::CaptureStderr();
    const std::optional<SimFrame> answer = panel.Sim().Request("Z_BMPCACHE");
    const std::string report = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->raw, "z_bmpcache:0");
    // The report's head, the block of the locked logo (36 bytes, one lock) and the end block.
    const std::size_t head = report.find("DataHead Dump -----------------------------------\n");
    // This has to be fatal: with npos, head + 50 would wrap round to 49 and the next comparison
    // would read from an unrelated place. The title line is 50 characters long with its line end,
    // so that comparison requires "Alloc" to open the very next line.
    ASSERT_NE(head, std::string::npos) << report;
    EXPECT_EQ(report.compare(head + 50, 11, "Alloc      "), 0) << report;
    EXPECT_NE(report.find("\nCommited   "), std::string::npos) << report;
    EXPECT_NE(report.find(" Offset=      36 ["), std::string::npos) << report;
    EXPECT_NE(report.find(" Demand=   1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Heap Block: 00FFFFF0 Offset=       0 [00000000] Index= -2            \n"),
              std::string::npos);
    CacheOf(panel).Release(handle);
}

TEST(EndToEndImageCacheConcurrent, ScannedImageInThousandByteBlocksIsDecodedIntoTheCache)
{
    const std::vector<std::uint8_t> jpeg = jpeg_fixture::Compress(jpeg_fixture::ScanLike(320, 240), {50});
    ASSERT_LT(jpeg.size(), 32767u);
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start(WithRealCache(62,
                                          [&](SimScannerModel& m) {
                                              // The lambda refers to jpeg, which is declared
                                              // before the panel and so outlives it. The model
                                              // receives its own copy of the bytes.
                                              m.image.assign(jpeg.begin(), jpeg.end());
                                              m.imageCount = 2;
                                              m.imageBlockSize = 1000;
                                          }),
                            error))
        << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    systemtest::CRecordingButton button(4700);
    panel.System().RegisterButton(0x7FFF0077, &button);
    // Set before the request, since PumpUntil waits for this flag to fall and would otherwise
    // return at once.
    button.m_waiting = true;
    const std::size_t first = panel.Sim().PanelFrameCount();
    // The request is queued before the image is announced. Its last two arguments, 1 and 0, return
    // in the name ImageScan_1_0.jpg.
    panel.System().QueueImageRequest(0x7FFF0077, 1, 0);
    panel.System().OnImageAvailable(1);
    ASSERT_TRUE(panel.Loop().PumpUntil([&] { return !button.m_waiting; }, 20000));
    const std::vector<std::string> texts = PanelTexts(panel.Sim(), first);
    EXPECT_EQ(button.m_symbolImage, u"ImageScan_1_0.jpg") << testing::PrintToString(texts) << button.m_symbolId;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "imgblk2:0"), texts.end());

    CImageHandle handle;
    // The test wrote no file of this name, so a successful load means the received picture was
    // stored under it.
    ASSERT_TRUE(CacheOf(panel).LoadVod(u"ImageScan_1_0.jpg", handle));
    EXPECT_EQ(handle.Width(), 320);
    EXPECT_EQ(handle.Height(), 240);
    // 320 pixels of two bytes each make 640, so rows have no padding and y * 320 + x is a valid
    // index below.
    EXPECT_EQ(handle.BytesPerRow(), 640);
    // A pixel of the red stamp and one of the paper, against the oracle.
    const jpeg_fixture::Rgb oracle = jpeg_fixture::Decompress(jpeg);
    for (const auto& [x, y] : {std::pair{240, 60}, std::pair{5, 5}}) {
        // The oracle holds three bytes per pixel: (240, 60) starts at byte (60 * 320 + 240) * 3 =
        // 58320.
        const std::uint8_t* o = oracle.bytes.data() + (std::size_t(y) * 320 + std::size_t(x)) * 3;
        const std::uint16_t p = handle.Pixels()[std::size_t(y) * 320 + std::size_t(x)];
        // Red sits in the lowest five bits, green and blue above it. Shifting the oracle's byte by
        // 3 brings it to the same 0 to 31 range, and one step of difference is allowed for
        // rounding: 200 becomes 25, so 24 to 26 pass.
        EXPECT_NEAR(p & 0x1F, o[0] >> 3, 1);
        EXPECT_NEAR((p >> 5) & 0x1F, o[1] >> 3, 1);
        EXPECT_NEAR((p >> 10) & 0x1F, o[2] >> 3, 1);
    }
    CacheOf(panel).Release(handle);
    // The button is declared after the panel and is destroyed first, so its registration is
    // removed while the pointer is still valid.
    panel.System().UnregisterButton(0x7FFF0077);
}

}  // namespace
