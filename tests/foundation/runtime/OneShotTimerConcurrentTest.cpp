#include "foundation/runtime/COneShotTimer.h"

#include "support/RecordingPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::RecordingPoster;

// Whether a post arrives at or after `since`; waits generously for it.
bool PostsAfter(const RecordingPoster& poster, Clock::time_point since)
{
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
        for (const auto& t : poster.PostTimes())
            if (t >= since)
                return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Re-arms the timer just as its wait ends, again and again: every last Arm must fire after it.
TEST(OneShotTimerConcurrent, AnArmWhileTheWaitEndsIsNeverLost)
{
    RecordingPoster poster;
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(0x55, 564));
    for (int round = 0; round < 150; ++round) {
        timer.Arm(2);
        std::this_thread::sleep_for(std::chrono::microseconds(1500 + 50 * (round % 20)));
        const auto last = Clock::now();
        timer.Arm(2);
        ASSERT_TRUE(PostsAfter(poster, last)) << "round " << round;
    }
}

// Arm, Disarm and Signal from several threads while the timer runs.
TEST(OneShotTimerConcurrent, ArmingFromSeveralThreads)
{
    RecordingPoster poster;
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(0x55, 568));
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&timer, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t == 0)
                    timer.Arm(i % 3);
                else if (t == 1)
                    timer.Signal();
                else if (i % 50 == 0)
                    timer.Disarm();
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Armed once more after all that, it fires after that Arm (whatever the threads left
    // pending may post meanwhile).
    const auto last = Clock::now();
    timer.Arm(1);
    EXPECT_TRUE(PostsAfter(poster, last));
}

}  // namespace
