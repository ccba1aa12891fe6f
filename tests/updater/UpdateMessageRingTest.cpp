/*
 * Checks the message ring on one thread and then with a writer and a reader on separate threads.
 * Numbered derives both fields of a message from n, so the reading side can rebuild what it should
 * have received and compare. Both tests rely on Put and Get refusing with false instead of
 * blocking, which is why the threaded one yields and tries again.
 */
#include "updater/CUpdateMessageRing.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

CUpdateMessage Numbered(int n)
{
    CUpdateMessage message;
    message.step = n;
    // The letter repeats after 26 messages: 0 and 26 both give "line a", and only the step tells
    // them apart.
    message.listLine = u"line " + WString(1, static_cast<char16_t>(u'a' + n % 26));
    return message;
}

TEST(UpdateMessageRing, HoldsThirtyOneMessagesInOrderAcrossTheWrap)
{
    CUpdateMessageRing ring;
    CUpdateMessage out;
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_FALSE(ring.Get(out));
    for (int round = 0; round < 3; ++round) {
        for (int n = 0; n < 31; ++n)
            ASSERT_TRUE(ring.Put(Numbered(n))) << n;
        EXPECT_TRUE(ring.IsFull());
        // A refused Put must leave the 31 stored messages alone; the loop below still reads 0 to
        // 30.
        EXPECT_FALSE(ring.Put(Numbered(99)));
        for (int n = 0; n < 31; ++n) {
            ASSERT_TRUE(ring.Get(out));
            EXPECT_EQ(out.step, n);
            EXPECT_EQ(out.listLine, Numbered(n).listLine);
        }
        EXPECT_TRUE(ring.IsEmpty());
    }
}

// A writer and a reader on their own threads: every message arrives once, in order, whole.
TEST(UpdateMessageRingConcurrent, WriterAndReaderShareOnlyTheIndexes)
{
    CUpdateMessageRing ring;
    constexpr int kCount = 20000;
    std::thread writer([&] {
        for (int n = 0; n < kCount; ++n)
            while (!ring.Put(Numbered(n)))
                std::this_thread::yield();
    });
    int next = 0;
    CUpdateMessage out;
    while (next < kCount) {
        if (!ring.Get(out)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(out.step, next);
        ASSERT_EQ(out.listLine, Numbered(next).listLine);
        ++next;
    }
    writer.join();
    EXPECT_TRUE(ring.IsEmpty());
}

}  // namespace
