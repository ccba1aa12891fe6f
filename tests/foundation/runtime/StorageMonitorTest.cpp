/*
 * Runs the storage monitor against a temporary folder tree, where making a folder acts as plugging
 * in a stick and removing it as pulling it out. The checks read both outputs of the monitor: the
 * commands posted to the main window and the device lines in the event log. The log is started
 * first, and a test then makes its folders before or after the monitor starts, depending on which
 * case it covers. Results arrive with a delay, so the tests wait for a number of posts or log
 * lines before they look at the contents.
 */
#include "foundation/runtime/CEventLog.h"
#include "foundation/runtime/CStorageMonitor.h"

#include "support/EventLogFlush.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::PostedMessage;
using testsupport::RecordingPoster;

constexpr HWND MainWnd = 0x31;
const WString Logging = u"\\NandFlash\\Brindlewick\\Logging\\";

PostedMessage Post(UINT id, LPARAM value) { return {MainWnd, WM_COMMAND, MakeCommandWParam(id, 0), value}; }

// Polls every 5 ms and gives up after 20 s, so a condition that never holds ends in a failed check
// and not in a hanging run. The condition is tested before the deadline, so one that already holds
// returns without sleeping.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class StorageMonitor : public TempRootTest {
protected:
    // The log must run before the monitor does, because the device events are read back from it. A
    // fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_log.Start(0, Logging)); }

    void StartMonitor()
    {
        ASSERT_TRUE(m_monitor.Start(MainWnd));
        // Waiting for the first batch separates sticks present at start from later arrivals.
        // Without it, a folder made right after the start could still fall into the first batch.
        ASSERT_TRUE(WaitUntil([this] { return m_monitor.FirstBatchDone(); }));
    }

    // The events 41 and 42 in the log, as "<event> <text>".
    std::vector<std::string> DeviceEvents()
    {
        EXPECT_TRUE(testsupport::FlushEventLogFully(m_log));
        std::vector<std::string> events;
        const std::string text = m_root.ReadFile(Logging + u"Log.txt").value_or("");
        // Only lines closed by CR LF are taken, so an unfinished last line is left out. A log file
        // that cannot be read counts as empty text.
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = text.substr(start, end - start);
            // The event number is expected at column 20, behind a prefix of fixed width. The size
            // check comes first because compare throws when its start lies beyond the end of the
            // string.
            if (line.size() > 23 && (line.compare(20, 3, "41 ") == 0 || line.compare(20, 3, "42 ") == 0))
                events.push_back(line.substr(20));
        }
        return events;
    }
    bool WaitForEvents(std::size_t count)
    {
        return WaitUntil([&] { return DeviceEvents().size() >= count; });
    }
    void RemoveFolder(WStringView panelPath) { std::filesystem::remove_all(m_root.HostPathOf(panelPath)); }

    RecordingPoster m_poster;
    CEventLog m_log;
    // Members are destroyed in reverse order, so declaring the monitor after the log ends it
    // before the log it points to.
    CStorageMonitor m_monitor{&m_log};
};

// Class identifiers as they appear in the log lines. Block is the text that NotificationText gives
// for BlockDriverClass.
const std::string Block = "6F1D4A20-3B7C-4E15-9A42-570CE18B36D4";
const std::string Store = "2C85E7B1-9D40-4F6A-B31E-685A0FC7924B";

// One arrival gives two posts, 591 and then 592, and two log lines, Block before Store. The
// removal gives 593 and then 592 with 0, and logs the two classes in the opposite order.
TEST_F(StorageMonitor, AStickArrivesAndIsRemoved)
{
    StartMonitor();
    EXPECT_EQ(m_poster.Count(), 0u);
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte"));
    ASSERT_TRUE(m_poster.WaitForCount(2));
    std::vector<PostedMessage> posts = m_poster.Commands();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0], Post(591, 0));
    EXPECT_EQ(posts[1].Id(), 592u);
    EXPECT_EQ(CStorageMonitor::ReadDescription(posts[1].lParam), 0x40000001u);
    EXPECT_EQ(m_monitor.MountedMask() & 0xF, 1u);
    EXPECT_EQ(DeviceEvents(),
              (std::vector<std::string>{"41 " + Block + " DSK2:\\Festplatte", "41 " + Store + " DSK2:\\Festplatte"}));

    RemoveFolder(u"\\Festplatte");
    ASSERT_TRUE(m_poster.WaitForCount(4));
    posts = m_poster.Commands();
    ASSERT_EQ(posts.size(), 4u);
    // The removal carries the description word itself in lParam, while 592 carries a reference to
    // it. The word behind that reference is already 0 when the test reads it again.
    EXPECT_EQ(posts[2], Post(593, 0x40000001));
    EXPECT_EQ(posts[3], Post(592, 0));
    EXPECT_EQ(CStorageMonitor::ReadDescription(posts[1].lParam), 0u) << "the word is cleared with the removal";
    EXPECT_EQ(m_monitor.MountedMask() & 0xF, 0u);
    ASSERT_TRUE(WaitForEvents(4));
    const std::vector<std::string> events = DeviceEvents();
    EXPECT_EQ(events[2], "42 " + Store + " DSK2:\\Festplatte");
    EXPECT_EQ(events[3], "42 " + Block + " DSK2:\\Festplatte");
}

TEST_F(StorageMonitor, SticksPresentAtStartAreTheFirstBatch)
{
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte"));
    ASSERT_TRUE(m_root.MakeFolder(u"\\festplatte2"));
    StartMonitor();
    ASSERT_TRUE(m_poster.WaitForCount(4));
    const std::vector<PostedMessage> posts = m_poster.Commands();
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0], Post(591, 0));
    EXPECT_EQ(CStorageMonitor::ReadDescription(posts[1].lParam), 0x40000001u);
    EXPECT_EQ(posts[2], Post(591, 0));
    // 0x12 combines folder bit 1 for the second folder name (0x02) with slot 1 (0x10). The first
    // stick has folder bit 0 and slot 0, which gives 0x01.
    EXPECT_EQ(CStorageMonitor::ReadDescription(posts[3].lParam), 0x40000012u);
    EXPECT_EQ(m_monitor.MountedMask() & 0xF, 3u);
    EXPECT_EQ(DeviceEvents().size(), 4u);
}

TEST_F(StorageMonitor, TwoSticksAndRemovalOfTheNewerOne)
{
    StartMonitor();
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte"));
    ASSERT_TRUE(m_poster.WaitForCount(2));
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte2"));
    ASSERT_TRUE(m_poster.WaitForCount(4));
    std::vector<PostedMessage> posts = m_poster.Commands();
    EXPECT_EQ(posts[2], Post(591, 0));
    EXPECT_EQ(CStorageMonitor::ReadDescription(posts[3].lParam), 0x40000012u) << "the second device is DSK3:";

    RemoveFolder(u"\\Festplatte2");
    ASSERT_TRUE(m_poster.WaitForCount(6));
    posts = m_poster.Commands();
    EXPECT_EQ(posts[4], Post(593, 0x40000012));
    EXPECT_EQ(posts[5], Post(592, 0));
    EXPECT_EQ(CStorageMonitor::ReadDescription(posts[1].lParam), 0x40000001u) << "the older stick stays";
    EXPECT_EQ(m_monitor.MountedMask() & 0xF, 1u);

    // Plugged in again, it takes the free device number again.
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte2"));
    ASSERT_TRUE(m_poster.WaitForCount(8));
    EXPECT_EQ(CStorageMonitor::ReadDescription(m_poster.Commands()[7].lParam), 0x40000012u);
}

TEST_F(StorageMonitor, UnusableAndUnslottedDevicesAndWhatIsNoStick)
{
    StartMonitor();
    // No recognised stick folder: 591 with 1 and no 592.
    ASSERT_TRUE(m_root.MakeFolder(u"\\FestplatteX"));
    // This folder still counts as a device with two log lines, and it keeps the first slot, but
    // 591 is its only post.
    ASSERT_TRUE(m_poster.WaitForCount(1));
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(m_poster.Commands(), std::vector{Post(591, 1)});

    // Neither a file nor a link named like a stick is a stick.
    ASSERT_TRUE(m_root.MakeFile(u"\\Festplatte3", "x"));
    ASSERT_TRUE(m_root.MakeFolder(u"\\Elsewhere"));
    std::filesystem::create_directory_symlink(m_root.HostPathOf(u"\\Elsewhere"), m_root.HostPathOf(u"\\Festplatte4"));

    // Three slots: "DSK2:" (FestplatteX), "DSK3:" and "DSK4:"; the fourth device only logs.
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte5"));
    ASSERT_TRUE(m_poster.WaitForCount(3));
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte6"));
    ASSERT_TRUE(m_poster.WaitForCount(5));
    ASSERT_TRUE(m_root.MakeFolder(u"\\Festplatte7"));
    // Four devices with two lines each make 8, so index 6 is the first line of the fourth device.
    // A line for the file or the link would shift that index.
    ASSERT_TRUE(WaitForEvents(8));
    const std::vector<std::string> events = DeviceEvents();
    EXPECT_EQ(events[6], "41 " + Block + " DSK5:\\Festplatte7");
    EXPECT_EQ(m_poster.Commands().size(), 5u);
    // Folder bits 4 and 5 share their places with the slot number in the word's layout.
    EXPECT_EQ(CStorageMonitor::ReadDescription(m_poster.Commands()[2].lParam), 0x40000010u);
    // Folder bit 5 is 0x20 and slot 2 is also 0x20, so the two merge into one bit. The post before
    // it merges bit 4 and slot 1 into 0x10 in the same way.
    EXPECT_EQ(CStorageMonitor::ReadDescription(m_poster.Commands()[4].lParam), 0x40000020u);
}

TEST(StorageMonitorText, StickFolderBitsAndNotificationText)
{
    struct Case {
        const char16_t* volume;
        int bit;
    };
    // A digit from 2 to 9 gives the bit one below it, and no digit gives bit 0. The name ending in
    // 10 also gives 0, so a result of 0 does not prove the plain name.
    const Case cases[] = {{u"\\Festplatte", 0},
                          {u"\\Festplatte2", 1},
                          {u"\\FESTPLATTE4", 3},
                          {u"\\festplatte3", 2},
                          {u"\\Festplatte9", 8},
                          {u"\\Festplatte0", -1},
                          {u"\\FestplatteX", -1},
                          {u"\\Festplatt", -1},
                          {u"\\Festplatte10", 0},
                          {u"Festplatte", -1},
                          {u"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CStorageMonitor::StickFolderBit(c.volume), c.bit) << &c - cases;

    DeviceNotification n{&CStorageMonitor::BlockDriverClass, true, u"DSK2:\\Festplatte"};
    EXPECT_EQ(CStorageMonitor::NotificationText(n), u"6F1D4A20-3B7C-4E15-9A42-570CE18B36D4 DSK2:\\Festplatte");
    // A reference of 0 reads as an empty word, so the 592 with 0 sent after a removal can be read
    // like the others.
    EXPECT_EQ(CStorageMonitor::ReadDescription(0), 0u);
}

}  // namespace
