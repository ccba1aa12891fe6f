/*
 * Keeps the best-matching calibration samples and rates how well they agree. Add, Means and
 * Quality build on each other: the means decide which surplus sample goes, and the distances to
 * them decide the quality.
 */
#include "pages/calibration/CPaperCalSamples.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Compares with kMax - b, because a + b could already have wrapped around.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

}  // namespace

void CPaperCalSamples::Add(const Values& sample)
{
    m_samples.push_back(sample);
    if (m_samples.size() <= kKept) {
        return;
    }
    // The means include the new sample, which may itself be dropped. With 10, 11, 12 and 50 in one
    // value and the others equal, the mean is 20, the distances are 100, 81, 64 and 900, and 50
    // goes.
    const Values means = Means();
    std::size_t farthest = 0;
    std::uint64_t largest = Distance(m_samples[0], means);
    for (std::size_t i = 1; i < m_samples.size(); ++i) {
        const std::uint64_t distance = Distance(m_samples[i], means);
        if (distance > largest) {
            largest = distance;
            farthest = i;
        }
    }
    m_samples.erase(m_samples.begin() + std::ptrdiff_t(farthest));
}

CPaperCalSamples::Values CPaperCalSamples::Means() const
{
    Values means{};
    if (m_samples.empty()) {
        return means;
    }
    for (int k = 0; k < kValues; ++k) {
        std::int64_t sum = 0;
        for (const Values& sample : m_samples) {
            sum += sample[std::size_t(k)];
        }
        // The mean of 32-bit values is a 32-bit value; the division truncates toward zero.
        means[std::size_t(k)] = std::int32_t(sum / std::int64_t(m_samples.size()));
    }
    return means;
}

std::uint64_t CPaperCalSamples::Distance(const Values& sample, const Values& means)
{
    std::uint64_t sum = 0;
    for (int k = 0; k < kValues; ++k) {
        const std::int64_t difference = std::int64_t(sample[std::size_t(k)]) - means[std::size_t(k)];
        const std::uint64_t magnitude = std::uint64_t(difference < 0 ? -difference : difference);
        sum = SaturatingAdd(sum, magnitude * magnitude);  // below 2^64: |difference| < 2^32
    }
    return sum;
}

int CPaperCalSamples::Quality() const
{
    const std::size_t n = m_samples.size();
    if (n == 0) {
        return 10;
    }
    const Values means = Means();
    // A missing sample counts like a squared distance of 300, so one or two passes can't reach 100
    // however well they agree.
    std::uint64_t d = n < kKept ? 300 * (kKept - n) : 0;
    for (const Values& sample : m_samples) {
        d = SaturatingAdd(d, Distance(sample, means));
    }
    // A total of 100 shrinks the 90 points by 13/18 to 65; with 10.5 added and the fraction cut
    // off, the quality is 75.
    static const double kFactor = std::log(13.0 / 18.0) / 100.0;
    return int(90.0 * std::exp(double(d) * kFactor) + 10.5);
}
