#pragma once

// A thread that posts one WM_COMMAND to a window when an armed delay runs out (power-down,
// image-transfer guard, temporary scanner identifier). Arm, Disarm and Signal may be called from
// any thread, link handlers included. The delay counts from the last Arm or Signal; a disarmed
// timer waits without limit; a post disarms it.
//
// Each Arm, Disarm and Signal moves a generation count under the timer's lock, and the thread
// posts only when the countdown that ran out is still the current one. So an Arm that arrives
// while the thread's wait is ending starts a new countdown that always runs to its end, and is
// never overwritten by the disarm that follows a post.

#include "foundation/runtime/CThread.h"

#include "platform/sync/CEvent.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <mutex>

class COneShotTimer final : public CThread {
public:
    static constexpr std::int32_t Disarmed = -1;

    COneShotTimer();
    ~COneShotTimer() override;

    // Stores the window and the identifier and starts the thread. False when it cannot start.
    [[nodiscard]] bool Start(HWND window, UINT id);

    // Stores the delay (a negative one disarms) and starts the countdown anew.
    void Arm(std::int32_t milliseconds);
    void Disarm() { Arm(Disarmed); }
    // The activity signal: restarts the countdown with the current delay.
    void Signal();

    std::int32_t Delay() const;
    // The count of countdowns started so far (each Arm, Disarm and Signal moves it).
    std::uint32_t Generation() const;
    UINT CommandId() const { return m_id; }

private:
    std::uint32_t Run() override;
    using CThread::Start;

    HWND m_window = 0;
    UINT m_id = 0;
    platform::CEvent m_arm;
    mutable std::mutex m_lock;
    std::int32_t m_delay = Disarmed;
    std::uint32_t m_generation = 0;
};
