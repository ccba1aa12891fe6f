#include "foundation/runtime/COneShotTimer.h"

#include "support/RecordingPoster.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST(OneShotTimer, ReArmingStartsTheDelayAnew)
{
    RecordingPoster poster;
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(MainWnd, PowerDownId));
    timer.Arm(300);
    std::this_thread::sleep_for(100ms);
    const auto rearmed = Clock::now();
    timer.Arm(300);
    ASSERT_TRUE(poster.WaitForCount(1));
    EXPECT_GE(poster.PostTimes()[0] - rearmed, 300ms - Rounding);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(poster.Count(), 1u);
}

TEST(OneShotTimer, TheActivitySignalRestartsTheCountdown)
{
    RecordingPoster poster;
    COneShotTimer timer;
    ASSERT_TRUE(timer.Start(MainWnd, PowerDownId));
    timer.Arm(300);
    std::this_thread::sleep_for(100ms);
    const auto signalled = Clock::now();
    timer.Signal();
    EXPECT_EQ(timer.Delay(), 300);
    ASSERT_TRUE(poster.WaitForCount(1));
    EXPECT_GE(poster.PostTimes()[0] - signalled, 300ms - Rounding);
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
