#pragma once

// The base of every worker thread. A subclass supplies Run; the base creates the thread, keeps
// its state and gives Run a stop flag and a terminate event with which every wait of the worker
// can be interrupted: Run tests IsStopRequested on each pass and waits only through Sleep or
// WaitForObject.
//
// A subclass must stop its thread (Stop) in its own destructor, or its owner before destroying
// it: the base's destructor stops a thread that still runs, but by then the subclass's part of
// the object, which Run uses, is already gone.
//
// Linux cannot suspend a running thread: Suspend reports failure. A thread started suspended
// waits at a start gate, before Run, until Resume or a stop request opens it.

#include "platform/sync/CEvent.h"
#include "platform/sync/Wait.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

enum class ThreadState : std::uint32_t {
    New = 0,
    Running = 1,
    Suspended = 2,
    Ended = 3,
    StartFailed = 4,
};

// The Updater's build differs in three points: Start also refuses while the previous run still
// holds its handle (the run releases it when Run returns), RequestStop sets the flag and signals
// the event on every call, and Stop checks the state every 100 ms instead of every 10 ms.
enum class ThreadFlavor : std::uint8_t {
    Main,
    Updater
};

class CThread {
public:
    explicit CThread(ThreadFlavor flavor = ThreadFlavor::Main);
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Only in state New or Ended, otherwise false and nothing changes. Clears the stop flag and
    // resets the terminate event, then runs Run on a new thread (behind the start gate when
    // `suspended`). False with state StartFailed when the thread cannot be created.
    [[nodiscard]] virtual bool Start(bool suspended = false);
    // Always false on Linux.
    [[nodiscard]] virtual bool Suspend();
    // Opens the start gate of a thread started suspended (state Suspended): state Running.
    // False in any other state.
    [[nodiscard]] virtual bool Resume();
    // The thread's work; the result becomes the exit code. The base returns 0.
    virtual std::uint32_t Run();

    // Sets the thread's priority (panel scale: 2 above normal for the links, 3 normal) while a
    // thread exists; false without a thread, once its run has ended (its host identifier may
    // belong to another thread by then), or when the host refuses (raising a priority needs
    // privileges on Linux, so it is best effort). Priority() is the priority asked for.
    bool SetPriority(int priority);
    int Priority() const { return m_priority.load(); }

    // New or Ended: state Ended, true (nothing ran, nothing waits). Running or Suspended: sets the
    // stop flag and signals the terminate event (once; the Updater's build every time), true.
    // Any other state: state Ended, false.
    bool RequestStop();
    // RequestStop, then waits until the thread has ended; true. Called on the thread itself it
    // cannot wait: it only requests the stop and returns false.
    bool Stop();
    bool IsStopRequested() const { return m_stopRequested.load() != 0; }

    // Waits on the terminate event: 0 when the time ran out, -1 when the stop flag was already
    // set or the event was signalled.
    int Sleep(std::uint32_t milliseconds);
    // Waits for the terminate event or the item, whichever comes first: -1 when the stop flag
    // was already set or the terminate event came first, 1 when the item was signalled, 0 when
    // the time ran out or the wait failed. platform::kInfinite waits for ever.
    int WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item);
    int WaitForObject(std::int32_t milliseconds, const platform::CEvent& event)
    {
        return WaitForObject(milliseconds, event.Waitable());
    }

    ThreadState State() const { return static_cast<ThreadState>(m_state.load()); }
    std::uint32_t ExitCode() const { return m_exitCode.load(); }
    // The host's identifier of the running thread; 0 before it runs.
    std::uint32_t ThreadId() const { return m_threadId.load(); }
    std::uint32_t CreationFlags() const { return m_creationFlags; }
    // "CThread.TerminateActiveEventName_<n>", different for every thread object of the process.
    const std::string& EventName() const { return m_eventName; }
    // Signalled from a stop request until the run ends; a Run may wait on it with other objects.
    platform::CEvent& TerminateEvent() { return m_terminate; }

private:
    void Entry();
    void SetState(ThreadState state) { m_state.store(static_cast<std::uint32_t>(state)); }
    bool ApplyPriority();

    const ThreadFlavor m_flavor;
    std::atomic<std::uint32_t> m_exitCode{0};
    std::atomic<std::uint32_t> m_stopRequested{0};
    std::atomic<std::uint32_t> m_threadId{0};
    std::uint32_t m_creationFlags = 0;
    platform::CEvent m_terminate;
    platform::CEvent m_startGate;
    std::thread m_thread;
    std::atomic<bool> m_handleHeld{false};
    std::atomic<std::uint32_t> m_state{static_cast<std::uint32_t>(ThreadState::New)};
    std::string m_eventName;
    std::atomic<int> m_priority;
    std::atomic<bool> m_prioritySet{false};
    std::mutex m_priorityLock;  // keeps a priority from reaching a thread that has just ended
    bool m_runEnded = false;    // guarded by m_priorityLock
};
