/*
 * Checks the registry that CRegistryKey keeps as text in a file under the storage root. The
 * fixture gives each test an empty root; keys are created or opened in it and their values set and
 * queried, while File and FileText look at the stored text directly. The tests cover the keys of a
 * fresh root, persistence across a change of root, texts that clash with the file's syntax,
 * damaged lines and refused names. A storage root must be set before a key can be opened, which
 * the last test shows by taking it away.
 */
#include "platform/fs/StorageRoot.h"
#include "platform/sys/CRegistryKey.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "bw-registry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        ASSERT_TRUE(SetStorageRoot(m_root.string()));
    }
    void TearDown() override
    {
        ClearStorageRoot();
        fs::remove_all(m_root);
    }
    fs::path File() const { return m_root / ".system" / "Registry.txt"; }
    std::string FileText() const
    {
        // Binary mode keeps the line ends as stored, so the text can be compared exactly.
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path m_root;
};

TEST_F(RegistryTest, FreshRootHasThePanelsKeys)
{
    auto touch = CRegistryKey::Open(u"HARDWARE\\DEVICEMAP\\TOUCH");
    ASSERT_TRUE(touch);
    // The key exists but holds no such value, which the query reports as nullopt.
    EXPECT_EQ(touch.value.QueryDword(u"IsFlushed"), std::nullopt);
    auto tcpip = CRegistryKey::Open(u"comm\\dm9ce1\\parms\\tcpip");
    ASSERT_TRUE(tcpip);
    // Path() gives the stored spelling, not the one passed to Open.
    EXPECT_EQ(tcpip.value.Path(), u"Comm\\DM9CE1\\Parms\\TcpIp");
    EXPECT_EQ(tcpip.value.QueryDword(u"EnableDHCP"), 1u);
    EXPECT_EQ(tcpip.value.QueryString(u"IpAddress"), u"0.0.0.0");
    EXPECT_EQ(tcpip.value.QueryString(u"subnetmask"), u"0.0.0.0");
    EXPECT_EQ(tcpip.value.QueryString(u"DefaultGateway"), u"0.0.0.0");
    // Nothing is written until something changes or a key is flushed.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(touch.value.Flush(), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(CRegistryKey::Open(u"Comm\\DM9CE1\\Parms\\TcpIp").value.QueryString(u"IpAddress"), u"0.0.0.0");
}

TEST_F(RegistryTest, ValuesPersistWithTheirTypes)
{
    {
        auto key = CRegistryKey::Create(u"Software\\Test\\Values");
        ASSERT_TRUE(key);
        EXPECT_EQ(key.value.SetDword(u"Count", 0xDEADBEEF), ERROR_SUCCESS);
        EXPECT_EQ(key.value.SetString(u"Name", u"first"), ERROR_SUCCESS);
        EXPECT_EQ(key.value.SetString(u"NAME", u"second"), ERROR_SUCCESS);  // the same value
        EXPECT_EQ(key.value.SetString(u"Zero", u"0"), ERROR_SUCCESS);
        EXPECT_EQ(key.value.SetDword(u"Zero", 0), ERROR_SUCCESS);  // replaced by the other type
        EXPECT_EQ(key.value.Flush(), ERROR_SUCCESS);
    }
    // Another root, then back: nothing is kept in memory, all comes from the file.
    const fs::path other = m_root / "other";
    // This folder lies inside m_root, so TearDown removes it as well.
    fs::create_directories(other);
    ASSERT_TRUE(SetStorageRoot(other.string()));
    EXPECT_EQ(CRegistryKey::Open(u"Software\\Test\\Values").error, ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(SetStorageRoot(m_root.string()));

    auto key = CRegistryKey::Open(u"software\\test\\values");
    ASSERT_TRUE(key);
    // A value answers only to the query of its own type, so once the DWORD has replaced the string
    // "0", the name no longer reads as text.
    struct Case {
        const char16_t* name;
        std::optional<std::uint32_t> dword;
        std::optional<WString> text;
    } const cases[] = {
        {u"Count", 0xDEADBEEF, std::nullopt},     {u"count", 0xDEADBEEF, std::nullopt},
        {u"Name", std::nullopt, u"second"},       {u"Zero", 0u, std::nullopt},
        {u"Missing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name));
        EXPECT_EQ(key.value.QueryDword(c.name), c.dword);
        EXPECT_EQ(key.value.QueryString(c.name), c.text);
    }
    // Parents were created with the key; the value kept the spelling it was created with.
    EXPECT_TRUE(CRegistryKey::Open(u"Software\\Test"));
    // The DWORD is stored as eight lower-case hex digits, and the second text stands under "Name",
    // the first spelling.
    EXPECT_NE(FileText().find("[Software\\Test\\Values]\n\"Count\"=dword:deadbeef\n\"Name\"=\"second\"\n"),
              std::string::npos);
}

TEST_F(RegistryTest, OddTextsRoundTrip)
{
    auto key = CRegistryKey::Create(u"Odd");
    ASSERT_TRUE(key);
    const WString texts[] = {u"", u"quote \" and back\\slash", u"line\nbreak\r\ttab", u"=[x]=",
                             u"\u00e4\u20ac\U0001F600"};
    int i = 0;
    for (const WString& text : texts) {
        // The names run from n="a to n="e, so the quote and the equals sign of the file's own line
        // syntax occur in names as well as in texts.
        const WString name = u"n=\"" + WString(1, static_cast<WChar>(u'a' + i++));
        ASSERT_EQ(key.value.SetString(name, text), ERROR_SUCCESS);
        EXPECT_EQ(key.value.QueryString(name), text);
    }
}

TEST_F(RegistryTest, DamagedLinesAreSkipped)
{
    fs::create_directories(File().parent_path());
    // A DWORD needs all eight digits: 0000002A reads as 42, while the two-digit B is dropped. D is
    // kept despite its CRLF. Orphan stands before the first key, and E follows two headers with
    // unusable paths, so it must not fall to Good.
    std::ofstream(File(), std::ios::binary) << "\"Orphan\"=dword:00000001\n"
                                               "[Good]\n"
                                               "\"A\"=dword:0000002A\n"
                                               "\"B\"=dword:2A\n"
                                               "\"C\"=\"unterminated\n"
                                               "garbage line\n"
                                               "\"D\"=\"fine\"\r\n"
                                               "[]\n"
                                               "[Bad\\\\Path]\n"
                                               "\"E\"=dword:00000005\n";
    auto good = CRegistryKey::Open(u"Good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good.value.QueryDword(u"A"), 42u);
    EXPECT_EQ(good.value.QueryDword(u"B"), std::nullopt);
    EXPECT_EQ(good.value.QueryString(u"C"), std::nullopt);
    EXPECT_EQ(good.value.QueryString(u"D"), u"fine");
    EXPECT_EQ(good.value.QueryDword(u"E"), std::nullopt);
    EXPECT_EQ(good.value.QueryDword(u"Orphan"), std::nullopt);
    // An existing file replaces the fresh panel's keys entirely.
    EXPECT_EQ(CRegistryKey::Open(u"HARDWARE\\DEVICEMAP\\TOUCH").error, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, BadPathsAndNames)
{
    // A closing bracket or a line break would end the [key] line of the file early, and an empty
    // part between two separators names no key.
    for (const char16_t* path : {u"", u"\\", u"A\\\\B", u"A]B", u"A\nB"}) {
        SCOPED_TRACE(WideToUtf8(path));
        EXPECT_EQ(CRegistryKey::Create(path).error, ERROR_INVALID_NAME);
        EXPECT_EQ(CRegistryKey::Open(path).error, ERROR_INVALID_NAME);
    }
    // A separator at either end is dropped, so the same key opens without them.
    EXPECT_TRUE(CRegistryKey::Create(u"\\Leading\\And\\Trailing\\"));
    EXPECT_TRUE(CRegistryKey::Open(u"Leading\\And\\Trailing"));
    auto key = CRegistryKey::Create(u"K");
    ASSERT_TRUE(key);
    EXPECT_EQ(key.value.SetString(u"", u"x"), ERROR_INVALID_NAME);
    CRegistryKey none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_NE(none.Flush(), ERROR_SUCCESS);
    // The environment variable goes as well, so that it cannot supply a root. The key created
    // above is still held, yet writing through it fails. m_root keeps its value, so TearDown still
    // removes the folder.
    ClearStorageRoot();
    ::unsetenv("BRINDLEWICK_ROOT");
    EXPECT_EQ(CRegistryKey::Open(u"HARDWARE\\DEVICEMAP\\TOUCH").error, ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(key.value.SetDword(u"x", 1), ERROR_PATH_NOT_FOUND);
}

}  // namespace
