/*
 * Checks how flag bits move a rectangle within a container, with each axis decided by its own
 * three flags. The rectangle is changed in place, and its width and height must stay the same.
 */
#include "foundation/util/AlignRect.h"

#include <gtest/gtest.h>

namespace {

struct Rect {
    int left, top, right, bottom;
};

// The free width is 11 - 4 = 7, and half of it is truncated to 3. Adding the left flag to the
// centring flag cancels the move.
TEST(AlignRect, EdgeCaseOfCentring)
{
    const Rect container{0, 0, 11, 0};
    Rect r{0, 0, 4, 0};
    AlignRect(container, r, 1);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right, 7);
    r = {0, 0, 4, 0};
    AlignRect(container, r, 0x100001);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 4);
}

TEST(AlignRect, EveryFlagCombination)
{
    // Container 10,20 - 110,70; rectangle 13 x 7 at 1,2. Horizontal positions: kept 1, centred
    // 53, right 97, left 10. Vertical: kept 2, centred 41, bottom 63, top 20.
    const Rect container{10, 20, 110, 70};
    struct Case {
        std::uint32_t flags;
        int left, top;
    };
    // Horizontally 1 centres, 2 goes right and 0x100000 goes left; vertically these are 4, 8 and
    // 0x200000. Centring shifts by (10 + 110 - 1 - 14) / 2 = 52, so left goes from 1 to 53.
    const Case cases[] = {
        {0, 1, 2},
        {1, 53, 2},
        {2, 97, 2},
        {0x100000, 10, 2},
        {4, 1, 41},
        {5, 53, 41},
        {6, 97, 41},
        {0x100004, 10, 41},
        {8, 1, 63},
        {9, 53, 63},
        {10, 97, 63},
        {0x100008, 10, 63},
        {0x200000, 1, 20},
        {0x200001, 53, 20},
        {0x200002, 97, 20},
        {0x300000, 10, 20},
        // Two flags on one axis leave the rectangle where it is.
        {3, 1, 2},
        {12, 1, 2},
        {0x100001, 1, 2},
        {0x100002, 1, 2},
        {0x200004, 1, 2},
        {0x200008, 1, 2},
        {7, 1, 2},
        {0x30000F, 1, 2},
        // Bits outside 0x30000F do not count.
        {0x10 | 5, 53, 41},
        {0x400000 | 10, 97, 63},
        {0xFFC0FFF0, 1, 2},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh rectangle, because the call before it has moved the last one.
        Rect r{1, 2, 14, 9};
        AlignRect(container, r, c.flags);
        EXPECT_EQ(r.left, c.left) << std::hex << c.flags;
        EXPECT_EQ(r.top, c.top) << std::hex << c.flags;
        EXPECT_EQ(r.right - r.left, 13) << std::hex << c.flags;
        EXPECT_EQ(r.bottom - r.top, 7) << std::hex << c.flags;
    }
}

TEST(AlignRect, CentringTruncatesTowardZero)
{
    // (0 + 11 - 20 - 24) / 2 = -16.5, truncated to -16.
    const Rect container{0, 0, 11, 11};
    Rect r{20, 20, 24, 24};
    AlignRect(container, r, 5);
    // The shift of -16 takes 20 to 4. Rounding down to -17 would give 3, so this case tells the
    // two roundings apart.
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 8);
}

}  // namespace
