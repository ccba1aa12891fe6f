// The list's neighbour-swap sort over 4,096 natural-order entries: already in order (one pass,
// no swap) and shuffled (the passes grow with the distance entries travel).

#include "ui/controls/CListEntry.h"

#include "platform/text/Format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kEntries = 4096;

// "Profile 1" ... "Profile 4096", in natural order.
ListEntries SortedEntries()
{
    ListEntries entries;
    entries.reserve(kEntries);
    for (int i = 1; i <= kEntries; ++i) {
        auto entry = std::make_unique<CListEntry>(platform::Format(u"Profile %d", i).value_or(WString()), i);
        entry->SetSortKind(ListSortKind::Natural);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void SortInOrder(benchmark::State& state)
{
    ListEntries entries = SortedEntries();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SortListEntries(entries));
    }
}
BENCHMARK(SortInOrder)->Unit(benchmark::kMicrosecond);

void SortShuffled(benchmark::State& state)
{
    std::mt19937 random(4096);
    ListEntries entries = SortedEntries();
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(entries.begin(), entries.end(), random);
        state.ResumeTiming();
        passes = SortListEntries(entries);
    }
    state.counters["passes"] = passes;
}
BENCHMARK(SortShuffled)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
