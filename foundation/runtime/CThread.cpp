/*
 * Runs a subclass's Run on a std::thread and steers it through an atomic state word, a stop flag
 * and two manual-reset events. Start clears what the previous run left; Entry then waits at the
 * start gate, calls Run and finally publishes Ended. RequestStop sets the flag and signals the
 * terminate event, which wakes Sleep, WaitForObject and a thread still behind the gate. Stop polls
 * for Ended and then joins, so a run ends only when Run itself returns.
 */
#include "foundation/runtime/CThread.h"

#include "platform/sys/ThreadPriority.h"

#include <chrono>
#include <system_error>

namespace {

constexpr std::uint32_t kCreateSuspended = 0x4;

std::atomic<std::uint32_t> g_nextEventNumber{1};

}  // namespace

CThread::CThread(ThreadFlavor flavor)
    : m_flavor(flavor),
      m_terminate(platform::EventReset::Manual),
      m_startGate(platform::EventReset::Manual),
      m_eventName("CThread.TerminateActiveEventName_" + std::to_string(g_nextEventNumber.fetch_add(1))),
      m_priority(platform::THREAD_PRIORITY_NORMAL)
{
}

CThread::~CThread()
{
    // A thread that has ended but was not joined is still joinable, and destroying a joinable
    // std::thread terminates the process; hence the join below even when no stop is needed.
    const ThreadState state = State();
    if (state == ThreadState::Running || state == ThreadState::Suspended) {
        Stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CThread::Start(bool suspended)
{
    const ThreadState state = State();
    if (state != ThreadState::New && state != ThreadState::Ended) {
        return false;
    }
    if (m_flavor == ThreadFlavor::Updater && m_handleHeld.load()) {
        return false;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous run has ended; this only releases it
    }
    // A previous run that was asked to stop just as it ended must not stop this one.
    m_stopRequested.store(0);
    m_terminate.Reset();
    m_creationFlags = suspended ? kCreateSuspended : 0;
    if (suspended) {
        m_startGate.Reset();
    } else {
        m_startGate.Set();
    }
    // The state is set before the thread exists, so that a Run that returns at once cannot have
    // its Ended overwritten.
    SetState(suspended ? ThreadState::Suspended : ThreadState::Running);
    m_threadId.store(0);
    m_prioritySet.store(false);
    m_priority.store(platform::THREAD_PRIORITY_NORMAL);
    {
        std::lock_guard<std::mutex> guard(m_priorityLock);
        m_runEnded = false;
    }
    // Set before the thread exists, because a short Updater run clears it itself and a later store
    // here would leave it held.
    m_handleHeld.store(true);
    try {
        m_thread = std::thread(&CThread::Entry, this);
    } catch (const std::system_error&) {
        m_handleHeld.store(false);
        SetState(ThreadState::StartFailed);
        return false;
    }
    return true;
}

bool CThread::Suspend() { return false; }

bool CThread::Resume()
{
    if (State() != ThreadState::Suspended || !m_handleHeld.load()) {
        return false;
    }
    // Running is stored before the gate opens; the other way round, a Run that returns at once
    // could have its Ended overwritten.
    SetState(ThreadState::Running);
    m_startGate.Set();
    return true;
}

std::uint32_t CThread::Run() { return 0; }

bool CThread::SetPriority(int priority)
{
    if (!m_handleHeld.load()) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_priorityLock);
    if (m_runEnded) {
        return false;
    }
    m_priority.store(priority);
    m_prioritySet.store(true);
    // Before the new thread has published its identifier it applies the priority itself.
    return m_threadId.load() == 0 || ApplyPriority();
}

bool CThread::ApplyPriority()
{
    const std::uint32_t id = m_threadId.load();
    return id != 0 && platform::SetThreadPriority(static_cast<std::int32_t>(id), m_priority.load());
}

bool CThread::RequestStop()
{
    const ThreadState state = State();
    if (state == ThreadState::New || state == ThreadState::Ended) {
        SetState(ThreadState::Ended);
        return true;
    }
    if ((state == ThreadState::Running || state == ThreadState::Suspended) && m_handleHeld.load()) {
        // The main flavour signals only on the request that turns the flag from 0 to 1; for the
        // Updater the exchange is skipped and the next line sets the flag.
        if (m_flavor == ThreadFlavor::Updater || m_stopRequested.exchange(1) == 0) {
            m_stopRequested.store(1);
            m_terminate.Set();
        }
        return true;
    }
    SetState(ThreadState::Ended);
    return false;
}

bool CThread::Stop()
{
    RequestStop();
    // Ended is published only after Run returns, so a worker waiting here for itself would never
    // leave the loop.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        return false;
    }
    const auto period = std::chrono::milliseconds(m_flavor == ThreadFlavor::Updater ? 100 : 10);
    while (State() != ThreadState::Ended) {
        std::this_thread::sleep_for(period);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return true;
}

int CThread::Sleep(std::uint32_t milliseconds)
{
    if (IsStopRequested()) {
        return -1;
    }
    // Above 0x7FFFFFFF the cast would turn negative, so 0x80000000 ms, for example, becomes an
    // endless wait instead.
    const std::int32_t timeout =
        milliseconds > 0x7FFFFFFFu ? platform::kInfinite : static_cast<std::int32_t>(milliseconds);
    switch (m_terminate.Wait(timeout)) {
    case platform::WaitStatus::Signalled:
        return -1;
    case platform::WaitStatus::TimedOut:
        return 0;
    case platform::WaitStatus::Failed:
        break;
    }
    // Without a usable event the sleep still takes its time.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return IsStopRequested() ? -1 : 0;
}

int CThread::WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item)
{
    if (IsStopRequested()) {
        return -1;
    }
    const platform::WaitResult result = platform::WaitForAny({m_terminate.Waitable(), item}, milliseconds);
    if (result.status != platform::WaitStatus::Signalled) {
        return 0;
    }
    return result.index == 0 ? -1 : 1;
}

void CThread::Entry()
{
    {
        // Publishing the identifier and reading the stored priority under one lock means that a
        // SetPriority call either sees the identifier and applies its value, or has stored it for
        // this thread to apply.
        std::lock_guard<std::mutex> guard(m_priorityLock);
        m_threadId.store(static_cast<std::uint32_t>(platform::CurrentThreadId()));
        if (m_prioritySet.load()) {
            (void)ApplyPriority();
        }
    }
    // Behind the gate until Resume or a stop request (the gate is open for a normal start).
    (void)platform::WaitForAny({m_startGate.Waitable(), m_terminate.Waitable()}, platform::kInfinite);
    // A stop request also ends the wait above, so Run is called even then and has to test the flag
    // itself.
    m_exitCode.store(Run());
    {
        std::lock_guard<std::mutex> guard(m_priorityLock);
        m_runEnded = true;
    }
    m_terminate.Reset();
    m_stopRequested.store(0);
    // The main flavour keeps its identifier and handle mark after the run, which is why
    // SetPriority also tests m_runEnded.
    if (m_flavor == ThreadFlavor::Updater) {
        m_threadId.store(0);
        m_handleHeld.store(false);
    }
    SetState(ThreadState::Ended);
}
