/*
 * Runs one restartable countdown on its own thread and posts a command when it ends. Arm and
 * Signal change the shared state under m_lock and then set m_arm, which wakes Run; Run takes a
 * snapshot of delay and generation, waits, and compares the snapshot again before it posts.
 */
#include "foundation/runtime/COneShotTimer.h"

#include "foundation/util/IMessagePoster.h"

#include "platform/sync/Wait.h"

COneShotTimer::COneShotTimer() : m_arm(platform::EventReset::Auto) {}

COneShotTimer::~COneShotTimer() { Stop(); }

bool COneShotTimer::Start(HWND window, UINT id)
{
    m_window = window;
    m_id = id;
    return CThread::Start(false);
}

void COneShotTimer::Arm(std::int32_t milliseconds)
{
    {
        std::lock_guard lock(m_lock);
        m_delay = milliseconds < 0 ? Disarmed : milliseconds;
        ++m_generation;
    }
    (void)m_arm.Set();
}

void COneShotTimer::Signal()
{
    {
        std::lock_guard lock(m_lock);
        ++m_generation;
    }
    (void)m_arm.Set();
}

std::uint32_t COneShotTimer::Generation() const
{
    std::lock_guard lock(m_lock);
    return m_generation;
}

std::int32_t COneShotTimer::Delay() const
{
    std::lock_guard lock(m_lock);
    return m_delay;
}

std::uint32_t COneShotTimer::Run()
{
    while (!IsStopRequested()) {
        std::int32_t delay;
        std::uint32_t generation;
        {
            std::lock_guard lock(m_lock);
            delay = m_delay;
            generation = m_generation;
        }
        // Zero means the delay ran out, a positive result that m_arm was set; a negative one ends
        // the thread.
        const int result = WaitForObject(delay < 0 ? platform::kInfinite : delay, m_arm);
        if (result < 0)
            break;
        if (result != 0)
            continue;  // armed or signalled: wait again with the delay stored now
        bool post = false;
        {
            std::lock_guard lock(m_lock);
            // If Arm moves the generation from 5 to 6 just after the wait timed out, 6 != 5 drops
            // the stale timeout and the loop waits anew.
            if (m_generation == generation && m_delay >= 0) {
                m_delay = Disarmed;
                ++m_generation;
                post = true;
            }
        }
        if (post)
            (void)PostCommand(m_window, m_id, 0);
    }
    return 0;
}
