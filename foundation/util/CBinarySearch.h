#pragma once

// The one binary-search stepper of every sorted table. The caller owns the table and the
// comparison; the stepper only keeps the bounds and picks the next probe:
//
//     CBinarySearch search;
//     search.Init(count);
//     if (count > 0)
//         while (search.Next(Compare(key, table[search.Probe()]))) {}
//     if (search.Found()) ... table[search.Probe()] ...
//
// Over an empty table the caller does not probe.

#include <cstdint>

class CBinarySearch {
public:
    // low 0, high count (exclusive), probe count / 2, not found.
    void Init(std::int32_t count) { InitRange(0, count); }
    // The same over low (inclusive) to high (exclusive).
    void InitRange(std::int32_t low, std::int32_t high);

    // `comparison` compares the wanted key with the key at Probe(): 0 marks it found and ends;
    // below 0 moves the upper bound to the probe, above 0 the lower bound. Returns 1 while the
    // search goes on (with a new probe), 0 when it has ended (found or not).
    [[nodiscard]] int Next(int comparison);

    std::int32_t Low() const { return m_low; }
    std::int32_t High() const { return m_high; }
    std::int32_t Probe() const { return m_probe; }
    bool Found() const { return m_found; }

private:
    std::int32_t m_low = 0;
    std::int32_t m_high = 0;
    std::int32_t m_probe = 0;
    bool m_found = false;
};
