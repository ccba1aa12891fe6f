/*
 * Checks how panel paths, absolute paths with either kind of slash, become host paths below a
 * temporary storage root, and that no path leads out of that root. The fixture fills the root with
 * files, folders and symbolic links before each mapping test; one table then drives MapPanelPath,
 * and further tests drive the file operations and HostPathOf over the same tree. The last test
 * works on the root setting itself. That setting and the environment variable behind it outlive a
 * single call, so the test has to put both back.
 */
#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"
#include "platform/text/Encoding.h"
#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

class PathMappingTest : public TempRootTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.MakeFile(u"\\NandFlash\\Brindlewick\\Data\\Profile.prf", "p"));
        // Users and USERS differ only in case, which needs a host file system that tells them
        // apart. The path "users" then matches both without being equal to either.
        ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick\\Users"));
        ASSERT_TRUE(m_root.MakeFolder(u"\\NandFlash\\Brindlewick\\USERS"));
        ASSERT_TRUE(m_root.MakeFolder(u"\\Temp"));
        ASSERT_TRUE(m_root.MakeFile(u"\\gr\u00FC\u00DFe.txt", "g"));
        // Links out of the root, and one that stays inside: none of them is ever followed.
        ASSERT_EQ(::symlink("/tmp", m_root.HostPathOf(u"\\NandFlash\\Out").c_str()), 0);
        // A relative link target is resolved from the folder that holds the link, so this one
        // leads to the root's own Temp.
        ASSERT_EQ(::symlink("../Temp", m_root.HostPathOf(u"\\NandFlash\\Inside").c_str()), 0);
        ASSERT_EQ(::symlink("/etc/passwd", m_root.HostPathOf(u"\\Temp\\passwd").c_str()), 0);
    }
};

// One path and its expected mapping. On failing rows hostRelative is null and is not read; an
// empty string stands for the root itself.
struct MappingCase {
    const char16_t* panelPath;
    Win32Error error;
    const char* hostRelative;  // expected host path below the root, when mapped
    // A path can map without anything being there yet, so success and existence are checked apart.
    bool exists;
};

TEST_F(PathMappingTest, MapsCaseInsensitivelyAndConfinesToTheRoot)
{
    // Parts that exist take the spelling found on disk, the others keep the caller's: \temp\X
    // gives Temp/X. A ".." may step back inside the root, but \Temp\..\..\x climbs one level above
    // it and fails. Of several matches in another case USERS comes before Users, as 'S' is 0x53
    // and 's' is 0x73.
    const MappingCase cases[] = {
        {u"\\", ERROR_SUCCESS, "", true},
        {u"\\Temp\\x", ERROR_SUCCESS, "Temp/x", false},
        {u"\\temp\\X", ERROR_SUCCESS, "Temp/X", false},
        {u"\\NANDFLASH\\brindlewick\\DATA\\profile.PRF", ERROR_SUCCESS, "NandFlash/Brindlewick/Data/Profile.prf", true},
        {u"/NandFlash/Brindlewick/", ERROR_SUCCESS, "NandFlash/Brindlewick", true},
        {u"\\NandFlash\\..\\Temp\\x", ERROR_SUCCESS, "Temp/x", false},
        {u"\\NandFlash\\.\\\\Brindlewick", ERROR_SUCCESS, "NandFlash/Brindlewick", true},
        {u"\\Missing\\Deeper\\x", ERROR_SUCCESS, "Missing/Deeper/x", false},
        {u"\\NandFlash\\Brindlewick\\Users", ERROR_SUCCESS, "NandFlash/Brindlewick/Users", true},  // exact name wins
        {u"\\NandFlash\\Brindlewick\\users", ERROR_SUCCESS, "NandFlash/Brindlewick/USERS", true},  // smallest match
        {u"\\GR\u00DC\u00DFE.TXT", ERROR_SUCCESS,
         "gr\xC3\xBC\xC3\x9F"
         "e.txt",
         true},
        {u"\\..\\etc\\passwd", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\Temp\\..\\..\\x", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"Temp\\x", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"C:\\Temp", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\NandFlash\\Out\\x", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\NandFlash\\OUT", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\NandFlash\\Inside\\x", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\Temp\\passwd", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\NandFlash\\Brindlewick\\Data\\Profile.prf\\x", ERROR_PATH_NOT_FOUND, nullptr, false},
        {u"\\Temp\\a*b", ERROR_INVALID_NAME, nullptr, false},
        {u"\\Temp\\a:b", ERROR_INVALID_NAME, nullptr, false},
        {u"\\Temp\\a\tb", ERROR_INVALID_NAME, nullptr, false},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.panelPath));
        const auto mapped = MapPanelPath(c.panelPath);
        // An ASSERT leaves the test on the first mismatch, so the value below is not read after an
        // unexpected error.
        ASSERT_EQ(mapped.error, c.error);
        if (c.error != ERROR_SUCCESS) {
            continue;
        }
        // The root is expected without a trailing slash, so the slash is added only when something
        // follows it.
        const std::string expected = *c.hostRelative ? m_root.HostPath() + "/" + c.hostRelative : m_root.HostPath();
        EXPECT_EQ(mapped.value.hostPath, expected);
        EXPECT_EQ(mapped.value.exists, c.exists);
    }
}

TEST_F(PathMappingTest, FileOperationsNeverPassALink)
{
    EXPECT_EQ(ReadWholeFile(u"\\Temp\\passwd").error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WriteWholeFile(u"\\Temp\\passwd", AsBytes("x")), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WriteWholeFile(u"\\NandFlash\\Out\\made-by-test", AsBytes("x")), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CreateFolder(u"\\NandFlash\\Inside\\Sub"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DeleteFile(u"\\Temp\\passwd"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(MoveFile(u"\\Temp\\passwd", u"\\Temp\\moved"), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FileExists(u"\\Temp\\passwd"));
    // An error code alone would not show a file created through the link, so the folder the link
    // points to is checked on the host.
    EXPECT_FALSE(std::filesystem::exists("/tmp/made-by-test"));
    // Neither the delete nor the move may have taken the link away. is_symlink looks at the link
    // itself and does not follow it.
    EXPECT_TRUE(std::filesystem::is_symlink(m_root.HostPathOf(u"\\Temp\\passwd")));
}

// HostPathOf accepts a missing last part but not a missing folder above it: \TEMP\New.zip maps,
// \Missing\New.zip does not, although MapPanelPath accepts missing folders.
TEST_F(PathMappingTest, HostPathNeedsTheHoldingFolder)
{
    const auto existing = HostPathOf(u"\\nandflash\\BRINDLEWICK\\data\\profile.prf");
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing.value, m_root.HostPath() + "/NandFlash/Brindlewick/Data/Profile.prf");
    const auto toCreate = HostPathOf(u"\\TEMP\\New.zip");
    ASSERT_TRUE(toCreate);
    EXPECT_EQ(toCreate.value, m_root.HostPath() + "/Temp/New.zip");
    EXPECT_EQ(HostPathOf(u"\\Missing\\New.zip").error, ERROR_PATH_NOT_FOUND);
}

TEST(StorageRootTest, RootComesFromTheSetterOrTheEnvironment)
{
    TempRoot root;
    EXPECT_FALSE(SetStorageRoot(root.HostPath() + "/no-such-folder"));
    EXPECT_EQ(StorageRootPath(), root.HostPath());  // a refused root changes nothing

    const char* saved = std::getenv("BRINDLEWICK_ROOT");
    // The text behind the getenv pointer may change or vanish with the calls below, so it is
    // copied. The pointer itself is later only tested for null.
    const std::string savedValue = saved ? saved : "";
    ::unsetenv("BRINDLEWICK_ROOT");
    ClearStorageRoot();
    // With neither a set root nor the variable the root is empty, and then no path can be mapped.
    EXPECT_EQ(StorageRootPath(), "");
    EXPECT_EQ(MapPanelPath(u"\\Temp").error, ERROR_PATH_NOT_FOUND);

    ::setenv("BRINDLEWICK_ROOT", root.HostPath().c_str(), 1);
    // No setter call lies in between: the variable is looked up again, and the empty answer from
    // before does not stick.
    EXPECT_EQ(StorageRootPath(), root.HostPath());
    EXPECT_TRUE(MapPanelPath(u"\\Temp"));

    // A variable that was not set is removed again, since an empty value would still count as set
    // for getenv.
    if (saved) {
        ::setenv("BRINDLEWICK_ROOT", savedValue.c_str(), 1);
    } else {
        ::unsetenv("BRINDLEWICK_ROOT");
    }
    // From here the root rests on the setter again and no longer on the variable, which has just
    // got its old value back.
    ASSERT_TRUE(SetStorageRoot(root.HostPath()));
}

}  // namespace
