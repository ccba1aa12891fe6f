#pragma once

// Thread priorities on the panel's scale (0 = time critical ... 3 = normal ... 7 = idle), applied
// on this host as best effort: each priority maps to a nice value of the thread, and raising a
// thread above normal needs privileges that a process may not have.

#include <cstdint>

namespace platform {

inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
inline constexpr int THREAD_PRIORITY_HIGHEST = 1;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
inline constexpr int THREAD_PRIORITY_NORMAL = 3;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
inline constexpr int THREAD_PRIORITY_LOWEST = 5;
inline constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
inline constexpr int THREAD_PRIORITY_IDLE = 7;

// The host's identifier of the calling thread (what SetThreadPriority takes).
std::int32_t CurrentThreadId();

// The nice value that a panel priority maps to; 0 for THREAD_PRIORITY_NORMAL.
int NiceValueOf(int priority);

// Sets the priority of a thread of this process. false when the priority is outside 0..7, the
// thread does not exist, or the host refused (typically: raising without the privilege); the
// thread then keeps the priority it had.
[[nodiscard]] bool SetThreadPriority(std::int32_t threadId, int priority);

}  // namespace platform
