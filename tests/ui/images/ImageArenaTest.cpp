/*
 * Checks an arena that hands out blocks by byte offset and links them in both directions through
 * their headers, up to an end block. The split, merge and move tests allocate and free a few
 * blocks, then read the chain back as offset, size and owner, so a wrong cut or join shows up in a
 * neighbour. The expected numbers rest on 16 header bytes in front of every payload, with one more
 * header for the end block.
 */
#include "ui/images/CImageArena.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    std::uint32_t offset;
    std::uint32_t size;
    std::int32_t owner;
    bool operator==(const Seen&) const = default;
};

// The end block is listed too, so a chain has one entry more than its used and free blocks. The
// first block must give kNone as its back link.
std::vector<Seen> Chain(const CImageArena& arena)
{
    std::vector<Seen> blocks;
    std::uint32_t previous = CImageArena::kNone;
    for (std::uint32_t at = arena.First(); at != CImageArena::kNone;) {
        const CImageArena::Block b = arena.Header(at);
        EXPECT_EQ(b.previous, previous) << "broken back link at " << at;
        blocks.push_back({at, b.size, b.owner});
        previous = at;
        at = b.next;
    }
    return blocks;
}

TEST(ImageArenaTest, SlackDecidesWholeSkippedOrSplit)
{
    constexpr std::uint32_t n = 1000;
    struct Case {
        std::uint32_t slack;
        bool taken;
        std::uint32_t blockSize;  // payload of the block taken
        std::uint32_t restSize;   // payload of the free block split off (0: none)
    };
    // The pairs 63/64 and 1024/1025 sit on either side of the two limits. A split pays for the new
    // header out of the slack: 1,025 - 16 leaves 1,009.
    const Case cases[] = {
        {0, true, n, 0}, {63, true, n + 63, 0}, {64, false, 0, 0}, {1024, false, 0, 0}, {1025, true, n, 1009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slack);
        CImageArena arena;
        // Two headers, one for the single free block and one for the end block, leave exactly n +
        // slack bytes of payload.
        ASSERT_TRUE(arena.Create(n + c.slack + 2 * CImageArena::kHeaderBytes));
        const std::uint32_t block = arena.Allocate(n, 7);
        if (!c.taken) {
            // The arena has no second free block, so passing this one over means failure.
            EXPECT_EQ(block, CImageArena::kNone);
            continue;
        }
        ASSERT_EQ(block, 0u);
        EXPECT_EQ(arena.Header(block).size, c.blockSize);
        const std::vector<Seen> chain = Chain(arena);
        ASSERT_EQ(chain.size(), c.restSize != 0 ? 3u : 2u);
        if (c.restSize != 0) {
            EXPECT_EQ(chain[1], (Seen{n + 16, c.restSize, CImageArena::kFree}));
        }
        EXPECT_EQ(chain.back().owner, CImageArena::kEnd);
    }
}

TEST(ImageArenaTest, SkippedBlockLeavesRoomForALaterFit)
{
    CImageArena arena;
    ASSERT_TRUE(arena.Create(100000));
    const std::uint32_t a = arena.Allocate(1500, 0);
    const std::uint32_t b = arena.Allocate(2000, 1);
    ASSERT_NE(b, CImageArena::kNone);
    (void)arena.Free(a);
    // 1,500 bytes free at the front: 1,000 leaves 500 of slack, so the block is passed over.
    EXPECT_GT(arena.Allocate(1000, 2), b);
    // 1,500 - 1,450 leaves 50 bytes, under the limit of 64, so the block is taken whole.
    EXPECT_EQ(arena.Allocate(1450, 3), a);
}

TEST(ImageArenaTest, FreeMergesWithBothNeighbours)
{
    CImageArena arena;
    ASSERT_TRUE(arena.Create(100000));
    const std::uint32_t a = arena.Allocate(2000, 0);
    const std::uint32_t b = arena.Allocate(2000, 1);
    const std::uint32_t c = arena.Allocate(2000, 2);
    const std::uint32_t d = arena.Allocate(2000, 3);
    (void)arena.Free(a);
    (void)arena.Free(c);
    // Free a, used b, free c, used d, the free rest and the end block.
    ASSERT_EQ(Chain(arena).size(), 6u);
    EXPECT_EQ(arena.Free(b), a);
    const std::vector<Seen> chain = Chain(arena);
    ASSERT_EQ(chain.size(), 4u);
    // Three payloads and the two headers between them become one: 3 * 2,000 + 2 * 16 = 6,032.
    EXPECT_EQ(chain[0], (Seen{a, d - a - 16, CImageArena::kFree}));
    EXPECT_EQ(chain[1].offset, d);
    // Freeing the last used block merges with the free space up to the end block.
    (void)arena.Free(d);
    ASSERT_EQ(Chain(arena).size(), 2u);
    EXPECT_EQ(Chain(arena)[0].size, 100000u - 32);
}

TEST(ImageArenaTest, MoveOneDownSlidesAMovableBlockIntoTheGap)
{
    CImageArena arena;
    ASSERT_TRUE(arena.Create(100000));
    const std::uint32_t a = arena.Allocate(2000, 0);
    const std::uint32_t b = arena.Allocate(3000, 1);
    const std::uint32_t c = arena.Allocate(2000, 2);
    const std::uint32_t d = arena.Allocate(2000, 3);
    // The block moves down 2,016 bytes but is 3,000 long, so its old and new places overlap. Marks
    // at both ends show a copy that overwrote bytes it had yet to read.
    arena.Payload(b)[0] = 0x5A;
    arena.Payload(b)[2999] = 0xA5;
    (void)arena.Free(a);
    (void)arena.Free(c);
    // Neither block behind a free one may move.
    EXPECT_EQ(arena.MoveOneDown([](std::int32_t owner) { return owner != 1 && owner != 3; }), CImageArena::kNone);
    EXPECT_EQ(arena.MoveOneDown([](std::int32_t) { return true; }), a);
    EXPECT_EQ(arena.Payload(a)[0], 0x5A);
    EXPECT_EQ(arena.Payload(a)[2999], 0xA5);
    const std::vector<Seen> chain = Chain(arena);
    ASSERT_EQ(chain.size(), 5u);
    // The moved block ends at 3,016 and d stays at 7,048, which leaves 7,048 - 3,016 - 16 = 4,016
    // free bytes.
    EXPECT_EQ(chain[0], (Seen{a, 3000, 1}));
    // The old gap and the free block behind the moved one are one free block now.
    EXPECT_EQ(chain[1], (Seen{a + 3016, d - (a + 3016) - 16, CImageArena::kFree}));
    EXPECT_EQ(chain[2].offset, d);
}

TEST(ImageArenaTest, RefusesUnusableSizes)
{
    CImageArena arena;
    EXPECT_FALSE(arena.Create(16));
    EXPECT_EQ(arena.Allocate(4, 0), CImageArena::kNone);
    // 32 bytes hold just the two headers, so only an empty payload fits. Its offset 0 is a valid
    // result, which is why failure is kNone and not 0.
    EXPECT_TRUE(arena.Create(32));
    EXPECT_EQ(arena.Allocate(0, 0), 0u);
}

}  // namespace
