// The storage root that the build lays out, as a test gets it through ShippedRoot.

#include "support/ShippedRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Goes from the laid-out root itself to single files, then the folders that must be empty, then
// the files that must be absent, and last the contents of the two settings files, so an early
// failure points to the cause of the later ones.
TEST(ShippedRootTest, HoldsTheShippedFilesAndTheEmptyFoldersOfAFreshPanel)
{
    ShippedRoot root;
    // An incomplete root ends the test here with its own explanation, instead of a long row of
    // missing files.
    ASSERT_TRUE(root.Complete()) << root.Problem();
    for (const char16_t* file :
         {u"\\NandFlash\\Brindlewick\\Settings.txt", u"\\NandFlash\\Development.cfg",
          u"\\NandFlash\\Brindlewick\\Themes\\Metal\\Cfg.thm", u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.lng",
          u"\\NandFlash\\Brindlewick\\Languages\\07\\Cfg.thm", u"\\NandFlash\\Brindlewick\\Languages\\09\\Cfg.lng",
          u"\\NandFlash\\Brindlewick\\Languages\\09\\Cfg.thm", u"\\NandFlash\\Brindlewick\\Fonts\\DejaVuSans.ttf",
          u"\\NandFlash\\Brindlewick\\Fonts\\DejaVuSans-Bold.ttf",
          u"\\NandFlash\\Brindlewick\\Fonts\\DejaVuSansMono.ttf",
          u"\\NandFlash\\Brindlewick\\Fonts\\DejaVu-copyright.txt",
          u"\\NandFlash\\Brindlewick\\Images\\SplashScreen.vod", u"\\NandFlash\\Brindlewick\\Themes\\Metal\\Logo.vod",
          u"\\NandFlash\\Brindlewick\\Languages\\07\\Metal\\Alpha01.key",
          u"\\NandFlash\\Brindlewick\\Languages\\09\\Compose.key", u"\\Windows\\Bkgnd.vod",
          u"\\Windows\\Images\\ReBootBkgnd.vod"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(root.HostPathOf(file))) << root.HostPathOf(file);
    }
    // The system makes its data files, users and logs itself at first start.
    for (const char16_t* folder : {u"\\NandFlash\\Brindlewick\\Data", u"\\NandFlash\\Brindlewick\\Users",
                                   u"\\NandFlash\\Brindlewick\\Logging", u"\\Temp"}) {
        const std::string path = root.HostPathOf(folder);
        // The order matters: is_empty throws on a path that does not exist, while is_directory
        // just returns false and so keeps it from being called.
        EXPECT_TRUE(std::filesystem::is_directory(path) && std::filesystem::is_empty(path)) << path;
    }
    for (const char16_t* made :
         {u"\\NandFlash\\Brindlewick\\DataSystem.dat", u"\\NandFlash\\Brindlewick\\DataUser.dat", u"\\.system"}) {
        EXPECT_FALSE(root.Exists(made)) << root.HostPathOf(made);
    }
    const std::optional<std::string> development = root.ReadFile(u"\\NandFlash\\Development.cfg");
    // Must hold before the dereference below; a missing file ends the test here.
    ASSERT_TRUE(development.has_value());
    EXPECT_NE(development->find("UdpHostIp=127.0.0.2"), std::string::npos);
    const std::optional<std::string> settings = root.ReadFile(u"\\NandFlash\\Brindlewick\\Settings.txt");
    ASSERT_TRUE(settings.has_value());
    EXPECT_NE(settings->find("Theme.Name=Metal"), std::string::npos);
    // Searches the whole text, so the word fails the test in a key, a value or a remark alike, but
    // only in this spelling.
    EXPECT_EQ(settings->find("Password"), std::string::npos) << "no built-in password";
}

}  // namespace
