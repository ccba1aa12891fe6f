/*
 * Pins down when a shared value or queue posts a command to its window. A value posts when a store
 * turns its flag from unchanged to changed, and a read clears the flag so that the next store can
 * post again. A queue posts when an append finds it empty. The second argument of a registration
 * decides what happens to data already waiting: true discards its pending status, or a queue's
 * elements, and false announces it at once.
 */
#include "foundation/link/AnswerRecords.h"
#include "foundation/link/CSharedQueue.h"
#include "foundation/link/CSharedValue.h"

#include "support/RecordingPoster.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PostedMessage;
using testsupport::RecordingPoster;

constexpr HWND MainWnd = 0x101;
constexpr HWND PageWnd = 0x202;
constexpr HWND OtherWnd = 0x303;

PostedMessage Command(HWND window, UINT id) { return {window, WM_COMMAND, MakeCommandWParam(id, 0), 0}; }

TEST(SharedValue, TwoStoresBeforeAReadGiveOnePost)
{
    RecordingPoster poster;
    CSharedValue<int> value(524);
    ASSERT_TRUE(value.Subscribe(MainWnd, true));
    value.Set(1);
    // The flag is still set from the first store, so this one replaces the value without a second
    // post. The reader gets 2 and never sees 1.
    value.Set(2);
    EXPECT_EQ(poster.Posts(), std::vector{Command(MainWnd, 524)});
    EXPECT_TRUE(value.IsChanged());
    EXPECT_EQ(value.Read(), 2);
    EXPECT_FALSE(value.IsChanged());
    value.Set(3);
    EXPECT_EQ(poster.Count(), 2u);
}

TEST(SharedValue, StoreWithoutNotifyKeepsTheFlagAndPostsNothing)
{
    RecordingPoster poster;
    CSharedValue<CSettingsTransferState> value(512);
    ASSERT_TRUE(value.Subscribe(MainWnd, true));
    // The false argument stores the value but leaves the flag as it was, so a window learns of it
    // only by reading.
    value.Set({4, 2500, 63, 2500, 3}, false);
    EXPECT_EQ(poster.Count(), 0u);
    EXPECT_FALSE(value.IsChanged());
    EXPECT_EQ(value.Read(), (CSettingsTransferState{4, 2500, 63, 2500, 3}));

    // A pending store stays pending through a silent one, which therefore posts nothing more.
    value.Set({1, 0, 0, 0, 0});
    value.Set({5, 0, 0, 0, 0}, false);
    EXPECT_TRUE(value.IsChanged());
    EXPECT_EQ(poster.Count(), 1u);
}

TEST(SharedValue, SubscribingWhileChangedNotifiesAtOnceUnlessCleared)
{
    RecordingPoster poster;
    CSharedValue<int> a(503);
    a.Set(7);  // nobody registered: nothing posted
    EXPECT_EQ(poster.Count(), 0u);
    ASSERT_TRUE(a.Subscribe(MainWnd, false));
    EXPECT_EQ(poster.Posts(), std::vector{Command(MainWnd, 503)});

    poster.Clear();
    CSharedValue<int> b(503);
    b.Set(7);
    ASSERT_TRUE(b.Subscribe(MainWnd, true));
    EXPECT_EQ(poster.Count(), 0u);
    EXPECT_FALSE(b.IsChanged());
    // Clearing at registration drops the flag, not the value: 7 can still be read.
    EXPECT_EQ(b.Read(), 7);
}

TEST(SharedValue, APageTakesTheNotificationsWhileItIsRegistered)
{
    RecordingPoster poster;
    CSharedValue<CFeederSensors> value(513);
    ASSERT_TRUE(value.Subscribe(MainWnd, true));
    ASSERT_TRUE(value.Subscribe(PageWnd, true));
    // A value has two window slots, and the window registered last receives the posts.
    EXPECT_FALSE(value.Subscribe(OtherWnd, true)) << "a third subscriber is refused";
    EXPECT_EQ(value.NotifiedWindow(), PageWnd);

    // The read between the two stores is needed: with the flag still set, the second store would
    // post nothing to the main window.
    value.Set({});
    (void)value.Read();
    ASSERT_TRUE(value.Unsubscribe(PageWnd));
    value.Set({});
    EXPECT_EQ(poster.Posts(), (std::vector{Command(PageWnd, 513), Command(MainWnd, 513)}));

    // Removing the main window while the page is registered removes the main window, not the
    // page, which keeps the notifications; the main window registering again comes after it.
    ASSERT_TRUE(value.Subscribe(PageWnd, true));
    ASSERT_TRUE(value.Unsubscribe(MainWnd));
    EXPECT_EQ(value.NotifiedWindow(), PageWnd);
    ASSERT_TRUE(value.Subscribe(MainWnd, true));
    EXPECT_EQ(value.NotifiedWindow(), MainWnd);
    EXPECT_FALSE(value.Unsubscribe(OtherWnd));
    // A null window is refused even though a slot may be free, so it can't be used to detach a
    // reader here as it can with a queue.
    EXPECT_FALSE(value.Subscribe(0, true));
}

TEST(SharedValue, NothingIsPostedForIdentifierZeroWithoutARegistration)
{
    RecordingPoster poster;
    CSharedValue<int> linkState(0);
    // With no window registered the stores set the value and post nothing.
    linkState.Set(1);
    linkState.Set(2);
    EXPECT_EQ(poster.Count(), 0u);
    EXPECT_EQ(linkState.Read(), 2);
}

TEST(SharedValue, EventsAreResetWhenClearedAndAllSignalled)
{
    RecordingPoster poster;
    CSharedValue<CScannerInfo> value(535);
    platform::CEvent first(platform::EventReset::Auto);
    platform::CEvent second(platform::EventReset::Manual);

    ASSERT_TRUE(value.SubscribeEvent(&first, false));
    value.Set({});
    EXPECT_TRUE(first.IsSet());
    ASSERT_TRUE(value.UnsubscribeEvent(&first));

    // The event was left signalled by the earlier store; registering with clear resets it.
    ASSERT_TRUE(value.SubscribeEvent(&first, true));
    EXPECT_FALSE(first.IsSet());
    EXPECT_FALSE(value.IsChanged());
    ASSERT_TRUE(value.SubscribeEvent(&second, false));

    CScannerInfo info;
    info.texts = {u"A", u"B", u"SN1234"};
    // One store signals both events, whatever their reset mode, so two waiting readers are both
    // released.
    value.Set(info);
    EXPECT_TRUE(first.IsSet());
    EXPECT_TRUE(second.IsSet());
    EXPECT_EQ(value.Read(), info);

    platform::CEvent third(platform::EventReset::Auto);
    // Events have two slots of their own. A third is refused, and removing an event that was never
    // registered returns false.
    EXPECT_FALSE(value.SubscribeEvent(&third, false));
    EXPECT_FALSE(value.UnsubscribeEvent(&third));
    EXPECT_EQ(poster.Count(), 0u);
}

TEST(SharedValue, PendingDataSignalsANewEventAtOnce)
{
    CSharedValue<int> value(510);
    // The flag follows the store, not the value, so even a stored 0 counts as pending.
    value.Set(0);
    platform::CEvent event(platform::EventReset::Auto);
    ASSERT_TRUE(value.SubscribeEvent(&event, false));
    EXPECT_TRUE(event.IsSet());
}

TEST(SharedValue, UpdateReadsAndStoresInOneStep)
{
    RecordingPoster poster;
    CSharedValue<CSettingsTransferState> value(512);
    ASSERT_TRUE(value.Subscribe(MainWnd, true));

    // The callback edits the value in place, and its return value decides whether the store
    // notifies.
    value.Update([](CSettingsTransferState& s) {
        s.state = 4;
        s.size = 2500;
        return false;
    });
    EXPECT_EQ(poster.Count(), 0u);
    EXPECT_FALSE(value.IsChanged());

    value.Set({1, 0, 0, 0, 0});
    EXPECT_EQ(poster.Count(), 1u);
    // Like a read, the update clears the pending flag, so its own notifying store posts again.
    value.Update([](CSettingsTransferState& s) {
        EXPECT_EQ(s.state, 1);
        s.state = 2;
        return true;
    });
    // Had the flag stayed set from the store before, the update would have posted nothing and the
    // count would still be 1.
    EXPECT_EQ(poster.Count(), 2u);
    EXPECT_TRUE(value.IsChanged());
    EXPECT_EQ(value.Read().state, 2);
}

TEST(SharedQueue, NotifiesOnlyWhenItStopsBeingEmpty)
{
    RecordingPoster poster;
    CSharedQueue<CInkCounters> queue(528);
    queue.Subscribe(MainWnd, true);
    for (int i = 1; i <= 3; ++i)
        queue.Append({{i, 10 * i}});
    // Three appends give one post, because just the first finds the queue empty. A reader must
    // therefore pop until Pop fails; elements left behind bring no further message of their own.
    EXPECT_EQ(poster.Posts(), std::vector{Command(MainWnd, 528)});
    CInkCounters c;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(queue.Pop(c));
        EXPECT_EQ(c.values[0], i);
    }
    EXPECT_FALSE(queue.Pop(c));
    // The failed Pop proves the queue empty, so this append posts again.
    queue.Append({{4, 40}});
    EXPECT_EQ(poster.Count(), 2u);
}

TEST(SharedQueue, SubscribeReplacesClearsAndNotifiesPendingElements)
{
    RecordingPoster poster;
    CSharedQueue<CTestText> queue(544);
    EXPECT_FALSE(queue.HasSubscriber());
    queue.Append({1, u"left over"});
    queue.Subscribe(PageWnd, true);
    EXPECT_EQ(queue.Size(), 0u) << "clear drops the elements of an earlier listing";
    EXPECT_EQ(poster.Count(), 0u);
    EXPECT_TRUE(queue.HasSubscriber());

    // For a queue, window 0 detaches the reader. With false the elements stay, and later appends
    // collect without a post.
    queue.Subscribe(0, false);
    queue.Append({2, u"waiting"});
    EXPECT_EQ(poster.Count(), 0u);
    // The element collected meanwhile is announced as soon as a window registers, so it doesn't
    // wait for the next append.
    queue.Subscribe(OtherWnd, false);
    EXPECT_EQ(poster.Posts(), std::vector{Command(OtherWnd, 544)});
    CTestText t;
    ASSERT_TRUE(queue.Pop(t));
    EXPECT_EQ(t.name, u"waiting");
}

TEST(SharedQueue, UnsubscribeDetachesOnlyTheRegisteredWindow)
{
    RecordingPoster poster;
    CSharedQueue<WString> lines(526);
    lines.Subscribe(PageWnd, true);
    lines.Subscribe(MainWnd, false);  // another reader took the queue over
    // A page that leaves late must not cut off the reader that replaced it, so removal compares
    // the window first.
    EXPECT_FALSE(lines.Unsubscribe(PageWnd));
    lines.Append(u"still read");
    EXPECT_EQ(poster.Posts(), std::vector{Command(MainWnd, 526)});
    // Window 0 is never taken as a match, so the main window stays registered.
    EXPECT_FALSE(lines.Unsubscribe(0));
    EXPECT_TRUE(lines.Unsubscribe(MainWnd));
    EXPECT_FALSE(lines.HasSubscriber());
}

TEST(SharedQueue, UnreadQueueWithoutSubscriberDropsTheOldest)
{
    CSharedQueue<WString> lines(526);
    // Six elements above the limit make the loss exact: indexes 0 to 5 are dropped and the oldest
    // left is 6.
    const int total = static_cast<int>(CSharedQueueBase::MaxUnread) + 6;
    for (int i = 0; i < total; ++i)
        lines.Append(WString(1, static_cast<WChar>(u'A' + i % 26)) + static_cast<WChar>(i));
    EXPECT_EQ(lines.Size(), CSharedQueueBase::MaxUnread);
    WString first;
    ASSERT_TRUE(lines.Pop(first));
    EXPECT_EQ(first[1], static_cast<WChar>(6));

    CSharedQueue<int> read(515);
    // With a window registered the limit does not apply, so a slow reader loses nothing, but the
    // queue grows until it is read.
    read.Subscribe(MainWnd, false);
    RecordingPoster poster;
    for (int i = 0; i < 3000; ++i)
        read.Append(i);
    EXPECT_EQ(read.Size(), 3000u) << "a subscribed queue keeps every element";
}

}  // namespace
