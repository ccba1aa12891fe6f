// A scan-like 640 x 480 4:2:0 quality-75 JPEG: our decoder's ReadHeader + Decode16 next to
// libjpeg-turbo decoding the same bytes with the settings the tests use as the oracle (RGB, the
// integer inverse DCT, no fancy upsampling).

#include "support/JpegFixture.h"
#include "ui/images/CJpegDecoder.h"

#include <benchmark/benchmark.h>

namespace {

const std::vector<std::uint8_t>& Scan()
{
    static const std::vector<std::uint8_t> jpeg = jpeg_fixture::Compress(jpeg_fixture::ScanLike(640, 480), {75});
    return jpeg;
}

void BM_JpegOurs(benchmark::State& state)
{
    const std::vector<std::uint8_t>& jpeg = Scan();
    CJpegDecoder decoder;
    std::vector<std::uint16_t> pixels(640 * 480);
    for (auto _ : state) {
        CJpegDecoder::Header header;
        if (!decoder.ReadHeader(jpeg, header) ||
            !decoder.Decode16(std::span(jpeg).subspan(header.scanOffset), pixels)) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["bytes"] = double(jpeg.size());
}
BENCHMARK(BM_JpegOurs)->Unit(benchmark::kMillisecond);

void BM_JpegLibjpegTurbo(benchmark::State& state)
{
    const std::vector<std::uint8_t>& jpeg = Scan();
    jpeg_fixture::Rgb rgb;
    jpeg_fixture::DecompressInto(jpeg, rgb);
    for (auto _ : state) {
        jpeg_fixture::DecompressInto(jpeg, rgb);
        benchmark::DoNotOptimize(rgb.bytes.data());
    }
}
BENCHMARK(BM_JpegLibjpegTurbo)->Unit(benchmark::kMillisecond);

}  // namespace
