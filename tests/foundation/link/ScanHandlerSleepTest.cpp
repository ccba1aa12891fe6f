#include "foundation/link/LinkThreadSleep.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A link thread that pauses for a minute inside a handler.
class PausingThread final : public CThread {
public:
    ~PausingThread() override { (void)Stop(); }
    std::atomic<int> result{1};
    std::atomic<bool> pausing{false};

protected:
    std::uint32_t Run() override
    {
        CThread* links[] = {nullptr, this};
        pausing = true;
        result = SleepOnCallingThread(links, 60'000);
        return 0;
    }
};

}  // namespace

TEST(HandlerSleepConcurrentTest, AStopRequestEndsThePauseOfItsLinkThread)
{
    PausingThread thread;
    ASSERT_TRUE(thread.Start());
    while (!thread.pausing) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(thread.result.load(), -1);

    // Not on one of the link threads: a plain pause.
    CThread* links[] = {&thread};
    EXPECT_EQ(SleepOnCallingThread(links, 1), 0);
}
