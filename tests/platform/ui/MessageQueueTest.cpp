// Posting, retrieval order, time stamps, timers and the message loops.

#include "platform/ui/UiTestSupport.h"

#include "platform/sys/Clock.h"

#include <atomic>
#include <thread>

using namespace platform;
using uitest::CTestWindow;

namespace {

class UiMessageQueueTest : public uitest::UiTest {};

constexpr RECT kFull{0, 0, 640, 480};

TEST_F(UiMessageQueueTest, PostToDestroyedWindowIsDroppedAndRefused)
{
    CTestWindow a("a", &m_log, {WM_USER});
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    const HWND hwnd = a.Hwnd();
    // This message is still in the queue when the window is destroyed. The log holding only
    // PostNcDestroy at the end shows that it was thrown away and not delivered to either window.
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 1, 0));  // queued while the window lives
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, WM_USER, 2, 0));

    // A new window never gets the old handle, so nothing reaches it by mistake.
    CTestWindow b("b", &m_log, {WM_USER});
    ASSERT_TRUE(b.Make(WS_POPUP, kFull));
    EXPECT_NE(b.Hwnd(), hwnd);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(m_log, (uitest::Log{"a:PostNcDestroy"}));
}

// Only the order within one thread is promised; posts of different threads may be mixed in any
// way.
TEST_F(UiMessageQueueTest, ConcurrentPostsFromOtherThreadsArriveInOrderPerThread)
{
    std::vector<std::pair<WPARAM, LPARAM>> received;
    CTestWindow a("a", nullptr);
    a.onMessage = [&](UINT message, WPARAM w, LPARAM l, LRESULT&) {
        if (message == WM_USER)
            received.emplace_back(w, l);
        return false;
    };
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    const HWND hwnd = a.Hwnd();
    constexpr int kThreads = 4;
    constexpr int kPosts = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The threads take copies of the handle and of t. They never touch the window object or
        // received, so neither needs a lock.
        threads.emplace_back([hwnd, t] {
            for (int i = 0; i < kPosts; ++i)
                EXPECT_TRUE(PostMessage(hwnd, WM_USER, WPARAM(t), LPARAM(i)));
        });
    }
    // Joining first means that all 4 * 200 = 800 messages are queued before the pump starts;
    // received is filled on this thread alone.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(PumpMessages());
    ASSERT_EQ(received.size(), std::size_t(kThreads * kPosts));
    // Holds the index expected next from each thread. The arrivals (0,0), (1,0), (0,1) pass; (0,1)
    // ahead of (0,0) would fail, as 1 is compared with 0.
    std::vector<LPARAM> next(kThreads, 0);
    for (auto [thread, index] : received)
        EXPECT_EQ(index, next[thread]++);
}

TEST_F(UiMessageQueueTest, ConcurrentPostWakesASleepingLoop)
{
    CTestWindow a("a", nullptr);
    a.onMessage = [&](UINT message, WPARAM w, LPARAM, LRESULT&) {
        if (message == WM_USER)
            PostQuitMessage(int(w));
        return false;
    };
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    const HWND hwnd = a.Hwnd();
    EXPECT_TRUE(PumpMessages());  // nothing left: the loop below sleeps without a timer
    // The post may come just before or after the loop falls asleep, and both must end it with 7. A
    // lost wake-up would show as a test that hangs, since no timer ends the sleep.
    std::thread poster([hwnd] { EXPECT_TRUE(PostMessage(hwnd, WM_USER, 7, 0)); });
    EXPECT_EQ(RunMessageLoop(), 7);
    poster.join();
}

TEST_F(UiMessageQueueTest, PostedAndInputBeforePaintBeforeTimer)
{
    CTestWindow a("a", &m_log, {WM_PAINT, WM_TIMER, WM_USER, WM_LBUTTONDOWN});
    // The 1 ms timer of a new window runs after its first paint.
    a.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        // Set during creation, so the timer exists before the window is first painted.
        if (message == WM_CREATE)
            SetTimer(a.Hwnd(), 100, 1);
        return false;
    };
    ASSERT_TRUE(a.Make(WS_POPUP | WS_VISIBLE, kFull));
    // Makes the 1 ms timer due before the touch and the post are even made. It still has to come
    // last, so the order follows the kind of message and not its age.
    m_display.AdvanceTime(5);
    m_display.TouchDown(10, 10);
    ASSERT_TRUE(PostMessage(a.Hwnd(), WM_USER, 0, 0));
    MSG msg;
    std::vector<UINT> order;
    while (PeekMessage(msg, PM_REMOVE) && order.size() < 4) {
        order.push_back(msg.message);
        // A 1 ms timer would soon be due again; stopping it leaves exactly one WM_TIMER in the
        // result.
        if (msg.message == WM_TIMER)
            KillTimer(a.Hwnd(), 100);
        DispatchMessage(msg);
    }
    // order holds what was taken from the queue and m_log what reached the window; the two must
    // match.
    EXPECT_EQ(order, (std::vector<UINT>{WM_LBUTTONDOWN, WM_USER, WM_PAINT, WM_TIMER}));
    EXPECT_EQ(m_log, (uitest::Log{"a:WM_LBUTTONDOWN", "a:WM_USER", "a:WM_PAINT", "a:WM_TIMER"}));
}

// The test clock starts less than 0x200 ms below the 32-bit limit. From 0xFFFFFF00, for example,
// adding 0x200 gives 0x100: smaller as a number, but still 0x200 later by TickDiff.
TEST_F(UiMessageQueueTest, TimeStampsWrapWithTheClock)
{
    CTestWindow a("a", nullptr);
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    const DWORD before = GetTickCount();
    ASSERT_TRUE(PostMessage(a.Hwnd(), WM_USER, 0, 0));
    m_display.AdvanceTime(0x200);  // past 0xFFFFFFFF
    ASSERT_TRUE(PostMessage(a.Hwnd(), WM_USER, 1, 0));
    MSG first;
    MSG second;
    ASSERT_TRUE(PeekMessage(first, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(second, PM_REMOVE));
    // Both messages are fetched after the clock has moved, so the first keeps its earlier time
    // only if it is stamped when posted.
    EXPECT_EQ(first.time, before);
    EXPECT_EQ(second.time, before + 0x200u);
    EXPECT_LT(second.time, first.time);                   // the counter wrapped ...
    EXPECT_EQ(TickDiff(second.time, first.time), 0x200);  // ... and the difference still holds
    EXPECT_EQ(GetMessageTime(), second.time);
}

TEST_F(UiMessageQueueTest, TimersOnVirtualTime)
{
    struct Case {
        const char* name;
        std::uint32_t advance;  // one step before pumping
        int steps;
        int expectedTicks;
    };
    // Missed periods don't pile up: 300 ms in one step leaves one tick, while five steps of 100
    // ms, each pumped, give five. In the last row every second step of 50 ms completes a period,
    // so ten steps give five ticks.
    const Case cases[] = {
        {"not yet due", 99, 1, 0},
        {"due exactly", 100, 1, 1},
        {"three periods in one step give one pending tick", 300, 1, 1},
        {"every period stepped", 100, 5, 5},
        {"across the 32-bit wrap", 50, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        // A new window for each case, destroyed at the end of the loop body, so that no timer runs
        // on into the next case.
        CTestWindow a("a", nullptr);
        a.onMessage = [&](UINT message, WPARAM w, LPARAM, LRESULT&) {
            if (message == WM_TIMER && w == 7)
                ++ticks;
            return false;
        };
        ASSERT_TRUE(a.Make(WS_POPUP, kFull));
        ASSERT_EQ(SetTimer(a.Hwnd(), 7, 100), 7u);
        for (int i = 0; i < c.steps; ++i) {
            m_display.AdvanceTime(c.advance);
            EXPECT_TRUE(PumpMessages());
        }
        EXPECT_EQ(ticks, c.expectedTicks);
        ASSERT_TRUE(DestroyWindow(a.Hwnd()));
    }
}

TEST_F(UiMessageQueueTest, TimerRestartKillAndDeathWithItsWindow)
{
    int ticks = 0;
    CTestWindow a("a", nullptr);
    a.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        ticks += message == WM_TIMER ? 1 : 0;
        return false;
    };
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    ASSERT_TRUE(SetTimer(a.Hwnd(), 1, 100));
    m_display.AdvanceTime(60);
    // Setting the same id again moves the due time from 100 to 160. At 120 nothing has fired,
    // though the first setting would have; the 40 ms further on bring the single tick at 160.
    ASSERT_TRUE(SetTimer(a.Hwnd(), 1, 100));  // restarts the period
    m_display.AdvanceTime(60);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(ticks, 0);
    m_display.AdvanceTime(40);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(ticks, 1);

    EXPECT_TRUE(KillTimer(a.Hwnd(), 1));
    // The second call finds no such timer and reports false, which is how a caller can tell that
    // it was already gone.
    EXPECT_FALSE(KillTimer(a.Hwnd(), 1));
    m_display.AdvanceTime(1000);
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(ticks, 1);

    ASSERT_TRUE(SetTimer(a.Hwnd(), 2, 10));
    // Copied before the window goes, because the calls below need the old handle.
    const HWND hwnd = a.Hwnd();
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(KillTimer(hwnd, 2));  // gone with the window
    EXPECT_EQ(SetTimer(hwnd, 3, 10), 0u);
}

TEST_F(UiMessageQueueTest, MainLoopSleepsUntilTheNextTimer)
{
    int ticks = 0;
    CTestWindow a("a", nullptr);
    a.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        // The count goes up only for WM_TIMER, as the second test is skipped for other messages.
        if (message == WM_TIMER && ++ticks == 3)
            PostQuitMessage(5);
        return false;
    };
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    ASSERT_TRUE(SetTimer(a.Hwnd(), 1, 1000));
    const DWORD start = GetTickCount();
    // No thread advances the clock here, so the loop itself has to move the virtual time on to the
    // next due timer: three periods of 1000 ms make 3000.
    EXPECT_EQ(RunMessageLoop(), 5);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(TickDiff(GetTickCount(), start), 3000);  // the virtual clock jumped from tick to tick
}

// Records each message offered to PreTranslateMessage and swallows the one equal to consume by
// returning true. OnIdle returns true for counts 0 and 1 and false from 2 on, so the idle calls
// come to an end.
struct Hooks final : IMessageHooks {
    std::vector<UINT> seen;
    UINT consume = 0;
    int idleCalls = 0;
    bool PreTranslateMessage(MSG& msg) override
    {
        seen.push_back(msg.message);
        return msg.message == consume;
    }
    bool OnIdle(long count) override
    {
        ++idleCalls;
        return count < 2;
    }
};

TEST_F(UiMessageQueueTest, ModalLoopRunsTheHooksShowsWhenIdleAndEndsOnRequest)
{
    Hooks hooks;
    hooks.consume = WM_USER + 1;
    // Registers a pointer to a local object, so it has to be taken back before the test returns.
    SetMessageHooks(&hooks);
    CTestWindow dialog("dialog", &m_log, {WM_USER + 1, WM_PAINT, WM_TIMER});
    // Created without WS_VISIBLE; MLF_SHOWONIDLE is what brings it on screen during the loop.
    ASSERT_TRUE(dialog.Make(WS_POPUP, kFull));
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_TIMER)
            dialog.EndModalLoop(42);
        return false;
    };
    ASSERT_TRUE(PostMessage(dialog.Hwnd(), WM_USER + 1, 0, 0));  // consumed by the hook
    ASSERT_TRUE(SetTimer(dialog.Hwnd(), 1, 10));
    EXPECT_EQ(dialog.RunModalLoop(MLF_SHOWONIDLE | MLF_NOIDLEMSG), 42);
    // Shown (and painted) once the queue first ran empty, then the timer ended the loop.
    EXPECT_EQ(m_log, (uitest::Log{"dialog:WM_PAINT", "dialog:WM_TIMER"}));
    EXPECT_TRUE(IsWindowVisible(dialog.Hwnd()));
    // The hook saw the message once, while the window's log has no entry for it: a consumed
    // message is not dispatched.
    EXPECT_EQ(std::count(hooks.seen.begin(), hooks.seen.end(), WM_USER + 1), 1);
    EXPECT_GE(hooks.idleCalls, 1);  // without MLF_NOKICKIDLE the idle hook runs
    SetMessageHooks(nullptr);
}

TEST_F(UiMessageQueueTest, QuitLeavesTwoNestedModalLoopsEachReturningMinusOne)
{
    CTestWindow outer("outer", nullptr);
    CTestWindow inner("inner", nullptr);
    ASSERT_TRUE(outer.Make(WS_POPUP, kFull));
    ASSERT_TRUE(inner.Make(WS_POPUP, kFull, outer.Hwnd()));
    int innerResult = 0;
    outer.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        // Runs the inner loop from within a message handler of the outer one, so the two are truly
        // nested. The inner timer posts the quit; the inner loop must leave with -1 and keep the
        // quit pending so that the outer one sees it too.
        if (message == WM_USER)
            innerResult = inner.RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE);
        return false;
    };
    inner.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_TIMER)
            PostQuitMessage(3);
        return false;
    };
    ASSERT_TRUE(SetTimer(inner.Hwnd(), 1, 50));
    ASSERT_TRUE(PostMessage(outer.Hwnd(), WM_USER, 0, 0));
    EXPECT_EQ(outer.RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE), -1);
    EXPECT_EQ(innerResult, -1);
    // The quit is still there for the main loop, with its code.
    MSG msg;
    ASSERT_TRUE(PeekMessage(msg, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST_F(UiMessageQueueTest, ModalLoopEndsWhenItsWindowIsDestroyed)
{
    CTestWindow owner("owner", nullptr);
    CTestWindow dialog("dialog", nullptr);
    ASSERT_TRUE(owner.Make(WS_POPUP | WS_VISIBLE, kFull));
    ASSERT_TRUE(dialog.Make(WS_POPUP | WS_VISIBLE, kFull, owner.Hwnd()));
    // The owner's timer is dispatched by the dialog's own loop, so the dialog's window disappears
    // while that loop is still running. The loop has to notice this and return -1.
    owner.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_TIMER)
            DestroyWindow(owner.Hwnd());  // takes the owned dialog along
        return false;
    };
    ASSERT_TRUE(SetTimer(owner.Hwnd(), 1, 100));
    EXPECT_EQ(dialog.RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE), -1);
    EXPECT_FALSE(dialog.IsInModalLoop());
    EXPECT_EQ(dialog.GetSafeHwnd(), 0u);
}

TEST_F(UiMessageQueueTest, MessageWaitingSeesPostsPaintsAndDueTimers)
{
    CTestWindow a("a", nullptr);
    ASSERT_TRUE(a.Make(WS_POPUP, kFull));
    EXPECT_FALSE(IsMessageWaiting());
    ASSERT_TRUE(PostMessage(a.Hwnd(), WM_USER, 0, 0));
    EXPECT_TRUE(IsMessageWaiting());
    EXPECT_TRUE(PumpMessages());
    // ShowWindow reports whether the window was visible before, so false is the expected answer
    // here and not a failure.
    ASSERT_TRUE(ShowWindow(a.Hwnd(), SW_SHOWNA) == false);
    EXPECT_TRUE(IsMessageWaiting());  // the paint of the shown window
    EXPECT_TRUE(PumpMessages());
    EXPECT_FALSE(IsMessageWaiting());
    ASSERT_TRUE(SetTimer(a.Hwnd(), 1, 20));
    // A timer that is set but not yet due doesn't count as waiting; it does once its 20 ms have
    // passed.
    EXPECT_FALSE(IsMessageWaiting());
    m_display.AdvanceTime(20);
    EXPECT_TRUE(IsMessageWaiting());
}

}  // namespace
