/*
 * Drives CThread through a small subclass whose body each test supplies, covering start, stop,
 * restart, suspended start, stop requests and the two interruptible waits. Most bodies loop in
 * Sleep until a stop is requested, so a test steers the thread from outside and then checks state,
 * exit code and run count. Where the moment matters, body and test shake hands through
 * manual-reset events. What a body stores in plain locals is read after Stop has returned, because
 * the run has ended by then.
 */
#include "foundation/runtime/CThread.h"

#include "platform/sys/ThreadPriority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

using platform::CEvent;
using platform::EventReset;
using platform::WaitStatus;

constexpr std::int32_t kGenerous = 10000;  // ms; only ever waited out when something is broken

// A worker whose Run is given by the test. Stops itself before its members go.
class Worker : public CThread {
public:
    explicit Worker(std::function<std::uint32_t(Worker&)> body, ThreadFlavor flavor = ThreadFlavor::Main)
        : CThread(flavor), m_body(std::move(body))
    {
    }
    ~Worker() override { Stop(); }

    std::uint32_t Run() override
    {
        // Counted before the body is called, so a run shows up even if its body returns at once.
        ++runs;
        return m_body(*this);
    }

    // Atomic because tests read it from their own thread while the worker may be running.
    std::atomic<int> runs{0};

private:
    std::function<std::uint32_t(Worker&)> m_body;
};

// The flag is checked again after each Sleep, so a sleep that merely times out does not end the
// run. The 7 reappears as the thread's exit code.
std::uint32_t SleepUntilStopped(Worker& self)
{
    while (!self.IsStopRequested()) {
        (void)self.Sleep(60000);
    }
    return 7;
}

TEST(ThreadConcurrent, RunsUntilStoppedAndCanBeStartedAgain)
{
    Worker worker(SleepUntilStopped);
    EXPECT_EQ(worker.State(), ThreadState::New);
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.State(), ThreadState::Running);
    EXPECT_FALSE(worker.Start());  // running: refused, nothing changes
    EXPECT_EQ(worker.State(), ThreadState::Running);
    EXPECT_FALSE(worker.Suspend());
    EXPECT_EQ(worker.State(), ThreadState::Running);
    // Lowering a priority needs no privilege.
    EXPECT_TRUE(worker.SetPriority(platform::THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(worker.Priority(), platform::THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.State(), ThreadState::Ended);
    EXPECT_EQ(worker.ExitCode(), 7u);
    // The run has ended: its host identifier is no longer this thread's to change.
    EXPECT_FALSE(worker.SetPriority(platform::THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(worker.Priority(), platform::THREAD_PRIORITY_BELOW_NORMAL);
    // The ended run leaves neither the flag nor the event set, so no old request carries over into
    // the next Start.
    EXPECT_FALSE(worker.IsStopRequested());
    EXPECT_FALSE(worker.TerminateEvent().IsSet());

    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.Stop());
    // Stop follows the second Start directly, yet that run must still have entered the body.
    EXPECT_EQ(worker.runs.load(), 2);
}

TEST(ThreadConcurrent, StoppingOneThreadDoesNotWakeAnother)
{
    CEvent secondWoke(EventReset::Manual);
    Worker first(SleepUntilStopped);
    // Sleeps once without checking the flag, so that any wake-up at all reaches secondWoke.
    Worker second([&](Worker& self) {
        (void)self.Sleep(60000);
        secondWoke.Set();
        return 0u;
    });
    EXPECT_NE(first.EventName(), second.EventName());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(first.EventName().rfind("CThread.TerminateActiveEventName_", 0), 0u);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(first.Stop());
    EXPECT_FALSE(secondWoke.IsSet());
    EXPECT_EQ(second.State(), ThreadState::Running);
    EXPECT_TRUE(second.Stop());
    EXPECT_TRUE(secondWoke.IsSet());
}

// Run takes the first stop signal, resets the event and reports; a second RequestStop then
// signals again only in the Updater's build.
void CheckSecondRequest(ThreadFlavor flavor, bool signalledAgain)
{
    CEvent tookFirst(EventReset::Manual);
    CEvent release(EventReset::Manual);
    Worker worker(
        [&](Worker& self) {
            (void)self.TerminateEvent().Wait(kGenerous);
            (void)self.TerminateEvent().Reset();
            // Set after the reset: once the test sees it, the terminate event is clear and only
            // another request can signal it.
            tookFirst.Set();
            (void)release.Wait(kGenerous);
            return 0u;
        },
        flavor);
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.RequestStop());
    ASSERT_EQ(tookFirst.Wait(kGenerous), WaitStatus::Signalled);
    EXPECT_TRUE(worker.RequestStop());
    // The body is still parked on `release`, so nothing resets the event between the second
    // request and this check.
    EXPECT_EQ(worker.TerminateEvent().IsSet(), signalledAgain);
    release.Set();
    EXPECT_TRUE(worker.Stop());
}

TEST(ThreadConcurrent, SecondStopRequestSignalsOnlyInTheUpdatersBuild)
{
    CheckSecondRequest(ThreadFlavor::Main, false);
    CheckSecondRequest(ThreadFlavor::Updater, true);
}

TEST(ThreadConcurrent, SleepAndWaitReportStopsSignalsAndTimeouts)
{
    struct Seen {
        // 99 is none of the results expected below, so a call that was not reached shows up.
        int sleepAfterStop = 99;
        int waitSignalled = 99;
        int waitNothing = 99;
        int waitAfterStop = 99;
    } seen;
    // Manual reset keeps it signalled after the first wait; the wait after the stop therefore
    // finds a signalled object and must still report -1.
    CEvent ready(EventReset::Manual, true);
    CEvent never(EventReset::Manual);
    CEvent checked(EventReset::Manual);
    Worker worker([&](Worker& self) {
        seen.waitSignalled = self.WaitForObject(kGenerous, ready);
        seen.waitNothing = self.WaitForObject(0, never);
        // Tells the test that both early waits are over. A stop before this point could turn their
        // results into -1.
        checked.Set();
        // With no time limit and an event nobody sets, the loop ends only through the stop.
        while (self.WaitForObject(platform::kInfinite, never) != -1) {}
        seen.sleepAfterStop = self.Sleep(1000);
        seen.waitAfterStop = self.WaitForObject(1000, ready);
        return 0u;
    });
    ASSERT_TRUE(worker.Start());
    ASSERT_EQ(checked.Wait(kGenerous), WaitStatus::Signalled);
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(seen.waitSignalled, 1);
    EXPECT_EQ(seen.waitNothing, 0);
    EXPECT_EQ(seen.sleepAfterStop, -1);
    EXPECT_EQ(seen.waitAfterStop, -1);
}

TEST(ThreadConcurrent, SuspendedStartWaitsAtTheGate)
{
    Worker resumed(SleepUntilStopped);
    ASSERT_TRUE(resumed.Start(true));
    EXPECT_EQ(resumed.State(), ThreadState::Suspended);
    // The gate lies before Run, so the body has not been entered yet.
    EXPECT_EQ(resumed.runs.load(), 0);
    EXPECT_FALSE(resumed.Start());
    ASSERT_TRUE(resumed.Resume());
    EXPECT_EQ(resumed.State(), ThreadState::Running);
    EXPECT_FALSE(resumed.Resume());
    EXPECT_TRUE(resumed.Stop());
    EXPECT_EQ(resumed.runs.load(), 1);

    // A stop request opens the gate too; Run sees the flag and ends.
    Worker stopped(SleepUntilStopped);
    ASSERT_TRUE(stopped.Start(true));
    EXPECT_TRUE(stopped.Stop());
    EXPECT_EQ(stopped.State(), ThreadState::Ended);
}

TEST(Thread, StopRequestsToThreadsThatNeverRanEndThemAtOnce)
{
    Worker never(SleepUntilStopped);
    EXPECT_TRUE(never.RequestStop());
    EXPECT_EQ(never.State(), ThreadState::Ended);
    Worker other(SleepUntilStopped);
    EXPECT_TRUE(other.Stop());
    EXPECT_EQ(other.State(), ThreadState::Ended);
    // It ended without a run, so there is nothing to resume.
    EXPECT_FALSE(other.Resume());
    EXPECT_FALSE(other.SetPriority(2));  // no thread
    EXPECT_EQ(other.runs.load(), 0);
}

}  // namespace
