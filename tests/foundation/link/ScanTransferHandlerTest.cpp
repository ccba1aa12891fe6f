/*
 * Drives the link's transfer handlers with text frames and compares the answers, the shared
 * transfer state, the files and the posted command ids. A settings import runs from DSETOPEN with
 * a size (state 4) through DSETWRBL blocks to state 5 or 6; an export runs from DSETOPEN with size
 * 0 (state 1) through an offered archive (state 3) to DSETRDBL. An image goes from a size request
 * (state 2) through blocks into a buffer (state 3) to state 4, and a failure sets -1. Reading a
 * shared state also clears its pending flag, so the reads between steps decide whether a later
 * store can post.
 */
#include "foundation/link/ScanHandlerFixture.h"

#include <cstring>

using namespace handlertest;

namespace {

constexpr WStringView kImport = u"\\Temp\\SettingImport.zip";
constexpr WStringView kExport = u"\\Temp\\SettingExport.zip";

// Makes bytes that show when a block lands in the wrong place. Byte i is (i * 7 + seed) % 256, so
// a shift by 1000 changes each value by 7000 % 256 = 88: Pattern(2500, 1) starts with 1, while its
// second thousand starts with 89.
std::string Pattern(std::size_t size, int seed)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 256);
    }
    return out;
}

// The length in braces lets the payload hold any byte, commas and zeros included: Block(0, "abc")
// gives "DSETWRBL:0,{3}abc".
std::string Block(int number, std::string_view bytes)
{
    return "DSETWRBL:" + std::to_string(number) + ",{" + std::to_string(bytes.size()) + "}" + std::string(bytes);
}

class TransferHandlerTest : public HandlerTest {
protected:
    // Without a registered window the state would post nothing, and the notification counts below
    // would be 0 for the wrong reason.
    TransferHandlerTest() { EXPECT_TRUE(m_host.values.settingsTransfer.Subscribe(kMainWnd, true)); }

    CSettingsTransferState Transfer() { return m_host.values.settingsTransfer.Read(); }
    // Counts just the posts that carry the settings transfer id, so posts for other values don't
    // disturb the result.
    std::size_t TransferNotifications() const
    {
        std::size_t n = 0;
        for (UINT id : PostedIds()) {
            n += id == CmdId::SettingsTransfer ? 1 : 0;
        }
        return n;
    }
};

}  // namespace

TEST_F(TransferHandlerTest, ImportArrivesInBlocksOfAThousandBytes)
{
    // A stale file must be gone once the import opens; otherwise its bytes could mix with the new
    // archive.
    ASSERT_TRUE(m_root.MakeFile(kImport, "left over from an earlier import"));
    EXPECT_EQ(SendText("DSETOPEN:2500,33"), std::vector<std::string>{"dsetopen:0"});
    // 2500 bytes in blocks of 1000 make 3 blocks, numbered 0 to 2. State 4 accepts blocks, and it
    // is stored without a notification.
    EXPECT_EQ(Transfer(), (CSettingsTransferState{4, 2500, 33, 2500, 3}));
    EXPECT_FALSE(m_root.Exists(kImport));
    EXPECT_EQ(TransferNotifications(), 0u);

    const std::string archive = Pattern(2500, 1);
    EXPECT_EQ(SendText(Block(0, archive.substr(0, 1000))), std::vector<std::string>{"dsetwrbl:0"});
    EXPECT_EQ(SendText(Block(1, archive.substr(1000, 1000))), std::vector<std::string>{"dsetwrbl:0"});
    EXPECT_EQ(TransferNotifications(), 0u);
    // The last block is sent whole; only the archive's 500 bytes are written.
    EXPECT_EQ(SendText(Block(2, archive.substr(2000) + Pattern(500, 9))), std::vector<std::string>{"dsetwrbl:0"});
    // The last missing block moves the state to 5, and this is the one step of the import that
    // notifies.
    EXPECT_EQ(Transfer().state, 5);
    EXPECT_EQ(TransferNotifications(), 1u);
    EXPECT_EQ(m_root.ReadFile(kImport), archive);
    // State 5 no longer takes blocks, so even a repeat of a valid number gets 504.
    EXPECT_EQ(SendText(Block(2, "x")), std::vector<std::string>{"dsetwrbl:504"});
}

TEST_F(TransferHandlerTest, ImportRefusals)
{
    // No import has been opened yet, so the block is refused before its number or length matters.
    EXPECT_EQ(SendText(Block(0, "abc")), std::vector<std::string>{"dsetwrbl:504"});
    EXPECT_EQ(SendText("DSETOPEN:2500,0"), std::vector<std::string>{"dsetopen:0"});
    struct Case {
        std::string frame;
        const char* answer;
    };
    // With 3 blocks open, -1 and 3 lie just outside the range 0 to 2, and 1001 bytes is one more
    // than a block may hold. A refused block must neither create the file nor end the import, so
    // each case starts from the same state 4.
    const Case cases[] = {
        {Block(-1, "abc"), "dsetwrbl:502"},
        {Block(3, "abc"), "dsetwrbl:502"},
        {Block(0, std::string(1001, 'z')), "dsetwrbl:502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(SendText(c.frame), std::vector<std::string>{c.answer});
        EXPECT_FALSE(m_root.Exists(kImport));
        EXPECT_EQ(Transfer().state, 4);
    }

    // Sizes the panel does not take change nothing.
    EXPECT_EQ(SendText("DSETOPEN:16777217,0"), std::vector<std::string>{"dsetopen:502"});
    // The largest int is worth its own check: rounding it up to whole blocks by adding 999 would
    // overflow 32 bits, so the size has to be refused before such a step.
    EXPECT_EQ(SendText("DSETOPEN:2147483647,0"), std::vector<std::string>{"dsetopen:502"});
    EXPECT_EQ(Transfer(), (CSettingsTransferState{4, 2500, 0, 2500, 3}));
    // 16777216 is the largest size accepted. It gives 16777.216 blocks, rounded up to 16778.
    EXPECT_EQ(SendText("DSETOPEN:16777216,0"), std::vector<std::string>{"dsetopen:0"});
    EXPECT_EQ(Transfer().blocks, 16778);

    // A worker uses the transfer's files: nothing changes while it runs.
    m_host.workerRunning = true;
    // Size 0 would otherwise start an export and replace the open import, so state 4 afterwards
    // proves that the refusal came before any change.
    EXPECT_EQ(SendText("DSETOPEN:0,0"), std::vector<std::string>{"dsetopen:504"});
    EXPECT_EQ(Transfer().state, 4);
    m_host.workerRunning = false;

    // An import file that cannot be written.
    EXPECT_EQ(SendText("DSETOPEN:10,0"), std::vector<std::string>{"dsetopen:0"});
    // A folder under the import file's name makes writing fail. It is created after DSETOPEN so
    // that opening the import still succeeds.
    ASSERT_TRUE(m_root.MakeFolder(kImport));
    // Ten bytes fill the whole import, so a successful write would have ended in state 5. The
    // failed one answers 599 and leaves the import open in state 4.
    EXPECT_EQ(SendText(Block(0, "0123456789")), std::vector<std::string>{"dsetwrbl:599"});
    EXPECT_EQ(Transfer().state, 4);
}

// The last block has come but an earlier one has not: the import ends as one that could not be
// unpacked, so the system tells the scanner that it failed.
TEST_F(TransferHandlerTest, AMissingBlockFailsTheImport)
{
    EXPECT_EQ(SendText("DSETOPEN:2500,0"), std::vector<std::string>{"dsetopen:0"});
    EXPECT_EQ(SendText(Block(0, Pattern(1000, 2))), std::vector<std::string>{"dsetwrbl:0"});
    // Block 2 is the last of three, and its arrival closes the import even though block 1 is still
    // absent.
    EXPECT_EQ(SendText(Block(2, Pattern(500, 2))), std::vector<std::string>{"dsetwrbl:0"});
    EXPECT_EQ(Transfer(), (CSettingsTransferState{6, 2500, 0, 0, 0}));
    EXPECT_EQ(TransferNotifications(), 0u);
    // The failure is reported by a direct post of SettingsImportDone with 4, not by a notification
    // of the shared state. That is why the count above stays 0.
    EXPECT_EQ(m_host.posts, (std::vector<std::pair<UINT, LPARAM>>{{CmdId::SettingsImportDone, 4}}));
    // State 6 is final for this import: the block that was missing cannot repair it by coming
    // late.
    EXPECT_EQ(SendText(Block(1, Pattern(1000, 2))), std::vector<std::string>{"dsetwrbl:504"});

    // A fresh import starts with no block received.
    EXPECT_EQ(SendText("DSETOPEN:1500,0"), std::vector<std::string>{"dsetopen:0"});
    // 1500 bytes make blocks 0 and 1, so block 1 is the last and block 0 is missing. If the mark
    // for block 0 had survived from the import before, this one would end in state 5 instead of 6.
    EXPECT_EQ(SendText(Block(1, "end")), std::vector<std::string>{"dsetwrbl:0"});
    EXPECT_EQ(Transfer().state, 6);
}

TEST_F(TransferHandlerTest, ExportIsReadInBlocksAndThenRemoved)
{
    EXPECT_EQ(SendText("DSETRDST"), std::vector<std::string>{"dsetrdst:504"});
    // Size 0 selects an export. Unlike an import, it notifies at once, because the system has to
    // pack the archive before anything can be read.
    EXPECT_EQ(SendText("DSETOPEN:0,5"), std::vector<std::string>{"dsetopen:0"});
    EXPECT_EQ(Transfer(), (CSettingsTransferState{1, 0, 5, 0, 0}));
    EXPECT_EQ(TransferNotifications(), 1u);
    // While the archive is not ready, the status request succeeds with size 0 but a block request
    // is refused. A scanner can therefore poll DSETRDST until a size appears.
    EXPECT_EQ(SendText("DSETRDST"), std::vector<std::string>{"dsetrdst:0,0"});
    EXPECT_EQ(SendText("DSETRDBL:0"), std::vector<std::string>{"dsetrdbl:504"});

    // The system has packed the archive and offers it.
    const std::string archive = Pattern(2500, 3);
    ASSERT_TRUE(m_root.MakeFile(kExport, archive));
    // This store stands in for the system's own and notifies too, so the poster is cleared after
    // it to leave just the handler's posts in the count.
    m_host.values.settingsTransfer.Set(CSettingsTransferState{3, 0, 5, 2500, 3});
    m_poster.Clear();
    EXPECT_EQ(SendText("DSETRDST"), std::vector<std::string>{"dsetrdst:0,2500"});
    EXPECT_EQ(SendText("DSETRDBL:3"), std::vector<std::string>{"dsetrdbl:502"});
    EXPECT_EQ(SendText("DSETRDBL:-1"), std::vector<std::string>{"dsetrdbl:502"});
    // Blocks may be read out of order: block 1 comes before block 0 and leaves the export in state
    // 3.
    EXPECT_EQ(SendText("DSETRDBL:1"), std::vector<std::string>{"dsetrdbl:0,1,{1000}" + archive.substr(1000, 1000)});
    EXPECT_EQ(Transfer().state, 3);
    // Block 2 holds the archive's final 500 bytes and 500 zeros, which keeps the block at its full
    // 1000. Sending the last block ends the export, although block 0 was never read, so a scanner
    // must ask for it last.
    EXPECT_EQ(SendText("DSETRDBL:2"),
              std::vector<std::string>{"dsetrdbl:0,2,{1000}" + archive.substr(2000) + std::string(500, '\0')});
    EXPECT_EQ(Transfer(), (CSettingsTransferState{0, 0, 5, 0, 0}));
    EXPECT_FALSE(m_root.Exists(kExport));
    // The pending flag was cleared by the read of state 3 above, so a notifying store would have
    // shown up here. The return to state 0 is silent.
    EXPECT_EQ(TransferNotifications(), 0u);
    EXPECT_EQ(SendText("DSETRDBL:2"), std::vector<std::string>{"dsetrdbl:504"});

    // An archive on offer that cannot be read is refused for that block only.
    m_host.values.settingsTransfer.Set(CSettingsTransferState{3, 0, 5, 2500, 3});
    // State 3 offers an archive, but the file was removed with the earlier export, so opening it
    // fails.
    EXPECT_EQ(SendText("DSETRDBL:2"), std::vector<std::string>{"dsetrdbl:599"});
    EXPECT_EQ(Transfer().state, 3);
}

namespace {

// Gives the image handlers a buffer followed by 64 guard bytes of 0xEE that the announced size
// leaves out. A write past 32768 changes the guard instead of going unnoticed.
class ImageHandlerTest : public HandlerTest {
protected:
    static constexpr std::size_t kGuardBytes = 64;

    ImageHandlerTest() : m_buffer(32768 + kGuardBytes, 0xEE)
    {
        CImageTransferState image;
        // The shared state keeps a raw pointer into m_buffer, so the vector must not be resized
        // during a test.
        image.buffer = m_buffer.data();
        image.bufferSize = 32768;
        m_host.values.imageTransfer.Set(image, false);
        EXPECT_TRUE(m_host.values.imageTransfer.Subscribe(kMainWnd, true));
    }

    CImageTransferState Image() { return m_host.values.imageTransfer.Read(); }
    // Changes three fields in place, which keeps the buffer pointer and size intact. Returning
    // false suppresses the post, and the update clears the pending flag, so the handler's next
    // notifying store posts again.
    void SetImage(std::int32_t state, std::int32_t number = 0, std::int32_t side = 0)
    {
        m_host.values.imageTransfer.Update([&](CImageTransferState& image) {
            image.state = state;
            image.imageNumber = number;
            image.side = side;
            return false;
        });
    }
    std::string BufferAt(std::size_t offset, std::size_t size) const
    {
        return std::string(reinterpret_cast<const char*>(m_buffer.data()) + offset, size);
    }
    bool GuardIntact() const
    {
        return std::all_of(m_buffer.begin() + 32768, m_buffer.end(), [](std::uint8_t b) { return b == 0xEE; });
    }

    std::vector<std::uint8_t> m_buffer;
};

// ImageBlock("IMGBLOCK", 2, 256, "x") gives "IMGBLOCK:2,256,{1}x": flag, block index, then the
// counted bytes.
std::string ImageBlock(const char* name, int flag, long long index, std::string_view bytes)
{
    return std::string(name) + ":" + std::to_string(flag) + "," + std::to_string(index) + ",{" +
           std::to_string(bytes.size()) + "}" + std::string(bytes);
}

}  // namespace

TEST_F(ImageHandlerTest, AvailabilityAsksForTheImageAfterAPause)
{
    struct Case {
        std::int32_t number;
        std::int32_t side;
        const char* answer;
        std::int32_t state;
        std::vector<std::string> followUp;
    };
    // With number 0 the fourth value, 7, is asked for; with number 2, below the newest, it is the
    // newest, 5. The leading result 9 does not stop the request. A number equal to the newest, or
    // side 2 where 1 is offered, ends in state -1 with no request.
    const Case cases[] = {
        // imgavail: result, newest, 3rd, 4th, sides
        {0, 0, "imgavail:0,5,2,7,1", 2, {"IMGGET:7,0"}},
        {2, 1, "imgavail:9,5,2,7,1", 2, {"IMGGET:5,1"}},
        {5, 0, "imgavail:0,5,2,7,1", -1, {}},  // not below the newest
        {0, 2, "imgavail:0,5,2,7,1", -1, {}},  // a side above the sides offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetImage(0, c.number, c.side);
        m_host.sleeps.clear();
        m_poster.Clear();
        m_engine.Begin();  // the previous case's follow-up stays unanswered
        Request("IMGAVAIL");
        EXPECT_EQ(SendText(c.answer), c.followUp);
        const CImageTransferState image = Image();
        EXPECT_EQ(image.state, c.state);
        // The stored order differs from the answer's: newest, sides, third, fourth.
        EXPECT_EQ(image.available, (std::array<std::int32_t, 4>{5, 1, 2, 7}));
        EXPECT_EQ(image.imageSize, 0);
        EXPECT_EQ(PostedIds(), std::vector<UINT>{517});
        // The pause of 100 comes before a follow-up request and is skipped when none is sent.
        EXPECT_EQ(m_host.sleeps, c.followUp.empty() ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{100});
    }
    // A stop request during the pause: nothing more is asked.
    SetImage(0);
    m_host.sleepResult = -1;
    Request("IMGAVAIL");
    EXPECT_TRUE(SendText("imgavail:0,5,2,7,1").empty());
}

TEST_F(ImageHandlerTest, ImageSizeStartsTheTransferAndArmsTheGuard)
{
    struct Case {
        const char* answer;
        std::int32_t state;
        std::vector<std::int32_t> guard;
    };
    // A size must be above 0 and below the buffer's 32768, and the result must be 0. Both guard
    // values fit size / 4 + 100 in whole numbers: 1000 gives 250 + 100 = 350, and 32767 gives 8191
    // + 100 = 8291. A refused size arms no guard.
    const Case cases[] = {
        {"imgget:0,1000", 3, {350}}, {"imgget:0,32767", 3, {8291}}, {"imgget:0,32768", -1, {}},
        {"imgget:0,0", -1, {}},      {"imgget:1,100", -1, {}},      {"imgget:-1,100", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Filling with 0x55 first makes the handler's own zeroing visible; a buffer that was
        // already 0 would pass without it.
        std::fill(m_buffer.begin(), m_buffer.begin() + 32768, 0x55);
        SetImage(2);
        m_host.guardArms.clear();
        m_poster.Clear();
        Request("IMGGET:7,0");
        EXPECT_TRUE(SendText(c.answer).empty());
        EXPECT_EQ(Image().state, c.state);
        EXPECT_EQ(PostedIds(), std::vector<UINT>{517});
        EXPECT_EQ(m_host.guardArms, c.guard);
        if (c.state == 3) {
            // Bytes that no block brings read as 0.
            EXPECT_TRUE(std::all_of(m_buffer.begin(), m_buffer.begin() + 32768, [](std::uint8_t b) { return b == 0; }));
        }
    }
    EXPECT_TRUE(GuardIntact());
}

TEST_F(ImageHandlerTest, BlocksFillTheBufferAndNeverLeaveIt)
{
    // No image is being transferred yet, so both kinds of block are refused with 599.
    EXPECT_EQ(SendText(ImageBlock("IMGBLOCK", 0, 0, "abc")), std::vector<std::string>{"imgblock:599"});
    EXPECT_EQ(SendText(ImageBlock("IMGBLK2", 0, 0, "abc")), std::vector<std::string>{"imgblk2:599"});
    SetImage(3);
    std::fill(m_buffer.begin(), m_buffer.begin() + 32768, 0);
    m_poster.Clear();
    const std::string big = Pattern(1000, 5);
    struct Case {
        std::string frame;
        std::size_t offset;  // where the bytes land
        std::size_t stored;  // how many of them
    };
    // IMGBLOCK indexes count in steps of 128 and IMGBLK2 in steps of 1000. Index 255 starts at
    // 32640, so 128 of its 200 bytes fit; index 32 starts at 32000 and keeps 768 of 1000. Indexes
    // 256 and 33 start at or past the end, and 2147483647 * 1000 would overflow 32 bits. Bytes
    // that don't fit are dropped, yet the answer is still 0.
    const Case cases[] = {
        {ImageBlock("IMGBLOCK", 0, 1, big.substr(0, 128)), 128, 128},
        {ImageBlock("IMGBLOCK", 0, 255, big.substr(0, 200)), 32640, 128},
        {ImageBlock("IMGBLOCK", 0, 256, "lost"), 0, 0},
        {ImageBlock("IMGBLOCK", 0, -1, "lost"), 0, 0},
        {ImageBlock("IMGBLK2", 0, 3, big), 3000, 1000},
        {ImageBlock("IMGBLK2", 1, 32, big), 32000, 768},
        {ImageBlock("IMGBLK2", 0, 33, big), 0, 0},
        {ImageBlock("IMGBLK2", 0, -5, big), 0, 0},
        {ImageBlock("IMGBLK2", 0, 2147483647, big), 0, 0},
    };
    for (const Case& c : cases) {
        // The trace is cut to 24 characters because the frames carry raw bytes.
        SCOPED_TRACE(c.frame.substr(0, 24));
        const std::vector<std::uint8_t> before = m_buffer;
        const std::string name = c.frame.substr(0, c.frame.find(':'));
        EXPECT_EQ(SendText(c.frame), std::vector<std::string>{name == "IMGBLOCK" ? "imgblock:0" : "imgblk2:0"});
        if (c.stored > 0) {
            // The first closing brace belongs to the length, so the payload starts right after it
            // even if it contains braces itself.
            EXPECT_EQ(BufferAt(c.offset, c.stored), c.frame.substr(c.frame.find('}') + 1, c.stored));
        } else {
            EXPECT_EQ(m_buffer, before);
        }
        EXPECT_TRUE(GuardIntact());
        EXPECT_EQ(Image().state, 3);
    }
    // Flags 0 and 1 neither notify nor disarm the guard; the transfer stays open until flag 2.
    EXPECT_TRUE(PostedIds().empty());
    EXPECT_EQ(m_host.guardDisarms, 0);

    // Flag 2 completes the image, even from a block that stores nothing.
    EXPECT_EQ(SendText(ImageBlock("IMGBLOCK", 2, 256, "x")), std::vector<std::string>{"imgblock:0"});
    EXPECT_EQ(Image().state, 4);
    EXPECT_EQ(PostedIds(), std::vector<UINT>{517});
    EXPECT_EQ(m_host.guardDisarms, 1);
    // State 4 takes no more blocks, even one with flag 2.
    EXPECT_EQ(SendText(ImageBlock("IMGBLK2", 2, 0, "x")), std::vector<std::string>{"imgblk2:599"});
}

TEST_F(ImageHandlerTest, RequestsThatFailEndTheTransfer)
{
    struct Case {
        const char* request;
        const char* answer;  // nullptr: the request times out
        std::vector<std::string> logged;
    };
    // A timeout is logged with the full request text. An answer with too few values ends the
    // transfer the same way but is not logged as a timeout.
    const Case cases[] = {
        {"IMGAVAIL", nullptr, {"IMGAVAIL"}},
        {"IMGAVAIL", "imgavail:0,1", {}},
        {"IMGGET:1,0", nullptr, {"IMGGET:1,0"}},
        {"IMGGET:1,0", "imgget:0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        SetImage(2);
        m_poster.Clear();
        m_log.timeouts.clear();
        if (c.answer == nullptr) {
            TimeOut(c.request);
        } else {
            Request(c.request);
            EXPECT_TRUE(SendText(c.answer).empty());
        }
        EXPECT_EQ(Image().state, -1);
        EXPECT_EQ(PostedIds(), std::vector<UINT>{517});
        EXPECT_EQ(m_log.timeouts, c.logged);
    }
}

TEST_F(HandlerTest, DisplayImageDrawsCentredOnTheScreen)
{
    const WString images = u"\\NandFlash\\Brindlewick\\Images\\";
    m_host.images[images + u"Logo"] = FakeImage{100, 50, true};
    m_host.images[images + u"Odd"] = FakeImage{101, 51, false};
    m_host.images[images + u"Huge"] = FakeImage{643, 485, false};
    m_host.images[images + u"Sub\\Pic"] = FakeImage{640, 480, false};
    // The mask goes first with And, then the image with Paint. In the other order the And step
    // would act on the image just drawn.
    const std::vector<ScreenBlit> masked = {{ScreenImagePart::Mask, ScreenRop::And},
                                            {ScreenImagePart::Image, ScreenRop::Paint}};
    const std::vector<ScreenBlit> plain = {{ScreenImagePart::Image, ScreenRop::Copy}};
    struct Case {
        const char* frame;
        std::vector<WString> loads;
        std::vector<Drawing> drawings;
    };
    // Positions are (640 - width) / 2 and (480 - height) / 2, truncated toward zero. Odd gives 539
    // / 2 = 269 and 429 / 2 = 214; Huge gives -3 / 2 = -1 and -5 / 2 = -2, where a right shift
    // would give -2 and -3. Missing is looked up but draws nothing, while the rejected names don't
    // even reach the loader.
    const Case cases[] = {
        {"Z_DISPLAYIMAGE:{4}Logo", {images + u"Logo"}, {{270, 215, masked}}},
        {"Z_DISPLAYIMAGE:{3}Odd", {images + u"Odd"}, {{269, 214, plain}}},
        {"Z_DISPLAYIMAGE:{4}Huge", {images + u"Huge"}, {{-1, -2, plain}}},
        {"Z_DISPLAYIMAGE:{7}Sub\\Pic", {images + u"Sub\\Pic"}, {{0, 0, plain}}},
        {"Z_DISPLAYIMAGE:{7}Missing", {images + u"Missing"}, {}},
        // Names that would leave the images folder draw nothing.
        {"Z_DISPLAYIMAGE:{9}..\\Secret", {}, {}},
        {"Z_DISPLAYIMAGE:{8}Sub\\..\\x", {}, {}},
        {"Z_DISPLAYIMAGE:{6}C:Logo", {}, {}},
        {"Z_DISPLAYIMAGE:{5}\\Logo", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        m_host.loads.clear();
        m_host.drawings.clear();
        // The answer is 0 even when nothing was drawn, so the sender cannot tell a missing image
        // from a shown one.
        EXPECT_EQ(SendText(c.frame), std::vector<std::string>{"z_displayimage:0"});
        EXPECT_EQ(m_host.loads, c.loads);
        EXPECT_EQ(m_host.drawings, c.drawings);
    }
}
