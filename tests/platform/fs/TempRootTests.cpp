/*
 * Checks that temporary storage roots nest: the newest one is the active root, and its end brings
 * back the one before, removes its folder from the host and drops the free-space figure set
 * through it.
 */
#include "platform/fs/FreeSpace.h"
#include "platform/fs/StorageRoot.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

TEST(TempRootFixture, NestsRestoresAndCleansUp)
{
    // Declared outside the inner scope, because the folder can be checked for removal only after
    // inner is gone.
    std::string innerPath;
    TempRoot outer;
    ASSERT_TRUE(outer.Valid());
    ASSERT_TRUE(outer.MakeFile(u"\\Outer.txt", "o"));
    {
        TempRoot inner;
        innerPath = inner.HostPath();
        EXPECT_NE(innerPath, outer.HostPath());
        EXPECT_EQ(StorageRootPath(), innerPath);
        // The length is given because the content starts with a zero byte, where a plain C string
        // would end.
        ASSERT_TRUE(inner.MakeFile(u"\\NandFlash\\Brindlewick\\Data\\x.bin", std::string("\0\1", 2)));
        EXPECT_EQ(inner.ReadFile(u"\\NandFlash\\Brindlewick\\Data\\x.bin"), std::string("\0\1", 2));
        EXPECT_TRUE(inner.Exists(u"\\NandFlash\\Brindlewick\\Data"));
        EXPECT_FALSE(inner.Exists(u"\\Outer.txt"));
        inner.SetFreeSpace(42);
        EXPECT_EQ(GetFreeSpace(u"\\").value, 42u);
    }
    EXPECT_EQ(StorageRootPath(), outer.HostPath());
    EXPECT_FALSE(std::filesystem::exists(innerPath));
    EXPECT_TRUE(outer.Exists(u"\\Outer.txt"));
    EXPECT_NE(GetFreeSpace(u"\\").value, 42u);  // the replaced query went with its root
}

}  // namespace
