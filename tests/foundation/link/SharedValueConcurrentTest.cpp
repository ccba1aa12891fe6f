/*
 * Runs a shared value and a shared queue under several threads at once and checks what must hold
 * for any interleaving. For the value, reads never go backwards while windows and events come and
 * go; for the queue, nothing is lost and each writer's elements keep their order.
 */
#include "foundation/link/CSharedQueue.h"
#include "foundation/link/CSharedValue.h"

#include "support/RecordingPoster.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testsupport::RecordingPoster;

TEST(SharedValueConcurrent, StoresReadsAndRegistrationsFromSeveralThreads)
{
    RecordingPoster poster;
    CSharedValue<int> value(524);
    ASSERT_TRUE(value.Subscribe(0x101, true));
    constexpr int Stores = 20000;
    std::atomic<bool> done{false};

    // Storing rising numbers lets the reader detect a stale value: a read smaller than the one
    // before would fail.
    std::thread writer([&] {
        for (int i = 1; i <= Stores; ++i)
            value.Set(i);
        done = true;
    });
    std::thread reader([&] {
        int last = 0;
        while (!done) {
            const int v = value.Read();
            EXPECT_GE(v, last);
            last = v;
        }
    });
    std::thread page([&] {
        while (!done) {
            if (value.Subscribe(0x202, false))
                (void)value.Unsubscribe(0x202);
        }
    });
    // A synchronous reader: registers an event, waits briefly, gives up and destroys it, again
    // and again while the writer stores.
    std::thread waiter([&] {
        while (!done) {
            auto event = std::make_unique<platform::CEvent>(platform::EventReset::Auto);
            if (value.SubscribeEvent(event.get(), true)) {
                (void)event->Wait(1);
                (void)value.UnsubscribeEvent(event.get());
            }
        }
    });
    writer.join();
    reader.join();
    page.join();
    waiter.join();

    EXPECT_EQ(value.Read(), Stores);
    EXPECT_GE(poster.Count(), 1u);
    EXPECT_LE(poster.Count(), static_cast<std::size_t>(Stores) * 2);
    // The page thread pairs each registration with a removal, so after the joins the main window
    // is notified again.
    EXPECT_EQ(value.NotifiedWindow(), HWND(0x101));
}

TEST(SharedValueConcurrent, QueueKeepsEveryElementInOrderPerWriter)
{
    RecordingPoster poster;
    CSharedQueue<int> queue(528);
    queue.Subscribe(0x101, true);
    constexpr int Writers = 4;
    constexpr int PerWriter = 5000;
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&queue, w] {
            // Each number carries its writer and position: 12345 is writer 2 (12345 / 5000),
            // position 2345.
            for (int i = 0; i < PerWriter; ++i)
                queue.Append(w * PerWriter + i);
        });

    std::vector<int> next(Writers, 0);
    int received = 0;
    while (received < Writers * PerWriter) {
        int element = 0;
        // Writers may still be busy when the queue is empty, so a failed Pop means trying again,
        // not the end.
        if (!queue.Pop(element)) {
            std::this_thread::yield();
            continue;
        }
        const int w = element / PerWriter;
        EXPECT_EQ(element % PerWriter, next[w]);
        next[w] = element % PerWriter + 1;
        ++received;
    }
    for (std::thread& t : writers)
        t.join();
    int extra = 0;
    EXPECT_FALSE(queue.Pop(extra));
    EXPECT_GE(poster.Count(), 1u);
}

}  // namespace
