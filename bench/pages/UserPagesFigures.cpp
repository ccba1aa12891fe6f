// Figures of the user pages on the shipped theme and English texts in the page-test harness:
// - the user choice opened with 10, 100 and 1,000 created accounts (its entries, the list's own
//   stable sort and the first paint), next to std::stable_sort of the same entries by (number,
//   folded name) in the same run; aim: under 100 ms at 1,000;
// - the administration page's refresh (its button rights and the user count) at 1,000
//   accounts; aim: under 1 ms;
// - one check of a typed password against its stored hash, with the process's peak resident
//   memory afterwards; aim: under 0.5 s (it is paid once per typed password).

#include "core/ContentIds.h"
#include "core/users/CPassword.h"
#include "core/users/CUserStore.h"
#include "pages/users/CPageCfgDlgUserAdministration.h"
#include "pages/users/CPageCfgDlgUserSelect.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Format.h"
#include "support/PageHarness.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kUserFilter = 0x705;

// The one panel of the run (the harness runs one at a time); it keeps its accounts, so the
// figures run from the smallest count to the largest and the accounts are only added.
std::unique_ptr<pagetest::PageHarness> g_panel;
int g_accounts = 0;

pagetest::PageHarness* Panel(int accounts)
{
    if (g_panel == nullptr) {
        g_panel = std::make_unique<pagetest::PageHarness>();
        if (!g_panel->UseShippedData(9)) {
            g_panel.reset();
            return nullptr;
        }
    }
    for (; g_accounts < accounts; ++g_accounts) {
        const std::int32_t type = g_accounts % 3 == 0 ? USER_TYPE_ADMINISTRATOR : USER_TYPE_USER;
        // Names in no particular order, so that the sort has work to do.
        const WString name = platform::Format(u"User %d", (g_accounts * 7919) % 100000).value_or(u"User");
        if (!g_panel->System().Users().AddUser(name, u"", type)) {
            return nullptr;
        }
    }
    g_panel->RunUntilIdle();
    return g_panel.get();
}

void UserChoiceToFirstPaint(benchmark::State& state)
{
    pagetest::PageHarness* h = Panel(int(state.range(0)));
    if (h == nullptr) {
        state.SkipWithError("the panel could not be made");
        return;
    }
    int entries = 0;
    for (auto _ : state) {
        const int presents = h->Display().PresentCount();
        auto* page = new CPageCfgDlgUserSelect(CPageCfgDlgUserSelect::kModeAdministration, kUserFilter, u"");
        entries = page->List().Count();
        if (!page->CreateModeless(h->MainWindow().Handle(), true)) {
            state.SkipWithError("the page was not made");
            return;
        }
        const HWND window = page->GetSafeHwnd();
        h->RunUntilIdle();
        if (h->Display().PresentCount() == presents) {
            state.SkipWithError("the page was not painted");
            return;
        }
        state.PauseTiming();
        (void)platform::DestroyWindow(window);
        h->RunUntilIdle();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
}

struct SortEntry {
    std::int32_t number;
    WString folded;
};

void StableSortOfTheSameEntries(benchmark::State& state)
{
    pagetest::PageHarness* h = Panel(int(state.range(0)));
    if (h == nullptr) {
        state.SkipWithError("the panel could not be made");
        return;
    }
    CUserStore& users = h->System().Users();
    for (auto _ : state) {
        std::vector<SortEntry> entries;
        std::int32_t iterator = -1;
        for (std::int32_t slot = users.NextAccountIndex(iterator, kUserFilter); slot >= 0;
             slot = users.NextAccountIndex(iterator, kUserFilter)) {
            const CUserAccount& account = users.GetAccountAt(slot);
            entries.push_back({CPageCfgDlgUserSelect::SortNumber(account), platform::FoldCase(account.GetName())});
        }
        std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
            return a.number != b.number ? a.number < b.number : a.folded < b.folded;
        });
        benchmark::DoNotOptimize(entries.data());
    }
}

void AdministrationRefresh(benchmark::State& state)
{
    pagetest::PageHarness* h = Panel(int(state.range(0)));
    if (h == nullptr) {
        state.SkipWithError("the panel could not be made");
        return;
    }
    const HWND window = h->Ui().Factory().Open(Cid::PageUserAdministration, h->MainWindow().Handle());
    h->RunUntilIdle();
    auto* page = dynamic_cast<CPageCfgDlgUserAdministration*>(CPageBase::FindRegistered(window));
    if (page == nullptr) {
        state.SkipWithError("the page was not made");
        return;
    }
    for (auto _ : state) {
        page->Refresh(false);
    }
    (void)platform::DestroyWindow(window);
    h->RunUntilIdle();
}

void VerifyTypedPassword(benchmark::State& state)
{
    const CPassword stored = CPassword::FromPlain(u"a typed password");
    bool verified = false;
    for (auto _ : state) {
        verified = stored.Verify(u"a typed password");
        benchmark::DoNotOptimize(verified);
    }
    rusage usage{};
    (void)::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    if (!verified) {
        state.SkipWithError("the password did not verify");
    }
}
BENCHMARK(VerifyTypedPassword)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Each count: the choice, then the plain sort of the same entries.
BENCHMARK(UserChoiceToFirstPaint)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StableSortOfTheSameEntries)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(UserChoiceToFirstPaint)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StableSortOfTheSameEntries)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(UserChoiceToFirstPaint)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StableSortOfTheSameEntries)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdministrationRefresh)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The panel goes before the program's statics do.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_panel.reset();
    benchmark::Shutdown();
    return 0;
}
