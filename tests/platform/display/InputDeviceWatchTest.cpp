// The watch over the input devices that the SDL display sleeps on with the kmsdrm driver, on
// named pipes standing in for the devices.

#include "platform/display/CInputDeviceWatch.h"

#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

TEST(DisplayInputDeviceWatchTest, InputEndsTheWaitAndAnUnpluggedDeviceNoLongerDoes)
{
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    const std::string folder = root.HostPath();
    ASSERT_EQ(mkfifo((folder + "/event0").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/event1").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/mouse0").c_str(), 0600), 0);  // not an event device
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);

    CInputDeviceWatch watch(folder);
    watch.Rescan();
    ASSERT_EQ(watch.Count(), 2u);
    EXPECT_FALSE(watch.Wait(wake, 10));  // nothing arrives

    // Input on a device ends the wait, and is read away.
    const int device = open((folder + "/event0").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(device, 0);
    ASSERT_EQ(write(device, "ev", 2), 2);
    EXPECT_TRUE(watch.Wait(wake, 5000));
    EXPECT_FALSE(watch.Wait(wake, 10));

    // The device goes away: its hang-up ends one wait, then it is closed, so that the waits that
    // follow sleep again instead of ending at once for ever.
    close(device);
    EXPECT_TRUE(watch.Wait(wake, 5000));
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_FALSE(watch.Wait(wake, 10));

    // A rescan finds it again while it is there, and forgets a device that left the folder.
    watch.Rescan();
    EXPECT_EQ(watch.Count(), 2u);
    ASSERT_EQ(unlink((folder + "/event1").c_str()), 0);
    watch.Rescan();
    EXPECT_EQ(watch.Count(), 1u);

    // The wake-up descriptor ends the wait too.
    const std::uint64_t one = 1;
    ASSERT_EQ(write(wake, &one, sizeof one), ssize_t(sizeof one));
    EXPECT_TRUE(watch.Wait(wake, 5000));
    close(wake);
}

}  // namespace
