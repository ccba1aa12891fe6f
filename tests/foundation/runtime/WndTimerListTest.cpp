/*
 * Checks that a timer list keeps its own records in step with the platform timers of one window. A
 * recording implementation of the timer interface takes the place of the platform, and the tests
 * compare its active timers and its call history with what Count and Find report. The window has
 * to be set before the first Start. A record can outlive its platform timer, as it does while a
 * timer is paused.
 */
#include "foundation/runtime/CWndTimerList.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// Keeps the platform timers that are set, and every call.
class RecordingTimers final : public IWindowTimers {
public:
    struct Call {
        bool set;
        HWND window;
        UINT_PTR id;
        UINT elapse;
        // The defaulted comparison lets a test check a whole call history, order included, in one
        // expectation.
        bool operator==(const Call&) const = default;
    };

    bool SetTimer(HWND window, UINT_PTR id, UINT elapseMs) override
    {
        // The call is recorded before it can be refused, so failed attempts show up in the history
        // too.
        m_calls.push_back({true, window, id, elapseMs});
        if (window == 0 || window == Gone)
            return false;
        m_active[{window, id}] = elapseMs;
        return true;
    }
    bool KillTimer(HWND window, UINT_PTR id) override
    {
        m_calls.push_back({false, window, id, 0});
        // Killing a timer that is not set returns false, since erase then removes nothing.
        return m_active.erase({window, id}) == 1;
    }

    static constexpr HWND Gone = 0x999;
    std::vector<Call> m_calls;
    std::map<std::pair<HWND, UINT_PTR>, UINT> m_active;
};

constexpr HWND Page = 0x42;

// Without a window, Start fails before it reaches the platform and leaves no record. This differs
// from a window that is gone, where the record stays.
TEST(WndTimerList, NothingStartsWithoutAWindow)
{
    RecordingTimers timers;
    CWndTimerList list(&timers);
    EXPECT_FALSE(list.Start(106, 100, WndTimerPeriodic));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(timers.m_calls.empty());
}

// The old timer 112 is killed before the new one is set, and the count stays at 2 because the
// record is replaced and not added.
TEST(WndTimerList, StartReplacesATimerWithTheSameIdentifier)
{
    RecordingTimers timers;
    CWndTimerList list(&timers);
    list.SetWindow(Page);
    ASSERT_TRUE(list.Start(112, 1000, WndTimerPeriodic));
    ASSERT_TRUE(list.Start(113, 50, WndTimerOneShot));
    ASSERT_TRUE(list.Start(112, 250, WndTimerPeriodic));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Find(112)->elapse, 250u);
    EXPECT_EQ(timers.m_active.size(), 2u);
    EXPECT_EQ((timers.m_active[{Page, 112}]), 250u);
    EXPECT_EQ(timers.m_calls,
              (std::vector<RecordingTimers::Call>{
                  {true, Page, 112, 1000}, {true, Page, 113, 50}, {false, Page, 112, 0}, {true, Page, 112, 250}}));
}

TEST(WndTimerList, PauseAndResume)
{
    RecordingTimers timers;
    CWndTimerList list(&timers);
    list.SetWindow(Page);
    ASSERT_TRUE(list.Start(7, 500, WndTimerPeriodic));
    list.Resume(7);  // running: nothing changes
    list.Pause(7);
    EXPECT_TRUE(timers.m_active.empty());
    ASSERT_NE(list.Find(7), nullptr);
    EXPECT_FALSE(list.Find(7)->running);
    const std::size_t calls = timers.m_calls.size();
    list.Pause(7);  // paused: nothing changes
    EXPECT_EQ(timers.m_calls.size(), calls);
    list.Resume(7);
    EXPECT_TRUE(list.Find(7)->running);
    // Pausing removed the platform timer, so the 500 ms can only come from the record that the
    // list kept.
    EXPECT_EQ((timers.m_active[{Page, 7}]), 500u);
    EXPECT_EQ(timers.m_calls.size(), calls + 1);
    list.Pause(99);
    list.Resume(99);
    // The one extra call is the Resume of timer 7. Identifiers without a record are ignored by
    // both Pause and Resume.
    EXPECT_EQ(timers.m_calls.size(), calls + 1);
}

TEST(WndTimerList, OneShotTimersFireOncePeriodicOnesGoOn)
{
    RecordingTimers timers;
    CWndTimerList list(&timers);
    list.SetWindow(Page);
    ASSERT_TRUE(list.Start(1, 10, WndTimerOneShot));
    ASSERT_TRUE(list.Start(2, 10, WndTimerPeriodic));

    // The owner's WM_TIMER handler calls DropOneShot for every tick it receives.
    int ticks1 = 0, ticks2 = 0;
    for (int tick = 0; tick < 5; ++tick) {
        for (UINT id : {1u, 2u}) {
            // Only a timer that is still active can tick. Timer 1 is dropped in the first round
            // and skipped in the other four, which gives 1 and 5 ticks.
            if (!timers.m_active.contains({Page, id}))
                continue;
            (id == 1 ? ticks1 : ticks2)++;
            list.DropOneShot(id);
        }
    }
    EXPECT_EQ(ticks1, 1);
    EXPECT_EQ(ticks2, 5);
    EXPECT_EQ(list.Find(1), nullptr);
    ASSERT_NE(list.Find(2), nullptr);

    // A paused one-shot timer is not dropped.
    ASSERT_TRUE(list.Start(3, 10, WndTimerOneShot));
    list.Pause(3);
    list.DropOneShot(3);
    EXPECT_NE(list.Find(3), nullptr);
}

TEST(WndTimerList, StopAndDestructionKillEveryTimer)
{
    RecordingTimers timers;
    {
        CWndTimerList list(&timers);
        list.SetWindow(Page);
        ASSERT_TRUE(list.Start(1, 10, WndTimerPeriodic));
        ASSERT_TRUE(list.Start(2, 20, WndTimerPeriodic));
        ASSERT_TRUE(list.Start(3, 30, WndTimerPeriodic));
        list.Pause(3);
        list.Stop(1);
        EXPECT_EQ(list.Count(), 2u);
        list.Stop(1);
        // Timer 1 is stopped and timer 3 is paused, so only timer 2 is active, although two
        // records remain.
        EXPECT_EQ(timers.m_active.size(), 1u);
    }
    // The list was destroyed at the end of the inner block and killed timer 2. The recorder is
    // declared outside the block because the list still needs it in its destructor.
    EXPECT_TRUE(timers.m_active.empty());

    // A window that is gone: the record stays, not running, and nothing is killed for it.
    CWndTimerList list(&timers);
    list.SetWindow(RecordingTimers::Gone);
    EXPECT_FALSE(list.Start(5, 10, WndTimerPeriodic));
    ASSERT_NE(list.Find(5), nullptr);
    EXPECT_FALSE(list.Find(5)->running);
}

}  // namespace
