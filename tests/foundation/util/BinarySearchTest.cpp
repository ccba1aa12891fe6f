/*
 * Drives a binary search object that never sees the table itself. The caller sets the bounds,
 * reads the entry at the current probe, and hands the sign of the comparison to Next until that
 * returns 0. Found then tells a hit from an exhausted range.
 */
#include "foundation/util/CBinarySearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Outcome {
    bool found = false;
    int probe = -1;
    int probes = 0;
};

Outcome Search(const std::vector<int>& table, int key)
{
    CBinarySearch search;
    search.Init(static_cast<int>(table.size()));
    Outcome out;
    // An empty table has no entry to read at the first probe, so the default outcome is returned.
    if (table.empty())
        return out;
    for (;;) {
        ++out.probes;
        const int value = table[static_cast<std::size_t>(search.Probe())];
        // The sign is that of the key against the entry, so -1 means the key lies below the probe.
        if (!search.Next(key < value ? -1 : key > value ? 1 : 0))
            break;
    }
    out.found = search.Found();
    out.probe = search.Probe();
    return out;
}

TEST(BinarySearch, InitSetsBoundsAndMiddleProbe)
{
    CBinarySearch s;
    // The upper bound is the entry count, one past the last index, and the probe is (0 + 7) / 2 =
    // 3.
    s.Init(7);
    EXPECT_EQ(s.Low(), 0);
    EXPECT_EQ(s.High(), 7);
    EXPECT_EQ(s.Probe(), 3);
    EXPECT_FALSE(s.Found());
    s.InitRange(4, 9);
    EXPECT_EQ(s.Low(), 4);
    EXPECT_EQ(s.High(), 9);
    EXPECT_EQ(s.Probe(), 6);
}

TEST(BinarySearch, StepsOfOneSearch)
{
    // Over {10, 20, 30, 40}: probe 2 (30); the key 15 is below: high 2, probe 1 (20); below
    // again: high 1, probe 0 (10); above: probe equals low, the search ends without a find.
    CBinarySearch s;
    s.Init(4);
    EXPECT_EQ(s.Probe(), 2);
    ASSERT_EQ(s.Next(-1), 1);
    EXPECT_EQ(s.High(), 2);
    EXPECT_EQ(s.Probe(), 1);
    ASSERT_EQ(s.Next(-1), 1);
    EXPECT_EQ(s.Probe(), 0);
    EXPECT_EQ(s.Next(1), 0);
    EXPECT_FALSE(s.Found());
}

// The first step lowers the upper bound to 0 and the probe stays at 0, so the same entry is read
// twice.
TEST(BinarySearch, OneEntryGreaterThanTheKeyEndsAfterTwoProbes)
{
    const Outcome o = Search({50}, 10);
    EXPECT_FALSE(o.found);
    EXPECT_EQ(o.probes, 2);
}

TEST(BinarySearch, FindsEveryEntryAndMissesEveryGap)
{
    for (int count = 1; count <= 33; ++count) {
        std::vector<int> table;
        for (int i = 0; i < count; ++i)
            table.push_back(10 * i + 10);
        for (int i = 0; i < count; ++i) {
            const Outcome hit = Search(table, table[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(hit.found) << count << " " << i;
            EXPECT_EQ(hit.probe, i) << count << " " << i;
            EXPECT_LE(hit.probes, 8);
        }
        // The keys 5, 15, 25 and so on fall below, between and above the entries, which are
        // multiples of 10.
        for (int key = 5; key <= 10 * count + 15; key += 10) {
            const Outcome miss = Search(table, key);
            EXPECT_FALSE(miss.found) << count << " " << key;
            EXPECT_LE(miss.probes, 8);
        }
    }
}

}  // namespace
