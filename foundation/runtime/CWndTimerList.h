#pragma once

// The window timers of one window or page by identifier, so that a page can start, stop, pause
// and resume its timers and let one-shot timers fire once. Belongs to the user-interface thread
// of its window. The timers themselves are the platform's (IWindowTimers; tests record them).

#include "platform/ui/WindowConstants.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <vector>

// Where the window timers are set and killed.
class IWindowTimers {
public:
    virtual ~IWindowTimers() = default;
    // Starts or restarts the timer; false when the window does not exist.
    virtual bool SetTimer(HWND window, UINT_PTR id, UINT elapseMs) = 0;
    virtual bool KillTimer(HWND window, UINT_PTR id) = 0;
};

// The platform's window timers.
IWindowTimers& PlatformWindowTimers();

// Flags of a window timer.
inline constexpr std::uint32_t WndTimerPeriodic = 1;
inline constexpr std::uint32_t WndTimerOneShot = 2;

// One window timer.
struct CWndTimer {
    HWND window = 0;
    UINT id = 0;
    UINT elapse = 0;          // milliseconds
    std::uint32_t flags = 0;  // WndTimerPeriodic or WndTimerOneShot
    bool created = false;     // the record holds a timer
    bool running = false;     // the platform's timer is set

    // Kills the timer when the record holds one and clears the record.
    void Kill(IWindowTimers& timers);
};

class CWndTimerList {
public:
    // `timers` must outlive the list; nullptr: the platform's.
    explicit CWndTimerList(IWindowTimers* timers = nullptr);
    ~CWndTimerList();
    CWndTimerList(const CWndTimerList&) = delete;
    CWndTimerList& operator=(const CWndTimerList&) = delete;

    void SetWindow(HWND window) { m_window = window; }
    HWND Window() const { return m_window; }

    // Does nothing while no window is set; otherwise replaces a timer with the same identifier
    // and sets the platform's timer. False when the platform refused it (the record is kept,
    // not running).
    bool Start(UINT id, UINT elapse, std::uint32_t flags);
    // Removes the timer, killing it.
    void Stop(UINT id);
    // Kills a running timer but keeps its record; a paused one stays as it is.
    void Pause(UINT id);
    // Sets a paused timer again with its stored elapse; a running one stays as it is.
    void Resume(UINT id);
    // For the owner's WM_TIMER handler: removes a running one-shot timer, so that it fires once.
    void DropOneShot(UINT id);

    // The record of a timer, or nullptr.
    const CWndTimer* Find(UINT id) const;
    std::size_t Count() const { return m_timers.size(); }

private:
    CWndTimer* FindRecord(UINT id);

    IWindowTimers& m_backend;
    HWND m_window = 0;
    std::vector<CWndTimer> m_timers;
};
