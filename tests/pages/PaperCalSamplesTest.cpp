/*
 * Feeds sets of five-value samples to CPaperCalSamples and compares the samples it keeps, their
 * means, the quality and the colour step chosen from that quality. One table drives the same four
 * checks with a fresh object for each row, so nothing carries over between cases. A second test
 * pins the limits between the colour steps.
 */
#include "pages/calibration/CPaperCalSamples.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Values = CPaperCalSamples::Values;

struct Case {
    const char* what;
    std::vector<Values> added;
    // In the order added. Beyond three samples the one farthest from the others goes, not the
    // oldest.
    std::vector<Values> kept;
    Values means;
    int quality;
    int step;
};

TEST(PaperCalSamples, MeansQualityAndOutliers)
{
    const Values a{10, 20, -30, 40, 5};
    const Values far{100, 20, -30, 40, 5};
    // Truncation decides some means: the tie keeps 2, 0, 2, so 4 / 3 gives 1, and the extreme pair
    // sums to -1, so -1 / 2 gives 0. The difference within that pair, 2^32 - 1, does not fit 32
    // bits.
    const Case cases[] = {
        {"no sample", {}, {}, {}, 10, 3},
        {"one pass", {a}, {a}, a, 23, 3},
        {"two identical", {a, a}, {a, a}, a, 44, 6},
        {"three identical", {a, a, a}, {a, a, a}, a, 100, 12},
        {"a fourth far sample goes", {a, a, far, a}, {a, a, a}, a, 100, 12},
        {"the first far one goes", {far, a, a, a}, {a, a, a}, a, 100, 12},
        // Four samples two by two: every distance is equal, the lowest index goes.
        {"a distance tie",
         {{0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}},
         {{2, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}},
         {1, 0, 0, 0, 0},
         99,
         12},
        {"negative means truncate toward zero",
         {{-1, -1, -1, -1, -1}, {-2, -2, -2, -2, -2}},
         {{-1, -1, -1, -1, -1}, {-2, -2, -2, -2, -2}},
         {-1, -1, -1, -1, -1},
         43,
         6},
        {"extreme samples",
         {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 0}, {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0}},
         {{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 0}, {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0}},
         {0, 0, 0, 0, 0},
         10,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPaperCalSamples samples;
        for (const Values& value : c.added) {
            samples.Add(value);
        }
        EXPECT_EQ(samples.Samples(), c.kept);
        EXPECT_EQ(samples.Means(), c.means);
        EXPECT_EQ(samples.Quality(), c.quality);
        EXPECT_EQ(CPaperCalSamples::ColourStep(samples.Quality()), c.step);
    }
}

TEST(PaperCalSamples, ColourSteps)
{
    // Both sides of each limit: 25 still gives 3 and 26 gives 6, likewise at 50/51 and 75/76.
    for (const auto& [quality, step] :
         std::vector<std::pair<int, int>>{{10, 3}, {25, 3}, {26, 6}, {50, 6}, {51, 9}, {75, 9}, {76, 12}, {100, 12}}) {
        EXPECT_EQ(CPaperCalSamples::ColourStep(quality), step) << quality;
    }
}

}  // namespace
