#include "platform/sys/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kNiceValues[] = {-15, -10, -5, 0, 5, 10, 15, 19};

}  // namespace

std::int32_t CurrentThreadId() { return static_cast<std::int32_t>(::gettid()); }

int NiceValueOf(int priority) { return priority >= 0 && priority <= 7 ? kNiceValues[priority] : 0; }

bool SetThreadPriority(std::int32_t threadId, int priority)
{
    if (priority < 0 || priority > 7 || threadId <= 0)
        return false;
    // On Linux the nice value of PRIO_PROCESS with a thread identifier is that thread's own.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), kNiceValues[priority]) == 0;
}

}  // namespace platform
