// tools/make-root.sh: a root laid into an empty folder, and a refresh that replaces the shipped
// files of an installation and keeps everything the installation made.

#include "support/ShippedRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, line ends included. A file that cannot be opened gives
// an empty string.
std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Creates missing parent folders and replaces existing content. The temporary stream closes at the
// end of its statement, so the bytes are in the file before the script runs.
void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the script; its exit status.
int MakeRoot(const fs::path& target, bool refresh)
{
    // BUILD is set for this one command only. The single quotes keep a path with spaces in one
    // piece, so the paths themselves must not contain a single quote.
    const std::string command = "BUILD='" + std::string(BW_BINARY_DIR) + "' '" + std::string(BW_SOURCE_DIR) +
                                "/tools/make-root.sh' " + (refresh ? "--refresh " : "") + "'" + target.string() +
                                "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // The value from system() is a wait status, not an exit code. A script that did not exit
    // normally gives -1, which no real exit status (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MakeRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Valid());
        // Only the path is formed here; the folder is not created, so the script starts with a
        // target that does not exist yet.
        m_target = fs::path(m_temp.HostPath()) / "panel";
    }
    fs::path Program(const std::string& relative) const { return m_target / "NandFlash" / "Brindlewick" / relative; }
    static fs::path Built(const std::string& relative)
    {
        return fs::path(ShippedRoot::BuiltRootPath()) / "NandFlash" / "Brindlewick" / relative;
    }

    TempRoot m_temp;
    fs::path m_target;
};

TEST_F(MakeRootTest, LaysTheBuiltRootIntoAnEmptyFolder)
{
    ASSERT_EQ(MakeRoot(m_target, false), 0);
    for (const char* file : {"Settings.txt", "Themes/Metal/Cfg.thm", "Languages/07/Cfg.lng", "Languages/09/Cfg.thm",
                             "Fonts/DejaVuSans.ttf"}) {
        EXPECT_EQ(Read(Program(file)), Read(Built(file))) << file;
    }
    EXPECT_TRUE(fs::is_directory(Program("Data")));
    EXPECT_TRUE(fs::is_directory(m_target / "Temp"));
    EXPECT_TRUE(fs::is_regular_file(m_target / "NandFlash" / "Development.cfg"));
    // The programs under their panel names, once they are built.
    for (const char* name : {"Brindlewick", "Updater"}) {
        // A program that has not been built is skipped, so the test also runs when only part of
        // the build is there.
        if (fs::exists(fs::path(BW_BINARY_DIR) / name)) {
            EXPECT_EQ(Read(Program(std::string(name) + ".exe")), Read(fs::path(BW_BINARY_DIR) / name)) << name;
        }
    }
    if (fs::exists(fs::path(BW_BINARY_DIR) / "Updater")) {
        EXPECT_TRUE(fs::is_regular_file(m_target / "Windows" / "Updater.exe"));
    }
    // A second lay-out without --refresh would overwrite an installation: refused.
    EXPECT_EQ(MakeRoot(m_target, false), 1);
}

TEST_F(MakeRootTest, RefreshReplacesShippedFilesAndKeepsWhatTheInstallationMade)
{
    ASSERT_EQ(MakeRoot(m_target, false), 0);
    // Settings.txt and Development.cfg are also laid in by the script, so their changed content
    // shows that a refresh leaves them alone. The explicit length 4 for DataSystem.dat keeps its
    // zero byte, where a plain literal would end after two bytes.
    const std::map<fs::path, std::string> made = {
        {Program("Settings.txt"), "Theme.Name=Metal\r\nLanguage.09.Name=Mine\r\n"},
        {m_target / "NandFlash" / "Development.cfg", "UdpHostIp=127.0.0.9\r\n"},
        {Program("DataSystem.dat"), std::string("\x01\x02\x00\x03", 4)},
        {Program("Data/Profile01.dat"), "profile"},
        {Program("Users/Anna/UserSettings.dat"), "user"},
        {Program("Logging/Log.txt"), "log"},
        {m_target / ".system" / "registry", "registry"},
    };
    for (const auto& [path, bytes] : made) {
        Write(path, bytes);
    }
    // A shipped file with wrong content; the refresh has to bring back the built one while it
    // keeps the files above.
    Write(Program("Themes/Metal/Cfg.thm"), "damaged");

    ASSERT_EQ(MakeRoot(m_target, true), 0);
    for (const auto& [path, bytes] : made) {
        EXPECT_EQ(Read(path), bytes) << path;
    }
    EXPECT_EQ(Read(Program("Themes/Metal/Cfg.thm")), Read(Built("Themes/Metal/Cfg.thm")));
}

TEST_F(MakeRootTest, RefreshLaysInTheInstallationFilesWhenTheyAreMissing)
{
    // The target is still missing, so the refresh has nothing to keep and must lay in even
    // Settings.txt, which it leaves untouched when present.
    ASSERT_EQ(MakeRoot(m_target, true), 0);
    EXPECT_EQ(Read(Program("Settings.txt")), Read(Built("Settings.txt")));
}

}  // namespace
