/*
 * Checks how folder numbers are turned into full paths, with an optional file name added at the
 * end. The paths are put together from a single shared table that holds the program folder, the
 * theme name, the language number and the index of the stick in use. A test therefore sets the
 * table first, builds paths from it, and clears it afterwards.
 */
#include "foundation/util/CFolderTable.h"

#include <gtest/gtest.h>

namespace {

class FolderPath : public testing::Test {
protected:
    void SetUp() override
    {
        CFolderTable& t = CFolderTable::Instance();
        t.Clear();
        t.SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
        t.SetThemeName(u"Metal");
        t.SetLanguageNumber(7);
    }
    // The table outlives each test, so it is cleared here as well as in SetUp to keep settings
    // from reaching the next test.
    void TearDown() override { CFolderTable::Instance().Clear(); }
};

// The position in the array is the folder number. Language number 7 appears as 07, because the
// number is written with two digits.
const char16_t* const Expected[23] = {
    u"",
    u"\\NandFlash\\",
    u"\\NandFlash\\Brindlewick\\",
    u"\\NandFlash\\Brindlewick\\Users\\",
    u"\\NandFlash\\Brindlewick\\Images\\",
    u"\\NandFlash\\Brindlewick\\Data\\",
    u"\\Temp\\",
    u"\\Temp\\Settings\\",
    u"\\NandFlash\\Brindlewick\\Themes\\Metal\\",
    u"\\NandFlash\\Brindlewick\\",
    u"\\NandFlash\\Brindlewick\\Logging\\",
    u"\\NandFlash\\Brindlewick\\Languages\\07\\",
    u"\\NandFlash\\Brindlewick\\Languages\\07\\Metal\\",
    u"\\Festplatte\\",
    u"\\Festplatte2\\",
    u"\\Festplatte3\\",
    u"\\Festplatte4\\",
    u"\\Festplatte5\\",
    u"\\Festplatte6\\",
    u"",  // 19 to 21 depend on the stick in use
    u"",
    u"",
    u"",
};

TEST_F(FolderPath, EveryFolderWithoutAStick)
{
    for (int folder = 0; folder <= 22; ++folder) {
        EXPECT_EQ(BuildFolderPath(folder), Expected[folder]) << folder;
        EXPECT_EQ(BuildFolderPath(folder, u"f.txt"), WString(Expected[folder]) + u"f.txt") << folder;
    }
    // Numbers outside the table give an empty folder, so the file name comes back alone. The stick
    // folders do the same while no stick is in use.
    EXPECT_EQ(BuildFolderPath(-1, u"f.txt"), u"f.txt");
    EXPECT_EQ(BuildFolderPath(1000, u"f.txt"), u"f.txt");
    EXPECT_EQ(BuildFolderPath(Folder::StickUpdates, u"update.txt"), u"update.txt");
}

TEST_F(FolderPath, StickFoldersFollowTheStickInUse)
{
    struct Case {
        int stick;
        const char16_t* root;
    };
    // The index counts from 0 while the folder names count from 1, and the first name has no
    // digit, so index 1 means the second stick.
    const Case cases[] = {
        {0, u"\\Festplatte\\"}, {1, u"\\Festplatte2\\"}, {2, u"\\Festplatte3\\"}, {3, u"\\Festplatte4\\"}};
    for (const Case& c : cases) {
        CFolderTable::Instance().SetStickIndex(c.stick);
        const WString root = c.root;
        EXPECT_EQ(BuildFolderPath(Folder::StickInUse), root);
        EXPECT_EQ(BuildFolderPath(Folder::StickUser, u"Configuration.txt"), root + u"User\\Configuration.txt");
        EXPECT_EQ(BuildFolderPath(Folder::StickUpdates, u"update.txt"), root + u"Updates\\update.txt");
        // The other folders do not depend on the stick.
        for (int folder = 1; folder <= 18; ++folder)
            EXPECT_EQ(BuildFolderPath(folder), Expected[folder]) << folder;
        EXPECT_EQ(BuildFolderPath(22, u"x"), u"x");
    }
    // An index of -1 means that no stick is in use. The subfolder is then dropped along with the
    // root, so the file name stands alone without User in front.
    CFolderTable::Instance().SetStickIndex(-1);
    EXPECT_EQ(BuildFolderPath(Folder::StickInUse), u"");
    EXPECT_EQ(BuildFolderPath(Folder::StickUser, u"Configuration.txt"), u"Configuration.txt");
}

TEST_F(FolderPath, ThemeAndLanguageChangesAreSeen)
{
    // The number is written in hexadecimal with capital letters, so 0x1A gives the folder 1A. The
    // changes come after SetUp, so the paths must follow the values in force when they are built.
    CFolderTable::Instance().SetLanguageNumber(0x1A);
    CFolderTable::Instance().SetThemeName(u"Stone");
    EXPECT_EQ(BuildFolderPath(Folder::Language, u"Cfg.lng"), u"\\NandFlash\\Brindlewick\\Languages\\1A\\Cfg.lng");
    EXPECT_EQ(BuildFolderPath(Folder::LanguageTheme), u"\\NandFlash\\Brindlewick\\Languages\\1A\\Stone\\");
    EXPECT_EQ(BuildFolderPath(Folder::Theme, u"Cfg.thm"), u"\\NandFlash\\Brindlewick\\Themes\\Stone\\Cfg.thm");
}

TEST(FolderTable, ModulePathGivesProgramFolderAndParent)
{
    struct Case {
        const char16_t* module;
        const char16_t* program;
        const char16_t* parent;
    };
    // The parent is the program folder without its last part. A program folder directly below the
    // root is its own parent, and the root itself has an empty one.
    const Case cases[] = {
        {u"\\NandFlash\\Brindlewick\\Brindlewick.exe", u"\\NandFlash\\Brindlewick\\", u"\\NandFlash\\"},
        {u"\\NandFlash\\Brindlewick.exe", u"\\NandFlash\\", u"\\NandFlash\\"},
        {u"\\Brindlewick.exe", u"\\", u""},
        {u"Brindlewick.exe", u"", u""},
    };
    CFolderTable& t = CFolderTable::Instance();
    for (const Case& c : cases) {
        // The table is not cleared between cases, so each call must replace both folders, even
        // with empty text.
        t.SetFromModulePath(c.module);
        EXPECT_EQ(t.ProgramFolder(), c.program);
        EXPECT_EQ(BuildFolderPath(Folder::Parent), c.parent);
    }
    // This test does not use the fixture, so it has to clear the shared table itself.
    t.Clear();
}

}  // namespace
