// CPU time that two idle link threads (serial on a pseudo-terminal, UDP on loopback) use over
// 10 seconds. An idle link blocks in one wait without a time-out, so the figure should be what
// starting and stopping the threads costs and nothing more.

#include "foundation/link/CSerialLink.h"
#include "foundation/link/CUdpLink.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {

double ProcessCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void BM_LinkIdleCpu(benchmark::State& state)
{
    int peer = -1;
    int terminal = -1;
    char name[256] = {};
    if (::openpty(&peer, &terminal, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::setenv("BRINDLEWICK_COM61", name, 1);
    ::setenv("BRINDLEWICK_UDP_BIND", "127.4.91.1", 1);
    for (auto _ : state) {
        CSerialLink serial;
        CUdpLink udp;
        const bool opened = serial.Open(61) && udp.Open("127.4.91.2", 5100);
        if (!opened) {
            state.SkipWithError("links could not be opened");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // both threads are waiting
        const double before = ProcessCpuMicroseconds();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double used = ProcessCpuMicroseconds() - before;
        state.counters["idle_cpu_us_10s"] = used;
        serial.Close();
        udp.Close();
    }
    ::unsetenv("BRINDLEWICK_COM61");
    ::unsetenv("BRINDLEWICK_UDP_BIND");
    ::close(peer);
    ::close(terminal);
}
BENCHMARK(BM_LinkIdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
