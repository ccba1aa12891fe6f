// CGdiSurface::Load of a 640 x 480 image that the image cache holds already, beside a bare
// CSurface::SetBits of the same 614,400 bytes into a surface that exists.

#include "core/CSystem.h"
#include "platform/gdi/CSurface.h"
#include "support/ImageFixture.h"
#include "support/TempRoot.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/images/CImageCache.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void BM_SurfaceLoadCached(benchmark::State& state)
{
    TempRoot root;
    if (!image_fixture::WriteVod(root, u"\\Images\\Screen.vod", image_fixture::Flat(kWidth, kHeight, 0x1234))) {
        state.SkipWithError("the fixture image cannot be written");
        return;
    }
    auto cache = std::make_unique<CImageCache>();
    cache->Start(0x1000000, 0x800000, 0xA00000, 512);
    CSystemSetup setup;
    setup.openLinks = false;
    setup.imageCache = std::move(cache);
    CSystem system(std::move(setup));
    CSystem::SetInstance(&system);
    CGdiSurface surface;
    // This first load fills the cache before the timing starts. If it fails, the loop below runs
    // no iterations, but control still reaches the cleanup at the end, which a return here would
    // miss.
    if (!surface.Load(u"\\Images\\Screen.vod")) {
        state.SkipWithError("the image does not load");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.Load(u"\\Images\\Screen.vod"));
    }
    // The surface lets go of its image while the system is still set. The global pointer is then
    // cleared before the local system goes out of scope.
    surface.Release();
    CSystem::SetInstance(nullptr);
}
BENCHMARK(BM_SurfaceLoadCached);

void BM_SurfaceSetBits(benchmark::State& state)
{
    platform::CSurface surface(kWidth, kHeight);
    // SizeBytes counts bytes and the pixels are 16-bit, so half of 614,400 gives 307,200 elements.
    const std::vector<std::uint16_t> pixels(surface.SizeBytes() / 2, 0x1234);
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.SetBits(pixels.data(), surface.SizeBytes()));
        // Makes the compiler treat the written pixels as read, so the copy cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SurfaceSetBits);

}  // namespace
