// Scanned images from the simulator into the panel's image buffer ("IMGAVAIL", "IMGGET", then the
// scanner's blocks), on both links and in both block sizes, and transfers that fail: cut short by
// the scanner, refused, or never answered. A failed transfer leaves the picture button without an
// image and the next transfer works. Decoding is the image cache's: here it keeps the bytes.

#include "e2e/PanelAgainstSim.h"

#include <gtest/gtest.h>

#include <random>

using namespace e2e;

namespace {

// Far above the serials of the screens' own buttons.
constexpr std::uint32_t kButtonSerial = 0x7FFF0077;
constexpr std::uint32_t kNoImageContentId = 4735;

// A JPEG-framed image of `size` bytes: start marker, an APP0 header, bytes of every value (LF, CR,
// "," and braces included) and the end marker.
std::string JpegBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    while (bytes.size() + 2 < size) {
        bytes.push_back(static_cast<char>(random() & 0xFF));
    }
    bytes += "\xFF\xD9";
    bytes.resize(size);
    return bytes;
}

// Asks for the newest image of the front side for the picture button, as a painted picture cell
// does, and pumps until the button has its answer (an image or none).
bool FetchImage(CPanelAgainstSim& panel, systemtest::CRecordingButton& button)
{
    button.m_waiting = true;
    button.m_symbolImage.clear();
    button.m_symbolId = 0;
    panel.System().QueueImageRequest(kButtonSerial, 0, 0);
    panel.System().OnImageAvailable(1);
    return panel.Loop().PumpUntil([&] { return !button.m_waiting; }, 20000);
}

std::size_t CountFrames(const CScannerSim& sim, std::string_view text, std::size_t first)
{
    const std::vector<std::string> texts = PanelTexts(sim, first);
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

TEST(EndToEndImagesConcurrent, ImageIsReceivedWholeIntoTheImageBuffer)
{
    const struct {
        PanelLink link;
        int pair;
        std::int32_t blockSize;
        std::size_t imageSize;
    } rows[] = {
        {PanelLink::Udp, 30, 1000, 32767},
        {PanelLink::Serial, 31, 1000, 32767},
        {PanelLink::Udp, 32, 128, 20001},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(LinkName(row.link)) + " blocks of " + std::to_string(row.blockSize));
        const std::string jpeg = JpegBytes(row.imageSize, row.pair);
        CPanelAgainstSim panel;
        std::string error;
        ASSERT_TRUE(panel.Start(WithRecordingImages({row.link, PairOf(77, row.pair),
                                                     [&](SimScannerModel& m) {
                                                         m.image = jpeg;
                                                         m.imageBlockSize = row.blockSize;
                                                     }}),
                                error))
            << error;
        ASSERT_TRUE(panel.CompleteStartUp());
        systemtest::CRecordingButton button(4700);
        panel.System().RegisterButton(kButtonSerial, &button);
        const std::size_t first = panel.Sim().PanelFrameCount();

        ASSERT_TRUE(FetchImage(panel, button));
        const std::vector<CRecordingImageCache::Added> added = panel.Images().AddedImages();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].name, u"ImageScan_0_0.jpg");
        EXPECT_TRUE(added[0].bytes == jpeg) << added[0].bytes.size() << " bytes";
        EXPECT_EQ(button.m_symbolImage, u"ImageScan_0_0.jpg");
        EXPECT_EQ(panel.System().Values().imageTransfer.Read().state, 0);
        const std::vector<std::string> texts = PanelTexts(panel.Sim(), first);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], "IMGAVAIL");
        EXPECT_EQ(texts[1], "IMGGET:1,0");
        const std::size_t blocks =
            (row.imageSize + static_cast<std::size_t>(row.blockSize) - 1) / static_cast<std::size_t>(row.blockSize);
        // Every block was answered 0 (the last answer goes out after the handler has stored it).
        const char* blockAnswer = row.blockSize == 128 ? "imgblock:0" : "imgblk2:0";
        EXPECT_TRUE(panel.Loop().PumpUntil([&] { return CountFrames(panel.Sim(), blockAnswer, first) >= blocks; }));
        EXPECT_EQ(CountFrames(panel.Sim(), blockAnswer, first), blocks);
        EXPECT_EQ(panel.Sim().Violations(), std::vector<std::string>{});
        panel.System().UnregisterButton(kButtonSerial);
    }
}

TEST(EndToEndImagesConcurrent, FailedTransfersEndCleanlyAndTheNextOneWorks)
{
    const std::string jpeg = JpegBytes(4000, 7);  // four blocks; the guard allows 4000 / 4 + 100 ms
    CPanelAgainstSim panel;
    std::string error;
    ASSERT_TRUE(panel.Start(
        WithRecordingImages({PanelLink::Udp, PairOf(77, 35), [&](SimScannerModel& m) { m.image = jpeg; }}), error))
        << error;
    ASSERT_TRUE(panel.CompleteStartUp());
    systemtest::CRecordingButton button(4700);
    panel.System().RegisterButton(kButtonSerial, &button);
    CScannerSim& sim = panel.Sim();

    const struct {
        const char* what;
        std::function<void()> misbehave;
        UINT ends;  // the notification that ends the failed transfer
    } failures[] = {
        {"cut short after two blocks", [&] { sim.Configure([](SimScannerModel& m) { m.imageCutAfter = 2; }); },
         CmdId::ImageGuard},
        {"image request refused",
         [&] {
             sim.Misbehave("IMGGET", {SimMisbehaviourKind::Error, 599, 1});
         },
         CmdId::ImageTransfer},
        {"availability never answered",
         [&] {
             sim.Misbehave("IMGAVAIL", {SimMisbehaviourKind::Withhold, 0, 1});
         },
         CmdId::ImageTransfer},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        const std::size_t ended = panel.Loop().CountHandled(failure.ends);
        failure.misbehave();
        ASSERT_TRUE(FetchImage(panel, button));
        EXPECT_GT(panel.Loop().CountHandled(failure.ends), ended);
        EXPECT_EQ(button.m_symbolId, kNoImageContentId);
        EXPECT_TRUE(button.m_symbolImage.empty());
        EXPECT_TRUE(panel.Images().AddedImages().empty());
        EXPECT_EQ(panel.System().Values().imageTransfer.Read().state, 0);

        sim.Configure([](SimScannerModel& m) { m.imageCutAfter = -1; });
        ASSERT_TRUE(FetchImage(panel, button));
        EXPECT_EQ(button.m_symbolImage, u"ImageScan_0_0.jpg");
        const std::vector<CRecordingImageCache::Added> added = panel.Images().AddedImages();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(added[0].bytes == jpeg);
        panel.Images().Clear();
    }
    // The failures were the scanner's: the panel kept to its discipline throughout.
    EXPECT_EQ(sim.Violations(), std::vector<std::string>{});
    panel.System().UnregisterButton(kButtonSerial);
}

}  // namespace
