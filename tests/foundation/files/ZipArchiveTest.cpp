/*
 * Exercises the zip functions from both sides: archives made by a helper, by the zip command and
 * by ZipCreate are opened with UnzipOpen, listed, searched, and unpacked to files or to memory. A
 * handle is either a reader or a writer; each kind has its own close function, which empties the
 * caller's handle on success. Paths use backslashes below a temporary root, and HostPathOf turns
 * them into host paths for the helper and the shell.
 */
#include "foundation/files/ZipArchive.h"
#include "platform/fs/Files.h"
#include "support/ArchiveWriter.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::WriteArchive;

// Makes n repeatable bytes with a linear congruential generator. The seed is fixed, so a test can
// call it again with the same n to get the expected content instead of keeping a copy. The
// unsigned product wraps at 32 bits, which is well defined.
std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after very short
        // periods.
        c = char(x >> 16);
    }
    return s;
}

// Lets the shell look the command up and takes exit status 0 as found.
bool HaveCommand(const char* name)
{
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

class ZipArchiveTest : public TempRootTest {
protected:
    // ZipCreate does not make missing folders, so \Temp has to exist before a test starts. A
    // failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_root.MakeFolder(u"\\Temp")); }
};

TEST_F(ZipArchiveTest, ReadsAnArchiveBuiltWithMinizip)
{
    const std::string big = Pattern(70000);
    // The order fixes the indexes used below: 0 and 1 are deflated, 2 is stored and has a
    // backslash in its name, 3 is a folder, marked by the trailing slash.
    ASSERT_TRUE(WriteArchive(m_root.HostPathOf(u"\\Temp\\test.zip"), {{"Readme.txt", "hello archive", Z_DEFLATED},
                                                                      {"Data/Profile.1", big, Z_DEFLATED},
                                                                      {"Data\\Stored.2", "stored bytes", 0},
                                                                      {"Empty/", "", 0}}));
    ZipHandle reader = UnzipOpen(u"\\Temp\\test.zip", u"\\Temp\\Out\\");
    ASSERT_TRUE(reader);
    EXPECT_TRUE(UnzipIsReader(reader.get()));
    ASSERT_EQ(UnzipCount(reader.get()), 4);

    ZipEntry entry;
    ASSERT_EQ(UnzipItemInfo(reader.get(), 1, entry), ZipResult::Ok);
    EXPECT_EQ(entry.index, 1);
    EXPECT_EQ(entry.name, u"Data/Profile.1");
    EXPECT_EQ(entry.uncompressedSize, big.size());
    // The pattern hardly compresses, so deflate may even add a few bytes; the bound leaves 100 for
    // that.
    EXPECT_LT(entry.compressedSize, entry.uncompressedSize + 100);
    EXPECT_EQ(entry.attributes & kZipAttributeFolder, 0u);
    EXPECT_NE(entry.writeTime, 0u);
    EXPECT_EQ(entry.creationTime, entry.writeTime);
    ASSERT_EQ(UnzipItemInfo(reader.get(), 3, entry), ZipResult::Ok);
    EXPECT_NE(entry.attributes & kZipAttributeFolder, 0u);
    EXPECT_EQ(UnzipItemInfo(reader.get(), 4, entry), ZipResult::BadArgument);
    EXPECT_EQ(UnzipItemInfo(reader.get(), -1, entry), ZipResult::BadArgument);

    // Names are found with either separator; letter case only when asked to ignore it.
    struct Find {
        const char16_t* name;
        bool ignoreCase;
        int index;
    };
    const Find finds[] = {
        {u"Data\\Profile.1", false, 1}, {u"Data/Stored.2", false, 2}, {u"data\\profile.1", false, -1},
        {u"data\\profile.1", true, 1},  {u"Readme.txt", false, 0},    {u"Missing", true, -1},
    };
    for (const Find& f : finds) {
        // -7 is no index of an item, so the check below can tell that a failed search left the
        // variable untouched.
        int index = -7;
        const ZipResult result = UnzipFindItem(reader.get(), f.name, f.ignoreCase, index, entry);
        EXPECT_EQ(result, f.index < 0 ? ZipResult::NotFound : ZipResult::Ok) << WString(f.name).size();
        EXPECT_EQ(index, f.index < 0 ? -7 : f.index);
    }

    // The test has not made \Temp\Out\Data, so the missing folders must be made along the way.
    ASSERT_EQ(UnzipItem(reader.get(), 1, u"\\Temp\\Out\\Data\\Profile.1"), ZipResult::Ok);
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Out\\Data\\Profile.1"), big);
    ASSERT_EQ(UnzipItem(reader.get(), 3, u"ignored"), ZipResult::Ok);
    EXPECT_TRUE(platform::FolderExists(u"\\Temp\\Out\\Empty"));

    // The buffer must have exactly the unpacked size, 13 bytes for "hello archive". The 12-byte
    // buffer below is refused with SizeMismatch, while 12 is right for "stored bytes".
    std::string text(13, '\0');
    ASSERT_EQ(UnzipItem(reader.get(), 0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())),
              ZipResult::Ok);
    EXPECT_EQ(text, "hello archive");
    Bytes wrong(12);
    EXPECT_EQ(UnzipItem(reader.get(), 0, std::span<std::uint8_t>(wrong)), ZipResult::SizeMismatch);
    Bytes stored(12);
    ASSERT_EQ(UnzipItem(reader.get(), 2, std::span<std::uint8_t>(stored)), ZipResult::Ok);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "stored bytes");

    EXPECT_EQ(ZipClose(reader), ZipResult::BadHandle);  // a reader is not closed as a writer
    EXPECT_EQ(UnzipClose(reader), ZipResult::Ok);
    // The refused ZipClose left the handle open; UnzipClose emptied it, so closing again reports
    // BadHandle.
    EXPECT_FALSE(reader);
    EXPECT_EQ(UnzipClose(reader), ZipResult::BadHandle);
    EXPECT_EQ(UnzipCount(nullptr), 0);
    EXPECT_EQ(UnzipItemInfo(nullptr, 0, entry), ZipResult::BadHandle);
}

TEST_F(ZipArchiveTest, ReadsAnArchiveMadeByTheZipCommand)
{
    if (!HaveCommand("zip"))
        GTEST_SKIP() << "the zip command is not installed";
    ASSERT_TRUE(m_root.MakeFile(u"\\Src\\Settings.txt", "Key=1\r\n"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Src\\Data\\Profile.1", Pattern(5000)));
    // Running zip inside Src keeps the stored names relative, and the argument order fixes the
    // item order checked below.
    const std::string command = "cd '" + m_root.HostPathOf(u"\\Src") + "' && zip -q -r '" +
                                m_root.HostPathOf(u"\\Temp\\cmd.zip") + "' Settings.txt Data";
    ASSERT_EQ(std::system(command.c_str()), 0);

    ZipHandle reader = UnzipOpen(u"\\Temp\\cmd.zip", u"\\Temp\\Out\\");
    ASSERT_TRUE(reader);
    ASSERT_EQ(UnzipCount(reader.get()), 3);  // Settings.txt, Data/, Data/Profile.1
    std::vector<WString> names;
    for (int i = 0; i < UnzipCount(reader.get()); ++i) {
        ZipEntry entry;
        ASSERT_EQ(UnzipItemInfo(reader.get(), i, entry), ZipResult::Ok);
        names.push_back(entry.name);
        // Names come back as stored, so this target mixes separators: \Temp\Out\Data/Profile.1.
        // The reads below use backslashes and must reach the same file.
        const WString target = u"\\Temp\\Out\\" + entry.name;
        ASSERT_EQ(UnzipItem(reader.get(), i, target), ZipResult::Ok) << i;
    }
    EXPECT_EQ(names, (std::vector<WString>{u"Settings.txt", u"Data/", u"Data/Profile.1"}));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Out\\Settings.txt"), std::string("Key=1\r\n"));
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Out\\Data\\Profile.1"), Pattern(5000));
    EXPECT_EQ(UnzipClose(reader), ZipResult::Ok);
}

TEST_F(ZipArchiveTest, WritesAnArchiveThatReadsBack)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Src\\One.1", "first"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Src\\Sub\\Two.2", Pattern(3000)));
    ZipHandle writer = ZipCreate(u"\\Temp\\out.zip");
    ASSERT_TRUE(writer);
    EXPECT_FALSE(UnzipIsReader(writer.get()));
    EXPECT_EQ(ZipAddFile(writer.get(), u"One.1", u"\\Src\\One.1"), ZipResult::Ok);
    EXPECT_EQ(ZipAddFile(writer.get(), u"Sub\\Two.2", u"\\Src\\Sub\\Two.2"), ZipResult::Ok);
    EXPECT_EQ(ZipAddFile(writer.get(), u"Missing.1", u"\\Src\\Missing.1"), ZipResult::CannotOpen);
    EXPECT_EQ(ZipAddFile(writer.get(), WString(519, u'n'), u"\\Src\\One.1"), ZipResult::NameTooLong);
    EXPECT_EQ(ZipAddFile(writer.get(), u"", u"\\Src\\One.1"), ZipResult::BadArgument);
    EXPECT_EQ(ZipAddFile(nullptr, u"One.1", u"\\Src\\One.1"), ZipResult::BadHandle);
    EXPECT_EQ(UnzipClose(writer), ZipResult::BadHandle);
    EXPECT_EQ(ZipClose(writer), ZipResult::Ok);
    EXPECT_FALSE(writer);

    ZipHandle reader = UnzipOpen(u"\\Temp\\out.zip", u"\\Temp\\");
    ASSERT_TRUE(reader);
    // The refused additions left no item behind.
    ASSERT_EQ(UnzipCount(reader.get()), 2);
    int index = -1;
    ZipEntry entry;
    ASSERT_EQ(UnzipFindItem(reader.get(), u"Sub\\Two.2", false, index, entry), ZipResult::Ok);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(entry.name, u"Sub\\Two.2");
    std::string data(3000, '\0');
    ASSERT_EQ(UnzipItem(reader.get(), index, std::span(reinterpret_cast<std::uint8_t*>(data.data()), data.size())),
              ZipResult::Ok);
    EXPECT_EQ(data, Pattern(3000));

    EXPECT_FALSE(ZipCreate(u"\\NoFolder\\x.zip"));
}

TEST_F(ZipArchiveTest, RefusesWhatIsNotAnArchiveAndDamagedItems)
{
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\text.zip", "this is not a zip archive at all"));
    EXPECT_FALSE(UnzipOpen(u"\\Temp\\text.zip", u"\\Temp\\"));
    EXPECT_FALSE(UnzipOpen(u"\\Temp\\missing.zip", u"\\Temp\\"));
    EXPECT_FALSE(UnzipOpen(u"\\Temp", u"\\Temp\\"));

    const std::string payload = Pattern(4000);
    // Method 0 stores the payload unchanged, so it can be found in the file by its first 64 bytes.
    ASSERT_TRUE(WriteArchive(m_root.HostPathOf(u"\\Temp\\bad.zip"), {{"Item.1", payload, 0}}));
    std::string bytes = *m_root.ReadFile(u"\\Temp\\bad.zip");
    const std::size_t at = bytes.find(payload.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    // One changed payload byte leaves the headers intact: the archive still opens, and the
    // checksum fails when the item is unpacked.
    bytes[at + 100] = char(bytes[at + 100] ^ 0x5A);
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\bad.zip", bytes));
    ZipHandle reader = UnzipOpen(u"\\Temp\\bad.zip", u"\\Temp\\");
    ASSERT_TRUE(reader);
    EXPECT_EQ(UnzipItem(reader.get(), 0, u"\\Temp\\Item.1"), ZipResult::Damaged);
    // The damage shows up while unpacking, yet no partial file may remain under the target name.
    EXPECT_FALSE(m_root.Exists(u"\\Temp\\Item.1"));
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\Item.1", "older"));
    EXPECT_EQ(UnzipItem(reader.get(), 0, u"\\Temp\\Item.1"), ZipResult::Damaged);
    EXPECT_EQ(m_root.ReadFile(u"\\Temp\\Item.1"), "older");  // an earlier file stays whole
    // The size is exact, so the result is Damaged and not SizeMismatch.
    Bytes buffer(4000);
    EXPECT_EQ(UnzipItem(reader.get(), 0, std::span<std::uint8_t>(buffer)), ZipResult::Damaged);
    EXPECT_FALSE(ZipErrorText(ZipResult::Damaged).empty());
}

TEST_F(ZipArchiveTest, ArchiveWithoutItemsOpens)
{
    ASSERT_TRUE(WriteArchive(m_root.HostPathOf(u"\\Temp\\empty.zip"), {}));
    ZipHandle reader = UnzipOpen(u"\\Temp\\empty.zip", u"\\Temp\\");
    ASSERT_TRUE(reader);
    EXPECT_TRUE(UnzipIsReader(reader.get()));
    EXPECT_EQ(UnzipCount(reader.get()), 0);
    ZipEntry entry;
    EXPECT_EQ(UnzipItemInfo(reader.get(), 0, entry), ZipResult::BadArgument);
    int index = 0;
    EXPECT_EQ(UnzipFindItem(reader.get(), u"Info.txt", false, index, entry), ZipResult::NotFound);
    EXPECT_EQ(UnzipClose(reader), ZipResult::Ok);
    // An end record that claims items is no empty archive.
    std::string bytes = *m_root.ReadFile(u"\\Temp\\empty.zip");
    // Without items the file begins with the end record. Offset 8 is the low byte of its entry
    // count for this disk, now 1 although no directory entry exists.
    bytes[8] = 1;
    ASSERT_TRUE(m_root.MakeFile(u"\\Temp\\claims.zip", bytes));
    EXPECT_FALSE(UnzipOpen(u"\\Temp\\claims.zip", u"\\Temp\\"));
}

TEST(ZipItemNameTest, SafeNamesAreRelativeWithoutParentParts)
{
    struct Case {
        const char16_t* name;
        bool safe;
    };
    // Two dots are refused as a whole part but not inside a name, so a..b passes. Data/../x is
    // refused although it would stay inside the folder, and C:x although it has no separator,
    // since it names a drive.
    const Case cases[] = {
        {u"Info.txt", true},
        {u"Data\\Profile.1", true},
        {u"Data/Profile.1", true},
        {u"a..b\\c", true},
        {u"..\\x", false},
        {u"../x", false},
        {u"Data\\..\\..\\x", false},
        {u"Data/../x", false},
        {u"Data\\..", false},
        {u"\\Windows\\x", false},
        {u"/etc/x", false},
        {u"C:\\x", false},
        {u"C:x", false},
        {u"", false},
        {u"..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeItemName(c.name), c.safe) << WString(c.name).size();
}

}  // namespace
