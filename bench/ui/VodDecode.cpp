// Decoding a 640 x 480 screen from its ".vod" stream next to a plain copy of its 614,400 bytes.

#include "foundation/files/VodImage.h"
#include "support/ImageFixture.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A screen as the theme draws one: flat panels, framed buttons with text-like strokes, a
// gradient title bar and a photo-like noisy picture.
image_fixture::Picture Screen()
{
    image_fixture::Picture screen = image_fixture::Flat(640, 480, 0x4210);
    std::uint32_t state = 7;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            image_fixture::Pixel& p = screen.pixels[std::size_t(y) * 640 + std::size_t(x)];
            if (y < 40) {
                p = image_fixture::Pixel((x / 21) << 10 | 0x10);
            } else if (x % 160 < 150 && y % 80 < 70 && y > 60) {
                const bool frame = x % 160 < 3 || x % 160 > 146 || y % 80 < 3 || y % 80 > 66;
                const bool stroke = (y % 80) > 30 && (y % 80) < 40 && ((x / 3) % 4) != 0;
                p = frame ? 0x7FFF : stroke ? 0x0000 : 0x5294;
            }
            if (x > 500 && y > 380) {
                state = state * 1664525u + 1013904223u;
                p = image_fixture::Pixel(state >> 17);
            }
        }
    }
    return screen;
}

const std::vector<std::uint8_t>& ScreenFile()
{
    static const std::vector<std::uint8_t> file = image_fixture::EncodeVod(Screen());
    return file;
}

void BM_VodDecodeScreen(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = ScreenFile();
    std::vector<vod::Pixel> pixels(640 * 480);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vod::DecodeVodStream(std::span(file).subspan(vod::kHeaderBytes), pixels));
        benchmark::ClobberMemory();
    }
    state.counters["file bytes"] = double(file.size());
}
BENCHMARK(BM_VodDecodeScreen)->Unit(benchmark::kMicrosecond);

void BM_MemcpyScreen(benchmark::State& state)
{
    std::vector<vod::Pixel> from = Screen().pixels;
    std::vector<vod::Pixel> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), 614400);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
