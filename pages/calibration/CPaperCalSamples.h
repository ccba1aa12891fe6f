#pragma once

// The passes of an automatic paper calibration: at most three accepted samples of the five
// measured offsets, their means and a quality figure from 10 (nothing known) to 100 (three
// identical passes). A fourth sample makes the one farthest from the mean of all four go.
//
// Sums are taken in 64 bits and squared distances as saturating unsigned 64-bit sums, so any
// 32-bit input gives a sound result (the quality falls to 10 for wildly scattered passes).

#include <array>
#include <cstdint>
#include <vector>

class CPaperCalSamples {
public:
    static constexpr int kValues = 5;  // FrontX, FrontY, BackX, BackY, CSpeed
    static constexpr std::size_t kKept = 3;
    using Values = std::array<std::int32_t, kValues>;

    // Appends a sample; with more than three the farthest from the mean goes (on equal distances
    // the first of them).
    void Add(const Values& sample);

    std::size_t Count() const { return m_samples.size(); }
    const std::vector<Values>& Samples() const { return m_samples; }
    // The means truncated toward zero; all 0 without samples.
    Values Means() const;
    // 10 to 100.
    int Quality() const;
    // The progress colour step of a quality: 3 (10 to 25), 6, 9 or 12 (76 to 100).
    static int ColourStep(int quality) { return 3 * ((quality - 1) / 25) + 3; }

private:
    // The squared distance of a sample to the means, saturated at the largest 64-bit value.
    static std::uint64_t Distance(const Values& sample, const Values& means);

    std::vector<Values> m_samples;
};
