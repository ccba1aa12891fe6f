/*
 * Adds events to one CEventLog from four threads at once, then reads the files back to check that
 * the accepted events are all there, whole and in order within each thread. The text of an event
 * is its thread number and index, which lets a line be traced to its origin. Events the full ring
 * refuses are allowed, but must appear in LostCount.
 */
#include "foundation/runtime/CEventLog.h"

#include "platform/fs/FileSearch.h"

#include "support/FakeClock.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <thread>
#include <vector>

namespace {

using EventLogConcurrent = TempRootTest;

TEST_F(EventLogConcurrent, FourThreadsAddTenThousandEventsEach)
{
    FakeClock clock(0, platform::LocalTime{2024, 3, 2, 5, 14, 7, 9, 0});
    const WString folder = u"\\NandFlash\\Brindlewick\\Logging\\";
    constexpr int Threads = 4;
    constexpr int PerThread = 10'000;
    auto log = std::make_unique<CEventLog>();
    ASSERT_TRUE(log->Start(0, folder));

    std::vector<std::thread> adders;
    for (int t = 0; t < Threads; ++t)
        adders.emplace_back([&log, t] {
            for (int i = 0; i < PerThread; ++i) {
                const std::string text = std::to_string(t) + " " + std::to_string(i);
                log->AddText(LogEvent::DiagnosticLine, WString(text.begin(), text.end()));
            }
        });
    for (std::thread& t : adders)
        t.join();
    // Read after the joins, when the count can no longer grow, and before the log is destroyed.
    const std::uint64_t lost = log->LostCount();
    // Destroying the log writes what is still queued, so it has to come before the files are read.
    log.reset();

    // The log may have moved to its dated name once on the way; that part comes first.
    std::string all;
    for (const char16_t* name : {u"Log.20240305.txt", u"Log.txt"})
        all += m_root.ReadFile(folder + name).value_or("");

    std::vector<int> next(Threads, 0);
    std::size_t lines = 0;
    const std::string prefix = "05.03.2024 14:07:09 48 ";
    for (std::size_t start = 0, end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = all.substr(start, end - start);
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        int thread = -1, index = -1;
        const char* p = line.data() + prefix.size();
        const char* e = line.data() + line.size();
        auto r = std::from_chars(p, e, thread);
        ASSERT_TRUE(r.ec == std::errc() && thread >= 0 && thread < Threads) << line;
        r = std::from_chars(r.ptr + 1, e, index);
        ASSERT_TRUE(r.ec == std::errc()) << line;
        // Gaps are fine, since lost events skip numbers: after index 4, 7 passes but 4 again
        // fails.
        EXPECT_GE(index, next[thread]) << "each thread's events stay in order";
        next[thread] = index + 1;
        ++lines;
    }
    EXPECT_EQ(lines + lost, std::size_t(Threads) * PerThread) << "every event the ring accepted is in the file";
}

}  // namespace
