/*
 * Checks a file that is read and written at given offsets through paths inside a temporary root.
 * Names are found without regard to case, and what is not a plain file inside the root is refused.
 * A refused open leaves the object closed and ready for another try.
 */
#include "platform/fs/CBlockFile.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(BlockFileTest, WritesAndReadsAtOffsetsInsideTheRoot)
{
    TempRoot root;
    CBlockFile file;
    EXPECT_FALSE(file.Open(u"\\Temp\\Archive.zip", CBlockFile::Mode::Read));  // missing
    ASSERT_TRUE(root.MakeFolder(u"\\Temp"));
    ASSERT_TRUE(file.Open(u"\\temp\\Archive.zip", CBlockFile::Mode::Write));
    // The second half is written first, so the order of writes must not matter to the contents.
    ASSERT_TRUE(file.WriteAt(4, Bytes("5678")));
    ASSERT_TRUE(file.WriteAt(0, Bytes("1234")));

    CBlockFile reader;
    ASSERT_TRUE(reader.Open(u"\\TEMP\\ARCHIVE.ZIP", CBlockFile::Mode::Read));
    std::uint8_t buffer[16] = {};
    // The file has 8 bytes, so reading from offset 2 gives 6 although the buffer holds 16.
    EXPECT_EQ(reader.ReadAt(2, buffer), 6);  // short at the end of the file
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "345678");
    EXPECT_EQ(reader.ReadAt(100, buffer), 0);
}

TEST(BlockFileTest, RefusesFoldersTheRootAndLinks)
{
    TempRoot root;
    ASSERT_TRUE(root.MakeFolder(u"\\Temp"));
    const std::string outside = root.HostPath() + "-outside";
    // The link's target does not exist, so following it for writing would create a file outside
    // the root.
    ASSERT_EQ(::symlink(outside.c_str(), (root.HostPath() + "/Temp/Link.zip").c_str()), 0);
    CBlockFile file;
    EXPECT_FALSE(file.Open(u"\\", CBlockFile::Mode::Read));
    EXPECT_FALSE(file.Open(u"\\Temp", CBlockFile::Mode::Write));
    EXPECT_FALSE(file.Open(u"\\Temp\\Link.zip", CBlockFile::Mode::Write));
    EXPECT_FALSE(file.Open(u"\\Missing\\File.zip", CBlockFile::Mode::Write));
    ASSERT_EQ(::mkfifo((root.HostPath() + "/Temp/Pipe").c_str(), 0600), 0);
    EXPECT_FALSE(file.Open(u"\\Temp\\Pipe", CBlockFile::Mode::Read));  // refused, without waiting for a writer
    EXPECT_FALSE(file.IsOpen());
}

}  // namespace
