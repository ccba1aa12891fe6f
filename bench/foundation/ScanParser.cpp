// Throughput of the message parser over a realistic stream from the scanner (counter reports,
// endorser texts, answers and 1000-byte image blocks), next to a plain scan of the same bytes
// for the next LF. The ratio of the two says what the parser costs above merely finding frames.

#include "foundation/link/CScanMessage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

std::string MakeStream()
{
    std::mt19937 random(7);
    std::string stream;
    for (int i = 0; i < 400; ++i) {
        stream += "\nPCOUNT:1," + std::to_string(100000 + i) + ",234567,345678,456789,567890,0,0,0,0,0,0\r";
        stream += "\nPTEXT:0,{24}Endorser line " + std::to_string(1000 + i) + " text\r";
        stream += "\npstatus:0\r\nrink:0,12345,67890\r";
        if (i % 4 == 0) {
            stream += "\nIMGBLK2:1," + std::to_string(i / 4) + ",{1000}";
            for (int b = 0; b < 1000; ++b) {
                stream.push_back(static_cast<char>(random()));
            }
            stream += "\r";
        }
    }
    return stream;
}

const std::string& Stream()
{
    static const std::string stream = MakeStream();
    return stream;
}

void BM_ScanMessageParse(benchmark::State& state)
{
    const std::string& bytes = Stream();
    CScanMessage message;
    std::size_t messages = 0;
    for (auto _ : state) {
        for (const char c : bytes) {
            if (message.PutByte(static_cast<std::uint8_t>(c))) {
                ++messages;
            }
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanMessageParse);

void BM_ScanForLineFeed(benchmark::State& state)
{
    const std::string& bytes = Stream();
    std::size_t frames = 0;
    for (auto _ : state) {
        for (const char c : bytes) {
            benchmark::DoNotOptimize(c);
            if (c == '\n') {
                ++frames;
            }
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanForLineFeed);

}  // namespace
