/*
 * Checks three places where platform calls meet the host: optional hooks, thread priorities mapped
 * to nice values, and a network device that records rebinds in a log. Hooks and storage root are
 * process-wide, so the tests put them back before they end. The device needs a root when it is
 * opened, and takes the times in its log from the clock, which is faked to make the text
 * predictable.
 */
#include "platform/fs/StorageRoot.h"
#include "platform/sys/CNdisDevice.h"
#include "platform/sys/PlatformHooks.h"
#include "platform/sys/ThreadPriority.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(PlatformHooksTest, AbsentOnThisHostUnlessInstalled)
{
    EXPECT_EQ(FindSetSystemMemoryDivision(), nullptr);
    EXPECT_EQ(FindTouchCalibrate(), nullptr);
    EXPECT_EQ(FindPlatformOrdinal736(), nullptr);
    std::uint8_t out[4] = {1, 2, 3, 4};
    // Starts at 99 so that the check for 0 proves that a failed call resets it.
    std::uint32_t returned = 99;
    Win32Error error = ERROR_SUCCESS;
    EXPECT_FALSE(KernelIoControl(0x010145E0, {}, out, returned, error));
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(error, ERROR_NOT_SUPPORTED);

    PlatformHooks hooks;
    hooks.touchCalibrate = [] { return std::int32_t{1}; };
    // Answers one code and refuses others. The bytes are 10 plus the index, so the last of the
    // four is 13.
    hooks.kernelIoControl = [](std::uint32_t code, std::span<const std::uint8_t>, std::span<std::uint8_t> buffer,
                               std::uint32_t& written) {
        if (code != 0x010145E0)
            return false;
        for (std::size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<std::uint8_t>(10 + i);
        written = 64;  // claims more than the buffer holds
        return true;
    };
    SetPlatformHooks(&hooks);
    ASSERT_NE(FindTouchCalibrate(), nullptr);
    EXPECT_EQ(FindTouchCalibrate()(), 1);
    EXPECT_EQ(FindSetSystemMemoryDivision(), nullptr);
    EXPECT_TRUE(KernelIoControl(0x010145E0, {}, out, returned, error));
    // The hook claimed 64 bytes, but the count is cut to the 4 that the caller's buffer holds.
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(out[3], 13);
    EXPECT_FALSE(KernelIoControl(0x1234, {}, out, returned, error));
    // A hook that refuses gives a different error from having no hook at all, which was
    // ERROR_NOT_SUPPORTED above.
    EXPECT_EQ(error, ERROR_GEN_FAILURE);
    // The hooks live on this test's stack, so they are removed before it returns.
    SetPlatformHooks(nullptr);
    EXPECT_EQ(FindTouchCalibrate(), nullptr);
}

TEST(ThreadPriorityTest, LoweringWorksAndRaisingIsBestEffort)
{
    // Linux keeps a nice value per thread, and a lowered one may not be raised again without
    // privilege. A thread of its own keeps the test runner's priority unchanged.
    std::thread worker([] {
        const std::int32_t self = CurrentThreadId();
        // Valid priorities run from 0 to 7, and thread 0 is refused, although setpriority itself
        // would take 0 to mean the caller.
        EXPECT_FALSE(SetThreadPriority(self, -1));
        EXPECT_FALSE(SetThreadPriority(self, 8));
        EXPECT_FALSE(SetThreadPriority(0, THREAD_PRIORITY_NORMAL));
        ASSERT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_LOWEST));
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(self)), NiceValueOf(THREAD_PRIORITY_LOWEST));
        // Raising needs a privilege: either it is applied, or the thread keeps what it had.
        const bool raised = SetThreadPriority(self, THREAD_PRIORITY_ABOVE_NORMAL);
        EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(self)),
                  raised ? NiceValueOf(THREAD_PRIORITY_ABOVE_NORMAL) : NiceValueOf(THREAD_PRIORITY_LOWEST));
    });
    worker.join();
    EXPECT_EQ(NiceValueOf(THREAD_PRIORITY_NORMAL), 0);
    // A higher priority number means a less favoured thread, so nice values must rise strictly,
    // with no two levels sharing one.
    for (int p = 0; p < 7; ++p)
        EXPECT_LT(NiceValueOf(p), NiceValueOf(p + 1));
}

TEST(NdisDeviceTest, RebindIsRecordedUnderTheRoot)
{
    ClearStorageRoot();
    ::unsetenv("BRINDLEWICK_ROOT");
    CNdisDevice device;
    EXPECT_FALSE(device.Open());
    EXPECT_EQ(device.RebindAdapter(u"DM9CE1"), ERROR_INVALID_PARAMETER);

    std::string pattern = (fs::temp_directory_path() / "bw-ndis-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    ASSERT_TRUE(SetStorageRoot(pattern));
    FakeClock clock(0, {2025, 3, 0, 14, 9, 26, 53, 0});
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(device.RebindAdapter(u"DM9CE1"), ERROR_SUCCESS);
    // 61 seconds take 09:26:53 to 09:27:54, the time of the second log line.
    clock.Advance(61'000);
    // The line break in the name is logged as "?", so one rebind stays one line. The refused empty
    // name below adds no line.
    EXPECT_EQ(device.RebindAdapter(u"A\nB"), ERROR_SUCCESS);
    EXPECT_EQ(device.RebindAdapter(u""), ERROR_INVALID_PARAMETER);
    std::ifstream in(pattern + "/.system/NetworkRebind.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str(), "2025-03-14 09:26:53 rebind DM9CE1\n2025-03-14 09:27:54 rebind A?B\n");
    device.Close();
    EXPECT_EQ(device.RebindAdapter(u"DM9CE1"), ERROR_INVALID_PARAMETER);
    ClearStorageRoot();
    fs::remove_all(pattern);
}

}  // namespace
