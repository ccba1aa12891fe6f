/*
 * Compares the caller's thread id with the non-null entries and returns the result of sleeping
 * through the match; without one, a plain sleep runs its full time.
 */
#include "foundation/link/LinkThreadSleep.h"

#include "platform/sys/ThreadPriority.h"

#include <chrono>
#include <thread>

int SleepOnCallingThread(std::span<CThread* const> threads, std::uint32_t milliseconds)
{
    const auto self = static_cast<std::uint32_t>(platform::CurrentThreadId());
    for (CThread* thread : threads) {
        if (thread != nullptr && thread->ThreadId() == self) {
            return thread->Sleep(milliseconds);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
}
