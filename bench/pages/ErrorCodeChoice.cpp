// The code choice of the error-layout page over a language that describes 500 error codes: the
// walk over the language's "@ErrorCode." keys, the list's entries ("<description> (<code>)") and
// the list's neighbour-swap sort, next to the walk and the entries without the sort in the same
// run. The language's keys sort as text, so the codes arrive out of numeric order and the entries
// out of text order, as with a real language. Aim: the whole under 100 ms.

#include "foundation/files/CLanguageDb.h"
#include "pages/layout/ErrorCodeTexts.h"
#include "support/CompileSource.h"
#include "tools/langc/CLanguageCompiler.h"
#include "ui/controls/CListEntry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kCodes = 500;

// Descriptions that do not follow the codes' order, so the sort has work to do.
std::string Source()
{
    std::string source = "Global.Name = Bench\n@ErrorCode.Default.Title = Fault\n@ErrorCode.Unknown = Unknown\n";
    for (int i = 0; i < kCodes; ++i) {
        const std::string code = std::to_string(100 + i);
        source += "@ErrorCode." + code + ".Desc = Fault " + std::to_string(((100 + i) * 7919) % 1000) +
                  " of the transport\n";
        source += "@ErrorCode." + code + ".Title = Fault " + code + "\n";
        source += "@ErrorCode." + code + ".1.Info = Open the cover.\n";
    }
    return source;
}

const CLanguageDb& Language()
{
    static const std::vector<std::uint8_t> image = CompileSource<CLanguageCompiler>("bench.lang", Source());
    static CLanguageDb language;
    if (!language.IsLoaded()) {
        (void)language.LoadImage(image.data(), image.size());
    }
    return language;
}

ListEntries WalkAndFill()
{
    ListEntries entries;
    for (const ErrorCodeText& code : ListErrorCodes(Language())) {
        const std::string number = std::to_string(code.code);
        entries.push_back(std::make_unique<CListEntry>(
            code.description + u" (" + WString(number.begin(), number.end()) + u")", std::int32_t(code.code)));
    }
    return entries;
}

void CodeChoiceWalkFillSort(benchmark::State& state)
{
    int passes = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        ListEntries entries = WalkAndFill();
        passes = SortListEntries(entries);
        count = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(count);
    state.counters["sort_passes"] = passes;
}
BENCHMARK(CodeChoiceWalkFillSort)->Unit(benchmark::kMillisecond);

void CodeChoiceWalkFill(benchmark::State& state)
{
    for (auto _ : state) {
        ListEntries entries = WalkAndFill();
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(CodeChoiceWalkFill)->Unit(benchmark::kMillisecond);

}  // namespace
