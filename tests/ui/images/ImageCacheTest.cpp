/*
 * Checks an image cache that decodes pictures from files or JPEG bytes into one arena, finds them
 * again by name and counts the locks on each. A load locks a picture and a release gives the lock
 * back; an unlocked picture stays cached until its space is needed, and then the one released
 * longest ago goes first. The tests follow this through LockCount: a positive number counts locks,
 * -1 is cached but unlocked, and 0 is a name without a block. Byte counts include the 16-byte
 * block headers and the end block, so an empty cache already reports 16.
 */
#include "foundation/files/VodImage.h"
#include "foundation/util/CMarkedText.h"
#include "platform/text/Encoding.h"
#include "support/ImageFixture.h"
#include "support/JpegFixture.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"
#include "ui/images/CImageCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using image_fixture::Flat;
using image_fixture::Picture;
using image_fixture::Pixel;

constexpr std::uint32_t kArena = 0x1000000;
constexpr std::uint32_t kTarget = 0x800000;
constexpr std::uint32_t kWarning = 0xA00000;
// Payload of one full screen: 480 rows of 640 two-byte pixels behind a 20-byte picture header,
// 614,420 bytes. The arena adds 16 more for each block.
constexpr std::uint32_t kScreenBytes = 640 * 2 * 480 + 20;

WString Path(WStringView name) { return WString(u"\\Images\\") + WString(name); }

// Builds the name of a cut-out: the rectangle goes into a marker in front of the base picture's
// name. Right and bottom are exclusive, so 2, 1, 7, 3 names a piece 5 wide and 2 high.
WString SubName(int l, int t, int r, int b, WStringView base)
{
    CMarkedText marked;
    marked.SetMarker(std::uint16_t(l), std::uint16_t(t), std::uint16_t(r), std::uint16_t(b));
    marked.SetText(base);
    return marked.Compose();
}

// Members are destroyed in reverse order, so the cache goes before the poster that records its
// messages and before the folder with its files.
class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { m_cache.Start(kArena, kTarget, kWarning, 512); }

    bool Write(WStringView name, const Picture& picture)
    {
        return image_fixture::WriteVod(m_root, Path(name), picture);
    }
    bool WriteBytes(WStringView name, const std::vector<std::uint8_t>& bytes)
    {
        return m_root.MakeFile(Path(name), image_fixture::AsText(bytes));
    }

    // Loads an image, checks its size and gives a copy of its pixels (released again).
    std::vector<Pixel> LoadPixels(WStringView name)
    {
        CImageHandle handle;
        if (!m_cache.LoadVod(name, handle)) {
            return {};
        }
        // The count comes from the bytes per row and not from the width, so padding pixels are
        // copied too: a width of 5 gives 6 pixels a row. The copy has to be made before the
        // release, because an unlocked block may be moved or evicted.
        std::vector<Pixel> pixels(handle.Pixels(),
                                  handle.Pixels() + std::size_t(handle.BytesPerRow() / 2 * handle.Height()));
        m_cache.Release(handle);
        return pixels;
    }

    // Picture i is filled with the value i, so a test can tell later whether a block still holds
    // its own picture. When released, the pictures are released in load order, which makes the
    // first name the first to be evicted.
    std::vector<WString> LoadScreens(int count, WStringView prefix, bool release)
    {
        std::vector<WString> names;
        for (int i = 0; i < count; ++i) {
            const WString name = Path(WString(prefix) + platform::Utf8ToWide(std::to_string(i)) + u".vod");
            EXPECT_TRUE(image_fixture::WriteVod(m_root, name, Flat(640, 480, Pixel(i))));
            CImageHandle handle;
            EXPECT_TRUE(m_cache.LoadVod(name, handle));
            if (release) {
                m_cache.Release(handle);
            }
            names.push_back(name);
        }
        return names;
    }

    TempRoot m_root;
    testsupport::RecordingPoster m_poster;
    CImageCache m_cache;
};

// Counts only kicks posted without a window, so other recorded messages don't disturb the totals.
std::size_t IdleKicks(const testsupport::RecordingPoster& poster)
{
    std::size_t kicks = 0;
    for (const auto& post : poster.Posts()) {
        kicks += post.window == 0 && post.message == CImageCache::kIdleKick ? 1 : 0;
    }
    return kicks;
}

TEST_F(ImageCacheTest, LoadsAVodAndCountsLocks)
{
    ASSERT_TRUE(Write(u"A.vod", image_fixture::FlatStrip(3, 2, {image_fixture::kRed, image_fixture::kBlue})));
    CImageHandle first, second;
    ASSERT_TRUE(m_cache.LoadVod(Path(u"A.vod"), first));
    EXPECT_EQ(first.Width(), 6);
    EXPECT_EQ(first.Height(), 2);
    EXPECT_EQ(first.BytesPerRow(), 12);
    EXPECT_EQ(first.Pixels()[2], image_fixture::kRed);
    EXPECT_EQ(first.Pixels()[3], image_fixture::kBlue);
    ASSERT_TRUE(m_cache.LoadVod(Path(u"A.vod"), second));
    EXPECT_EQ(second.payload, first.payload);
    EXPECT_EQ(m_cache.LockCount(Path(u"A.vod")), 2);
    // End block, picture header, two rows of 12 bytes and the block's own header. Two locks on one
    // picture count its bytes once.
    EXPECT_EQ(m_cache.LockedBytes(), 16u + 20 + 24 + 16);
    m_cache.Release(second);
    EXPECT_EQ(m_cache.LockCount(Path(u"A.vod")), 1);
    m_cache.Release(first);
    EXPECT_EQ(m_cache.LockCount(Path(u"A.vod")), -1);
    EXPECT_EQ(m_cache.LockedBytes(), 16u);
    // Releasing the last lock lowers only the locked bytes; the block stays allocated, ready for
    // the next load.
    EXPECT_EQ(m_cache.AllocatedBytes(), 16u + 44 + 16);
    m_cache.Release(first);  // not locked: left alone
    EXPECT_EQ(m_cache.LockCount(Path(u"A.vod")), -1);
}

TEST_F(ImageCacheTest, RefusesNamesAndHeadersItCannotUse)
{
    ASSERT_TRUE(Write(u"Caps.VOD", Flat(4, 4, 1)));
    // A row of 46,341 pixels is padded to 92,684 bytes, and that many rows need 4,295,069,244
    // bytes. Cut to 32 bits this would be 101,948, which would fit the arena easily, so the size
    // has to be checked before it wraps.
    vod::VodHeader wide = vod::MakeVodHeader(46341, 46341);
    std::vector<std::uint8_t> overflow(24, 0);
    vod::WriteVodHeader(wide, std::span<std::uint8_t, 20>(overflow.data(), 20));
    ASSERT_TRUE(WriteBytes(u"Overflow.vod", overflow));
    std::vector<std::uint8_t> badRow = image_fixture::EncodeVod(Flat(5, 2, 1));
    badRow[12] = 10;  // bytes per row of a width of 5 must be 12
    ASSERT_TRUE(WriteBytes(u"BadRow.vod", badRow));
    ASSERT_TRUE(WriteBytes(u"Short.vod", std::vector<std::uint8_t>(23, 0)));
    for (const WString& name :
         {WString(), Path(u"Caps.VOD"), Path(u"Missing.vod"), Path(u"Overflow.vod"), Path(u"BadRow.vod"),
          Path(u"Short.vod"), SubName(4, 0, 4, 2, Path(u"Caps.VOD")), SubName(0, 3, 2, 1, Path(u"A.vod"))}) {
        SCOPED_TRACE(platform::WideToUtf8(name));
        CImageHandle handle;
        EXPECT_FALSE(m_cache.LoadVod(name, handle));
        EXPECT_FALSE(handle.HasPixels());
    }
    // Only the end block is counted: none of the refused loads left a block behind.
    EXPECT_EQ(m_cache.AllocatedBytes(), 16u);
}

TEST_F(ImageCacheTest, StreamedReaderMatchesTheOneShotDecoderAcrossChunks)
{
    // The first chunk holds stream words 0 to 32,639: a pattern repeat and a copy are cut there.
    constexpr std::size_t kChunkWords = CImageCache::kReadBufferBytes / 2;
    // Builds a 256 x 300 file with the given token at a chosen word of the stream. The words
    // around it are masked to 15 bits, because a word with a clear top bit stands for one pixel.
    // They differ from their neighbours, so a reader that loses or repeats a word at the chunk
    // border shifts the picture and fails the comparison.
    const auto file = [](std::size_t tokenAt, std::vector<std::uint16_t> token) {
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < tokenAt; ++i) {
            words.push_back(std::uint16_t(i & 0x7FFF));
        }
        words.insert(words.end(), token.begin(), token.end());
        for (int i = 0; i < 40000; ++i) {
            words.push_back(std::uint16_t((i * 7) & 0x7FFF));
        }
        words.push_back(0xFFFF);
        std::vector<std::uint8_t> bytes(20);
        vod::WriteVodHeader(vod::MakeVodHeader(256, 300), std::span<std::uint8_t, 20>(bytes.data(), 20));
        for (const std::uint16_t w : words) {
            bytes.push_back(std::uint8_t(w));
            bytes.push_back(std::uint8_t(w >> 8));
        }
        return bytes;
    };
    std::vector<std::uint16_t> pattern = {0xBC03};
    for (int i = 0; i < 16; ++i) {
        pattern.push_back(std::uint16_t(0x100 + i));
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The start positions decide where the cut falls. From kChunkWords - 5, the pattern's first
    // word and 4 of its 16 pixels end the first chunk, and 12 pixels open the next. From
    // kChunkWords - 1 only the copy word is left in the first chunk; from kChunkWords - 2 the copy
    // word and its distance just fit, and the copy runs at the border.
    const Case cases[] = {
        {"pattern straddling the chunk", file(kChunkWords - 5, pattern)},
        {"copy distance first in the next chunk", file(kChunkWords - 1, {0xC123, 60000})},
        {"copy distance reaching across rows", file(kChunkWords - 2, {0xC040, 32000})},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WString name = u"Chunk" + platform::Utf8ToWide(std::to_string(index++)) + u".vod";
        ASSERT_TRUE(WriteBytes(name, c.bytes));
        // The one-shot decoder has the whole file in memory and meets no chunk border, so its
        // pixels are the reference for the streamed load.
        const std::optional<vod::VodPicture> whole = vod::DecodeVodFile(c.bytes, kArena);
        ASSERT_TRUE(whole);
        EXPECT_EQ(LoadPixels(Path(name)), whole->pixels);
    }
}

TEST_F(ImageCacheTest, TruncatedAndDamagedFilesLoadWithAZeroTail)
{
    const std::vector<std::uint8_t> full = image_fixture::EncodeVod(Flat(640, 480, 0x1234));
    // A stale image in a freed block must not show through.
    ASSERT_TRUE(Write(u"Old.vod", Flat(640, 480, 0x7FFF)));
    ASSERT_EQ(LoadPixels(Path(u"Old.vod")).size(), 640u * 480);
    // Drops the last two words of the stream; the header still promises all 640 x 480 pixels.
    std::vector<std::uint8_t> truncated(full.begin(), full.end() - 4);
    std::vector<std::uint16_t> damaged = {5, 6, 0xC010, 9};  // a copy reaching before the first pixel
    // Keeps the valid 20-byte header, so the load gets as far as the stream and fails only at the
    // copy.
    std::vector<std::uint8_t> damagedFile(full.begin(), full.begin() + 20);
    for (const std::uint16_t w : damaged) {
        damagedFile.push_back(std::uint8_t(w));
        damagedFile.push_back(std::uint8_t(w >> 8));
    }
    ASSERT_TRUE(WriteBytes(u"Cut.vod", truncated));
    ASSERT_TRUE(WriteBytes(u"Bad.vod", damagedFile));

    const std::vector<Pixel> cut = LoadPixels(Path(u"Cut.vod"));
    ASSERT_EQ(cut.size(), 640u * 480);
    EXPECT_EQ(cut.front(), 0x1234);
    EXPECT_EQ(cut.back(), 0);
    const std::vector<Pixel> bad = LoadPixels(Path(u"Bad.vod"));
    ASSERT_EQ(bad.size(), 640u * 480);
    EXPECT_EQ(bad[0], 5);
    EXPECT_EQ(bad[1], 6);
    // The pixels decoded before the damage are kept and all 307,198 others are zero. Damage in the
    // stream doesn't make the load fail, unlike a header that can't be used.
    EXPECT_EQ(std::count(bad.begin(), bad.end(), Pixel(0)), 640 * 480 - 2);
}

TEST_F(ImageCacheTest, SubImagesAreCutAndClippedToTheirBase)
{
    Picture base = Flat(10, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Each value tells its place: 100 * 2 + 8 + 1 = 209 is column 8 of row 2. The added 1
            // keeps zero out of the base, so a zero in a cut-out can only be padding or an area
            // outside the base.
            base.pixels[std::size_t(y * 10 + x)] = Pixel(100 * y + x + 1);
        }
    }
    ASSERT_TRUE(Write(u"Base.vod", base));
    CImageHandle sub;
    ASSERT_TRUE(m_cache.LoadVod(SubName(2, 1, 7, 3, Path(u"Base.vod")), sub));
    EXPECT_EQ(sub.Width(), 5);
    EXPECT_EQ(sub.Height(), 2);
    EXPECT_EQ(sub.BytesPerRow(), 12);
    EXPECT_EQ(std::vector<Pixel>(sub.Pixels(), sub.Pixels() + 12),
              (std::vector<Pixel>{103, 104, 105, 106, 107, 0, 203, 204, 205, 206, 207, 0}));
    m_cache.Release(sub);
    EXPECT_EQ(m_cache.LockCount(Path(u"Base.vod")), -1) << "the base is released again";

    // Only columns 8 and 9 and rows 2 and 3 lie inside the 10 x 4 base. The cut-out keeps its full
    // 5 x 4 size, 6 pixels a row with padding, and the part outside is zero.
    ASSERT_TRUE(m_cache.LoadVod(SubName(8, 2, 13, 6, Path(u"Base.vod")), sub));
    EXPECT_EQ(std::vector<Pixel>(sub.Pixels(), sub.Pixels() + 24),
              (std::vector<Pixel>{209, 210, 0, 0, 0, 0, 309, 310, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    m_cache.Release(sub);
}

TEST_F(ImageCacheTest, CountsHitsAndMissesOfEveryLoad)
{
    using Counts = CImageCache::LoadCounts;
    ASSERT_TRUE(Write(u"Hit.vod", Flat(4, 4, 9)));
    const WString sub = SubName(0, 0, 2, 2, Path(u"Hit.vod"));
    struct Step {
        WString name;
        bool loads;
        Counts after;
    };
    // The counts run on from step to step. Cutting the piece loads its base through the cache as
    // well, so one call adds a miss for the piece and a hit for the base; once the piece is
    // cached, the base is not asked for again and only a hit is added.
    const Step steps[] = {
        {Path(u"Hit.vod"), true, {0, 1}},    // read from its file
        {Path(u"Hit.vod"), true, {1, 1}},    // cached
        {Path(u"None.vod"), false, {1, 2}},  // no file
        {WString(), false, {1, 3}},
        // Cut (a miss) from its cached base (a hit).
        {sub, true, {2, 4}},
        {sub, true, {3, 4}},
    };
    EXPECT_EQ(m_cache.Loads(), Counts{});
    for (const Step& step : steps) {
        SCOPED_TRACE(platform::WideToUtf8(step.name));
        CImageHandle handle;
        EXPECT_EQ(m_cache.LoadVod(step.name, handle), step.loads);
        // Released before the counts are read, so every later step finds its picture unlocked, and
        // a release that changed the counts would show.
        m_cache.Release(handle);
        EXPECT_EQ(m_cache.Loads(), step.after);
    }
}

TEST_F(ImageCacheTest, AFailedFillLeavesNoBlockAndLoadsLaterForReal)
{
    const WString sub = SubName(0, 0, 2, 2, Path(u"Later.vod"));
    CImageHandle handle;
    EXPECT_FALSE(m_cache.LoadVod(sub, handle));
    // The name keeps its entry but the block is given back. A block left behind here would let the
    // next load succeed with pixels that were never written.
    EXPECT_EQ(m_cache.LockCount(sub), 0);
    EXPECT_EQ(m_cache.AllocatedBytes(), 16u);
    EXPECT_EQ(m_cache.LockedBytes(), 16u);
    EXPECT_FALSE(m_cache.LoadVod(sub, handle)) << "no garbage from an unfilled entry";
    ASSERT_TRUE(Write(u"Later.vod", Flat(2, 2, 77)));
    ASSERT_TRUE(m_cache.LoadVod(sub, handle));
    EXPECT_EQ(handle.Pixels()[3], 77);
    m_cache.Release(handle);
}

TEST_F(ImageCacheTest, PassingTheWarningLevelKicksOnceAndIdleStepsCompact)
{
    // 18 screens pass 10 MiB; the last three stay locked.
    const std::vector<WString> cached = LoadScreens(15, u"Screen", true);
    // 15 blocks of 614,436 bytes and the end block make 9,216,556, still below the warning level
    // of 10,485,760. The 17th block reaches 10,445,428, so it is the 18th, the last one held, that
    // passes it.
    EXPECT_EQ(IdleKicks(m_poster), 0u);
    std::vector<CImageHandle> held(3);
    std::vector<Pixel*> pixels;
    for (int i = 0; i < 3; ++i) {
        const WString name = Path(u"Held" + platform::Utf8ToWide(std::to_string(i)) + u".vod");
        ASSERT_TRUE(image_fixture::WriteVod(m_root, name, Flat(640, 480, Pixel(0x100 + i))));
        ASSERT_TRUE(m_cache.LoadVod(name, held[std::size_t(i)]));
        pixels.push_back(held[std::size_t(i)].Pixels());
    }
    EXPECT_GT(m_cache.AllocatedBytes(), kWarning);
    EXPECT_EQ(IdleKicks(m_poster), 1u);
    int steps = 0;
    // 14 blocks would take 8,602,120 bytes and 13 take 7,987,684, so the target of 8,388,608 is
    // met after five evictions. The step limit turns a compaction that makes no progress into a
    // failure instead of an endless loop.
    while (m_cache.AllocatedBytes() > kTarget) {
        ASSERT_TRUE(m_cache.CompactStep());
        ASSERT_LT(++steps, 100);
    }
    // Screens 0 to 4 were the oldest: evicted down to 13 blocks, the rest cached.
    for (std::size_t i = 0; i < cached.size(); ++i) {
        EXPECT_EQ(m_cache.LockCount(cached[i]), i < 5 ? 0 : -1) << i;
    }
    // Then one block moves per step until nothing is left to move.
    int moves = 0;
    // The five evicted screens leave a gap at the front, and the ten cached ones behind it can
    // slide down.
    while (m_cache.CompactStep()) {
        ASSERT_LT(++moves, 100);
    }
    EXPECT_GT(moves, 1);
    EXPECT_FALSE(m_cache.CompactStep()) << "a finished pass does not start again by itself";
    for (int i = 0; i < 3; ++i) {
        // A locked block must not move, since its user holds plain pointers into it. Pointer and
        // content are both compared after the pass.
        EXPECT_EQ(held[std::size_t(i)].Pixels(), pixels[std::size_t(i)]);
        EXPECT_EQ(held[std::size_t(i)].Pixels()[1000], 0x100 + i);
        m_cache.Release(held[std::size_t(i)]);
    }
    // The cached images that moved still hold their pictures.
    EXPECT_EQ(LoadPixels(cached[10])[5], 10);
    // Reading a cached picture back allocates nothing, so the level is not passed a second time.
    EXPECT_EQ(IdleKicks(m_poster), 1u);
}

TEST_F(ImageCacheTest, AnEvictedVodReloadsIntoItsOldEntry)
{
    CImageCache small;
    // Room for exactly three screens: three block headers and the end block make up the 64 extra
    // bytes. With both levels at 0 and no CompactStep call, eviction here comes only from a load
    // that finds no room.
    small.Start(3 * kScreenBytes + 64, 0, 0, 4);
    const std::vector<WString> names = {Path(u"E0.vod"), Path(u"E1.vod"), Path(u"E2.vod"), Path(u"E3.vod")};
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(image_fixture::WriteVod(m_root, names[i], Flat(640, 480, Pixel(i + 1))));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        CImageHandle handle;
        ASSERT_TRUE(small.LoadVod(names[i], handle));
        small.Release(handle);
    }
    // No room for a fourth: the oldest unlocked image makes room at once.
    CImageHandle fourth;
    ASSERT_TRUE(small.LoadVod(names[3], fourth));
    EXPECT_EQ(small.LockCount(names[0]), 0);
    EXPECT_EQ(small.LockCount(names[1]), -1);
    // All four names have entries by now, so a reload that took a new entry instead of the old one
    // could raise the capacity.
    const std::size_t capacity = small.EntryCapacity();
    const CImageCache::LoadCounts loads = small.Loads();
    CImageHandle again;
    ASSERT_TRUE(small.LoadVod(names[0], again));
    EXPECT_EQ(small.Loads(), (CImageCache::LoadCounts{loads.hits, loads.misses + 1}))
        << "a known name whose block was evicted is read again: a miss";
    EXPECT_EQ(again.index, 0);
    EXPECT_EQ(again.Pixels()[100], 1);
    EXPECT_EQ(small.LockCount(names[1]), 0) << "the next oldest made room";
    EXPECT_EQ(small.EntryCapacity(), capacity);
    // With every block locked nothing can be evicted, and the load fails.
    CImageHandle third;
    // Names 3, 0 and 2 now hold the three blocks, each locked.
    ASSERT_TRUE(small.LoadVod(names[2], third));
    CImageHandle none;
    EXPECT_FALSE(small.LoadVod(names[1], none));
    EXPECT_EQ(small.LockCount(names[3]), 1);
}

TEST_F(ImageCacheTest, EvictionFollowsTheOrderOfRelease)
{
    CImageCache small;
    small.Start(3 * kScreenBytes + 64, 0, 0, 4);
    const std::vector<WString> names = {Path(u"R0.vod"), Path(u"R1.vod"), Path(u"R2.vod"), Path(u"R3.vod")};
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(image_fixture::WriteVod(m_root, names[i], Flat(640, 480, Pixel(i))));
    }
    CImageHandle held[3];
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(small.LoadVod(names[i], held[i]));
    }
    // Loaded 0, 1, 2; released 1, 2, 0 (0 twice locked, so its first release keeps it).
    CImageHandle again;
    // Locks name 0 a second time. It was loaded first but will be released last, so evicting by
    // load order would pick the wrong picture.
    ASSERT_TRUE(small.LoadVod(names[0], again));
    small.Release(held[1]);
    small.Release(again);
    EXPECT_EQ(small.LockCount(names[0]), 1);
    small.Release(held[2]);
    small.Release(held[0]);
    CImageHandle fourth;
    ASSERT_TRUE(small.LoadVod(names[3], fourth));
    EXPECT_EQ(small.LockCount(names[1]), 0) << "the first released goes first";
    EXPECT_EQ(small.LockCount(names[2]), -1);
    EXPECT_EQ(small.LockCount(names[0]), -1);
    // The order of release is now 2, 0, 3, so the next load has to evict name 2.
    small.Release(fourth);
    ASSERT_TRUE(small.LoadVod(names[1], fourth));
    EXPECT_EQ(small.LockCount(names[2]), 0);
    EXPECT_EQ(small.LockCount(names[0]), -1);
    small.Release(fourth);
}

TEST_F(ImageCacheTest, JpegEntriesReuseGrowAndNeverReloadFromFiles)
{
    const std::vector<std::uint8_t> big = jpeg_fixture::Compress(jpeg_fixture::ScanLike(200, 100));
    const std::vector<std::uint8_t> smaller = jpeg_fixture::Compress(jpeg_fixture::Flat(100, 50, 255, 0, 0));
    const WString name = u"\\Temp\\ImageScan_1_0.jpg";
    ASSERT_TRUE(m_cache.AddJpeg(name, big));
    // The first entry of an empty cache has index 0. GetPointer fills in the payload without
    // taking a lock: further down, a single LoadVod brings the count to just 1.
    CImageHandle handle{0, 0, nullptr};
    ASSERT_TRUE(m_cache.GetPointer(handle));
    std::uint8_t* const block = handle.payload;
    EXPECT_EQ(handle.Width(), 200);
    const std::uint32_t allocated = m_cache.AllocatedBytes();
    ASSERT_TRUE(m_cache.AddJpeg(name, smaller));
    ASSERT_TRUE(m_cache.GetPointer(handle));
    EXPECT_EQ(handle.payload, block) << "the smaller image reuses the block";
    EXPECT_EQ(handle.Width(), 100);
    // The full first colour ends up in the low five bits of the pixel: 255 becomes 31, or 0x001F.
    EXPECT_EQ(handle.Pixels()[0], 0x001F);
    // The block keeps its size although the new picture needs only 10,020 of its 40,020 bytes.
    EXPECT_EQ(m_cache.AllocatedBytes(), allocated);

    // Locked by a user, the entry's block cannot grow.
    CImageHandle user;
    ASSERT_TRUE(m_cache.LoadVod(name, user));
    const std::vector<std::uint8_t> larger = jpeg_fixture::Compress(jpeg_fixture::ScanLike(300, 200));
    // 300 x 200 pixels need 120,020 bytes, so the entry would have to change blocks while the user
    // still points into the old one. The call fails and leaves the old picture as it was.
    EXPECT_FALSE(m_cache.AddJpeg(name, larger));
    EXPECT_EQ(user.Pixels()[0], 0x001F);
    EXPECT_EQ(m_cache.LockCount(name), 1);
    m_cache.Release(user);
    ASSERT_TRUE(m_cache.AddJpeg(name, larger));
    ASSERT_TRUE(m_cache.LoadVod(name, user));
    EXPECT_EQ(user.Width(), 300);
    m_cache.Release(user);

    // Evicted, it stays gone even when a file of that name exists.
    ASSERT_TRUE(image_fixture::WriteVod(m_root, name, Flat(4, 4, 1)));
    CImageCache small;
    // The arena holds one screen and nothing beside it, so loading Big.vod has to evict the JPEG
    // picture.
    small.Start(kScreenBytes + 64, 0, 0, 4);
    ASSERT_TRUE(small.AddJpeg(name, smaller));
    ASSERT_TRUE(image_fixture::WriteVod(m_root, Path(u"Big.vod"), Flat(640, 480, 3)));
    CImageHandle bigVod;
    ASSERT_TRUE(small.LoadVod(Path(u"Big.vod"), bigVod));
    small.Release(bigVod);
    EXPECT_EQ(small.LockCount(name), 0);
    // The big picture is unlocked, so room could be made; the load fails because the pixels came
    // from AddJpeg and not from a file.
    EXPECT_FALSE(small.LoadVod(name, user));
}

TEST_F(ImageCacheTest, AddJpegRefusesDamagedAndOversizedHeaders)
{
    std::vector<std::uint8_t> jpeg = jpeg_fixture::Compress(jpeg_fixture::Flat(16, 16, 1, 2, 3));
    EXPECT_FALSE(m_cache.AddJpeg(u"", jpeg));
    EXPECT_FALSE(m_cache.AddJpeg(u"X.jpg", {}));
    EXPECT_FALSE(m_cache.AddJpeg(u"X.jpg", std::span(jpeg).first(40)));
    // Looks for the baseline frame header. Behind the marker come two length bytes and one
    // precision byte, then height and width with the high byte first, at i + 5 and i + 7. 46,341
    // is written as 181 and 5.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // 46341 x 46341: the size would overflow 32 bits.
            jpeg[i + 5] = jpeg[i + 7] = 46341 >> 8;
            jpeg[i + 6] = jpeg[i + 8] = 46341 & 0xFF;
            break;
        }
    }
    EXPECT_FALSE(m_cache.AddJpeg(u"X.jpg", jpeg));
    EXPECT_EQ(m_cache.AllocatedBytes(), 16u);
    EXPECT_FALSE(m_cache.LockCount(u"X.jpg"));
}

TEST_F(ImageCacheTest, ImageInfoComesFromTheCacheOrTheFile)
{
    ASSERT_TRUE(Write(u"I.vod", Flat(7, 3, 9)));
    std::array<std::uint8_t, 24> info{};
    // Nothing has loaded I.vod yet, so the header comes from the file. J.jpg below has no file and
    // can be answered only from the cache.
    ASSERT_TRUE(m_cache.GetImageInfo(Path(u"I.vod"), info));
    EXPECT_EQ(vod::ReadVodHeader(info)->width, 7u);
    ASSERT_TRUE(m_cache.AddJpeg(u"J.jpg", jpeg_fixture::Compress(jpeg_fixture::Flat(33, 17, 0, 0, 0))));
    ASSERT_TRUE(m_cache.GetImageInfo(u"J.jpg", info));
    EXPECT_EQ(vod::ReadVodHeader(info)->width, 33u);
    // 33 pixels take 66 bytes, padded to the next multiple of four.
    EXPECT_EQ(vod::ReadVodHeader(info)->bytesPerRow, 68u);
    EXPECT_FALSE(m_cache.GetImageInfo(Path(u"None.vod"), info));
}

TEST(ImageCacheDumpTest, ListsEveryBlockAsTheGoldenText)
{
    TempRoot root;
    ASSERT_TRUE(image_fixture::WriteVod(root, u"\\A.vod", Flat(4, 2, 1)));
    ASSERT_TRUE(image_fixture::WriteVod(root, u"\\B.vod", Flat(2, 2, 1)));
    CImageCache cache;
    cache.Start(4096, 0x800000, 0xA00000, 512);
    CImageHandle a, b;
    ASSERT_TRUE(cache.LoadVod(u"\\A.vod", a));
    ASSERT_TRUE(cache.LoadVod(u"\\B.vod", b));
    // Takes a second lock on A, shown as Demand 2, while the release leaves B cached at -1.
    ASSERT_TRUE(cache.LoadVod(u"\\A.vod", a));
    cache.Release(b);
    // A needs 20 + 2 * 8 = 36 bytes and B 20 + 2 * 4 = 28, so B starts at 16 + 36 = 0x34 and the
    // free block at 0x60. The end block sits at 4,096 - 16 = 0xFF0, and the number in brackets is
    // the offset of the next block. 112 counts both pictures and the end block with their headers;
    // 68 leaves out the unlocked B. Index -1 marks free space and -2 the end.
    EXPECT_EQ(cache.DumpText(), "DataHead Dump -----------------------------------\n"
                                "Alloc      112\n"
                                "Commited   68\n"
                                "Heap Block: 00000000 Offset=      36 [00000034] Index=  0 Demand=   2\n"
                                "Heap Block: 00000034 Offset=      28 [00000060] Index=  1 Demand=  -1\n"
                                "Heap Block: 00000060 Offset=    3968 [00000FF0] Index= -1            \n"
                                "Heap Block: 00000FF0 Offset=       0 [00000000] Index= -2            \n");
}

}  // namespace
