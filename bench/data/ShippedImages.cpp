// The shipped pictures that the main screens and the menus use (their backgrounds and parts, the
// logo, the state displays, every command and menu tile with its mask), walked through the real
// image cache with the system's arena (16 MiB, eviction target 8 MiB):
//
// WalkMainScreenAndMenuPictures: one walk over all of them once they are cached. Counters:
//   decoded_bytes (the cache's blocks after the walk: what the pictures take decoded),
//   vod_bytes (the same files on disk), pictures, and evicted (pictures no longer cached after
//   the walk; the aim is none, so that walking them never evicts).
// FirstWalkFromDisk: the same walk into an empty cache, every picture decoded from its file.

#include "foundation/util/CFolderTable.h"
#include "platform/text/Encoding.h"
#include "support/ShippedRoot.h"
#include "ui/images/CImageCache.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kArena = 0x1000000;
constexpr std::uint32_t kEvictionTarget = 0x800000;
constexpr std::uint32_t kWarningLevel = 0xA00000;

// The panel paths of the pictures, and their bytes on disk.
std::vector<WString> Pictures(const ShippedRoot& root, std::uint64_t& onDisk)
{
    std::vector<WString> names;
    onDisk = 0;
    const fs::path theme = fs::path(root.HostPath()) / "NandFlash" / "Brindlewick" / "Themes" / "Metal";
    for (const auto& entry : fs::directory_iterator(theme)) {
        const std::string name = entry.path().filename().string();
        for (const char* prefix : {"Main_", "Menu_", "Logo", "StateBtn_", "CidBtn_", "MenuBtn_"}) {
            if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".vod") {
                names.push_back(u"\\NandFlash\\Brindlewick\\Themes\\Metal\\" + platform::Utf8ToWide(name));
                onDisk += entry.file_size();
                break;
            }
        }
    }
    return names;
}

void Walk(CImageCache& cache, const std::vector<WString>& names)
{
    for (const WString& name : names) {
        CImageHandle handle;
        if (cache.LoadVod(name, handle)) {
            cache.Release(handle);
        }
    }
}

void WalkMainScreenAndMenuPictures(benchmark::State& state)
{
    ShippedRoot root;
    std::uint64_t onDisk = 0;
    const std::vector<WString> names = Pictures(root, onDisk);
    CImageCache cache;
    cache.Start(kArena, kEvictionTarget, kWarningLevel, 512);
    Walk(cache, names);
    for (auto _ : state) {
        Walk(cache, names);
    }
    int evicted = 0;
    for (const WString& name : names) {
        const std::optional<int> locks = cache.LockCount(name);
        evicted += locks.has_value() && *locks == 0 ? 1 : 0;
    }
    state.counters["decoded_bytes"] = double(cache.AllocatedBytes());
    state.counters["vod_bytes"] = double(onDisk);
    state.counters["pictures"] = double(names.size());
    state.counters["evicted"] = evicted;
}
BENCHMARK(WalkMainScreenAndMenuPictures)->Unit(benchmark::kMicrosecond);

void FirstWalkFromDisk(benchmark::State& state)
{
    ShippedRoot root;
    std::uint64_t onDisk = 0;
    const std::vector<WString> names = Pictures(root, onDisk);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<CImageCache>();
        cache->Start(kArena, kEvictionTarget, kWarningLevel, 512);
        state.ResumeTiming();
        Walk(*cache, names);
        benchmark::DoNotOptimize(cache->AllocatedBytes());
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(names.size());
}
BENCHMARK(FirstWalkFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
