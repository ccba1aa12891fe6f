#pragma once

// The panel's critical section: a recursive mutex. The thread that holds it may enter it again;
// it is free once every Enter has been matched by a Leave.

#include <mutex>

namespace platform {

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    // True when the section was free or already held by this thread; it is then entered.
    [[nodiscard]] bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

    // BasicLockable, so that std::lock_guard and std::unique_lock can hold the section.
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};

}  // namespace platform
