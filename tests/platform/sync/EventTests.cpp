/*
 * Checks events, waits on several items at once, and the recursive lock. A manual-reset event
 * stays set until Reset, while an auto-reset event is cleared by the one wait that takes its
 * signal. WaitForAny combines events and readable descriptors and reports the index of the item
 * that ended the wait. The threaded tests count outcomes that hold in whatever order the threads
 * run, so they need no sleeps.
 */
#include "platform/sync/CCriticalSection.h"
#include "platform/sync/CEvent.h"
#include "platform/sync/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// One row: an event is created clear, set if `set` is true, and waited on once. `setAfterwards`
// tells whether the signal outlives the wait, which separates manual from auto reset.
struct SingleWaitCase {
    const char* name;
    EventReset reset;
    bool set;
    std::int32_t timeoutMs;
    WaitStatus expected;
    bool setAfterwards;
};

TEST(EventTest, WaitOnOneEvent)
{
    const SingleWaitCase cases[] = {
        {"manual clear, no wait", EventReset::Manual, false, 0, WaitStatus::TimedOut, false},
        {"manual clear, short wait", EventReset::Manual, false, 20, WaitStatus::TimedOut, false},
        {"manual clear, negative time-out is no wait", EventReset::Manual, false, -5, WaitStatus::TimedOut, false},
        {"manual set stays set", EventReset::Manual, true, 0, WaitStatus::Signalled, true},
        {"manual set, infinite", EventReset::Manual, true, kInfinite, WaitStatus::Signalled, true},
        {"auto set is taken", EventReset::Auto, true, 0, WaitStatus::Signalled, false},
        {"auto set, infinite", EventReset::Auto, true, kInfinite, WaitStatus::Signalled, false},
        {"auto clear", EventReset::Auto, false, 10, WaitStatus::TimedOut, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEvent event(c.reset);
        ASSERT_TRUE(event.IsValid());
        if (c.set) {
            ASSERT_TRUE(event.Set());
        }
        EXPECT_EQ(event.Wait(c.timeoutMs), c.expected);
        EXPECT_EQ(event.IsSet(), c.setAfterwards);
    }
}

TEST(EventTest, InitialStateSetTwiceAndReset)
{
    for (EventReset reset : {EventReset::Manual, EventReset::Auto}) {
        CEvent event(reset, true);
        EXPECT_TRUE(event.IsSet());
        EXPECT_TRUE(event.Reset());
        EXPECT_FALSE(event.IsSet());
        EXPECT_TRUE(event.Reset());  // resetting a clear event is harmless
        EXPECT_TRUE(event.Set());
        EXPECT_TRUE(event.Set());
        // Two sets of an auto-reset event release one wait, not two.
        EXPECT_EQ(event.Wait(0), WaitStatus::Signalled);
        // The first wait used up the auto-reset signal, although Set was called twice. The manual
        // event still has its signal and satisfies this wait too.
        EXPECT_EQ(event.Wait(0), reset == EventReset::Auto ? WaitStatus::TimedOut : WaitStatus::Signalled);
    }
}

struct MultiWaitCase {
    const char* name;
    bool setFirst;
    bool setSecond;
    std::int32_t timeoutMs;
    WaitStatus status;
    // Position in the list handed to WaitForAny, or -1 when nothing was signalled.
    int index;
    bool secondStillSet;  // the second one is an auto-reset event: only a winner takes it
};

TEST(EventTest, WaitOnTwoEvents)
{
    const MultiWaitCase cases[] = {
        {"neither", false, false, 10, WaitStatus::TimedOut, -1, false},
        {"first", true, false, 10, WaitStatus::Signalled, 0, false},
        {"second", false, true, 10, WaitStatus::Signalled, 1, false},
        {"both: lowest index wins, the other keeps its signal", true, true, 10, WaitStatus::Signalled, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEvent first(EventReset::Manual, c.setFirst);
        // Auto-reset on purpose: if a wait won by the first event also consumed this one, IsSet
        // below would show it.
        CEvent second(EventReset::Auto, c.setSecond);
        const WaitResult result = WaitForAny({first.Waitable(), second.Waitable()}, c.timeoutMs);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.index, c.index);
        EXPECT_EQ(second.IsSet(), c.secondStillSet);
    }
}

TEST(EventTest, DescriptorWithInputAlongsideEvents)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    CEvent queue(EventReset::Auto);
    CEvent terminate(EventReset::Manual);
    // The order sets the priority: pipe input is index 0, the queue event 1 and the terminate
    // event 2. When several are ready, the lowest index is reported.
    const auto wait = [&](std::int32_t ms) {
        return WaitForAny({WaitItem::Readable(pipeFds[0]), queue.Waitable(), terminate.Waitable()}, ms);
    };
    EXPECT_EQ(wait(0).status, WaitStatus::TimedOut);
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    EXPECT_EQ(wait(0).index, 0);
    EXPECT_EQ(wait(0).index, 0);  // input stays until it is read
    char byte = 0;
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
    ASSERT_TRUE(queue.Set());
    // This wait also clears the auto-reset queue event, so the next one finds only `terminate` set
    // and returns 2, not 1.
    EXPECT_EQ(wait(0).index, 1);
    ASSERT_TRUE(terminate.Set());
    EXPECT_EQ(wait(kInfinite).index, 2);
    // A closed writer is a hang-up: the reader is woken to see the end.
    ::close(pipeFds[1]);
    // `terminate` is still set, being manual reset, but the hang-up comes first in the list and
    // wins.
    EXPECT_EQ(wait(0).index, 0);
    ::close(pipeFds[0]);
}

TEST(EventTest, BadWaitsFail)
{
    CEvent a(EventReset::Manual, true);
    const WaitItem item = a.Waitable();
    // An empty list is an error and not a time-out.
    EXPECT_EQ(WaitForAny(std::span<const WaitItem>(), 0).status, WaitStatus::Failed);
    // Four items are refused, although the wait on three in the test above is accepted.
    EXPECT_EQ(WaitForAny({item, item, item, item}, 0).status, WaitStatus::Failed);
    // The first item is already set and would win, yet one invalid descriptor makes the whole wait
    // fail.
    EXPECT_EQ(WaitForAny({item, WaitItem::Readable(-1)}, 0).status, WaitStatus::Failed);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // The number is still non-negative, unlike the -1 above, and nothing is opened after the
    // closes, so it names no open descriptor.
    EXPECT_EQ(WaitForOne(WaitItem::Readable(pipeFds[0]), 0), WaitStatus::Failed);  // closed descriptor
}

TEST(EventTest, ConcurrentSetWakesInfiniteWait)
{
    for (EventReset reset : {EventReset::Manual, EventReset::Auto}) {
        CEvent event(reset);
        // Starts as Failed, so the check passes only if the wait really stored its result. The
        // join makes reading this plain variable from the test thread well defined.
        WaitStatus status = WaitStatus::Failed;
        std::thread waiter([&] { status = event.Wait(kInfinite); });
        // Set may run before the thread has begun to wait. The signal is kept until then, so both
        // orders end the same way.
        ASSERT_TRUE(event.Set());
        waiter.join();
        EXPECT_EQ(status, WaitStatus::Signalled);
    }
}

TEST(EventTest, ConcurrentAutoResetReleasesExactlyOneWaiter)
{
    // Whenever the waiters start, exactly one takes the single Set; the others wait on until
    // the stop event releases them, however slowly the threads run.
    CEvent event(EventReset::Auto);
    CEvent stop(EventReset::Manual);
    std::atomic<int> released{0};
    std::atomic<int> stopped{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            // The contested event comes first, so index 0 means that this thread took the single
            // Set; the stop event would give index 1.
            const WaitResult result = WaitForAny({event.Waitable(), stop.Waitable()}, kInfinite);
            (result.status == WaitStatus::Signalled && result.index == 0 ? released : stopped)++;
        });
    }
    ASSERT_TRUE(event.Set());
    // Stop is held back until one thread has taken the Set. The other three then have only the
    // stop event to release them, which gives 1 released and 3 stopped; a signal handed out twice
    // would give 2 and 2.
    while (released.load() == 0)
        std::this_thread::yield();
    // Manual reset lets this one Set release all the remaining threads.
    ASSERT_TRUE(stop.Set());
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 1);
    EXPECT_EQ(stopped.load(), 3);
    EXPECT_FALSE(event.IsSet());
}

TEST(EventTest, ConcurrentManualResetReleasesEveryWaiter)
{
    CEvent event(EventReset::Manual);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    // The comparison adds 1 for a signalled wait and 0 otherwise. A thread that starts after the
    // Set still counts, because the event stays set.
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] { released += event.Wait(kInfinite) == WaitStatus::Signalled; });
    ASSERT_TRUE(event.Set());
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 4);
    EXPECT_TRUE(event.IsSet());
}

TEST(CriticalSectionTest, ConcurrentRecursiveEntryExcludesOtherThreads)
{
    CCriticalSection section;
    section.Enter();
    // Entry is counted: two entries need two calls of Leave before another thread can get in.
    ASSERT_TRUE(section.TryEnter());  // the holder enters again
    // Tries the lock from a fresh thread, since the holder's own try would succeed. TryEnter
    // returns false where Enter would block, so the join cannot hang. A lock that was obtained is
    // released again by the thread that took it.
    const auto otherThreadEnters = [&] {
        bool entered = false;
        std::thread other([&] {
            entered = section.TryEnter();
            if (entered)
                section.Leave();
        });
        other.join();
        return entered;
    };
    EXPECT_FALSE(otherThreadEnters());
    section.Leave();
    EXPECT_FALSE(otherThreadEnters());  // still held once
    section.Leave();
    // The second Leave matched the first Enter, so the lock is free only now.
    EXPECT_TRUE(otherThreadEnters());
}

}  // namespace
