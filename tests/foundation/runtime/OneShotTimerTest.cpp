#include "foundation/runtime/COneShotTimer.h"

#include "support/RecordingPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::PostedMessage;
using testsupport::RecordingPoster;

constexpr HWND MainWnd = 0x55;
constexpr UINT PowerDownId = 568;
// A wait may end up to a millisecond early by rounding; the delays below are far longer.
constexpr auto Rounding = 2ms;

PostedMessage Expected() { return {MainWnd, WM_COMMAND, MakeCommandWParam(PowerDownId, 0), 0}; }

TEST(OneShotTimer, PostsOnceAfterTheDelay)
{
    RecordingPoster poster;
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(MainWnd, PowerDownId));
    const auto armed = Clock::now();
    timer.Arm(150);
    ASSERT_TRUE(poster.WaitForCount(1));
    EXPECT_GE(poster.PostTimes()[0] - armed, 150ms - Rounding);
    EXPECT_EQ(poster.Posts(), std::vector{Expected()});
    EXPECT_EQ(timer.Delay(), COneShotTimer::Disarmed) << "a post disarms the timer";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(poster.Count(), 1u);
}

// Part of a 300 ms countdown passes, then `restart` starts it again; the one post comes a whole
// delay after the restart. A machine that stalls past the first countdown before the restart
// proves nothing, so that round is run again.
void ExpectCountdownRestartedBy(const std::function<void(COneShotTimer&)>& restart)
{
    for (int round = 0; round < 5; ++round) {
        RecordingPoster poster;
        COneShotTimer timer;
        ASSERT_TRUE(timer.Start(MainWnd, PowerDownId));
        timer.Arm(300);
        std::this_thread::sleep_for(100ms);
        const auto restarted = Clock::now();
        restart(timer);
        ASSERT_TRUE(poster.WaitForCount(1));
        if (poster.PostTimes()[0] < restarted) {
            continue;  // the first countdown ran out before the restart
        }
        EXPECT_GE(poster.PostTimes()[0] - restarted, 300ms - Rounding);
        EXPECT_EQ(timer.Delay(), COneShotTimer::Disarmed);
        return;
    }
    FAIL() << "every round stalled past the first countdown";
}

TEST(OneShotTimer, ReArmingStartsTheDelayAnew)
{
    ExpectCountdownRestartedBy([](COneShotTimer& timer) { timer.Arm(300); });
}

TEST(OneShotTimer, TheActivitySignalRestartsTheCountdown)
{
    ExpectCountdownRestartedBy([](COneShotTimer& timer) {
        timer.Signal();
        EXPECT_EQ(timer.Delay(), 300);
    });
}

TEST(OneShotTimer, DisarmCancelsAndASignalDoesNotArm)
{
    RecordingPoster poster;
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(MainWnd, PowerDownId));
    timer.Arm(200);
    timer.Disarm();
    timer.Signal();
    timer.Arm(-5);
    EXPECT_EQ(timer.Delay(), COneShotTimer::Disarmed);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(poster.Count(), 0u);

    // Armed again after all that, it fires.
    timer.Arm(10);
    EXPECT_TRUE(poster.WaitForCount(1));
}

TEST(OneShotTimer, StopsPromptlyWhileWaitingWithoutLimit)
{
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(MainWnd, PowerDownId));
    EXPECT_TRUE(timer.Stop());
    EXPECT_EQ(timer.State(), ThreadState::Ended);
}

}  // namespace
