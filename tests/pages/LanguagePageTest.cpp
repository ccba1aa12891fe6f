// The language list: which folders make entries, and the choice applied by the main window.

#include "pages/PageTestBase.h"

#include "core/CSystemData.h"
#include "core/ContentIds.h"
#include "core/texts/Texts.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/util/CommandIds.h"
#include "pages/system/CPageCfgDlgLanguage.h"
#include "ui/controls/CListEntry.h"
#include "ui/shell/CMenuMain.h"
#include "ui/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace pagetest {
namespace {

// The tests act as the page's user and read the commands the main window was posted; the posted
// choice is checked here, its effect in LanguageProgramTest.
class LanguagePageTest : public ConfigPageTest {
protected:
    // Counts over everything posted since the fixture began, so a test that opens the page several
    // times compares running totals.
    int ChoicesPosted()
    {
        int count = 0;
        for (const CHostWindow::Command& command : h.MainWindow().m_posted) {
            count += command.id == CmdId::LanguageChosen ? 1 : 0;
        }
        return count;
    }
};

// Folders without their keys, with a name that is no hexadecimal number (also one that only
// starts like one, as a kept copy "0A-old"), and files are left out; the rest is sorted by name,
// with its flag cell and font.
TEST_F(LanguagePageTest, OnlyDescribedFoldersWithHexadecimalNamesMakeEntries)
{
    const WString folder = u"\\Fixture\\Languages\\";
    for (const char16_t* name : {u"0A", u"0B", u"0C", u"1F", u"ZZ", u"0A-old"}) {
        ASSERT_TRUE(h.Root().MakeFolder(folder + name));
    }
    // 0D has a valid number and both keys below, so only its being a file can keep it out.
    ASSERT_TRUE(h.Root().MakeFile(folder + u"0D", "not a folder"));
    CConfigFile settings;
    settings.SetText(u"Language.Flags.Imagelist.File", u"LanguageBadges.vod");
    settings.SetInt(u"Language.Flags.Imagelist.Count", 4);
    settings.SetText(u"Language.0A.Name", u"Zulu");
    settings.SetInt(u"Language.0A.Flags.Index", 2);
    // 0B gets no flag index and 0C no key at all: a name alone does not make an entry.
    settings.SetText(u"Language.0B.Name", u"No flag");
    settings.SetText(u"Language.1F.Name", u"Alpha");
    settings.SetInt(u"Language.1F.Flags.Index", 0);
    settings.SetText(u"Language.1F.Theme.Font", u"DejaVu Sans Mono");
    settings.SetText(u"Language.ZZ.Name", u"Not a number");
    // ZZ has both keys, so it can only fail on its name. The same holds for 0A-old, which would
    // come out as a second 0x0A if parsing stopped at the first character that is no digit.
    settings.SetInt(u"Language.ZZ.Flags.Index", 0);
    settings.SetText(u"Language.0A-old.Name", u"Zulu, kept copy");
    settings.SetInt(u"Language.0A-old.Flags.Index", 2);
    settings.SetText(u"Language.0D.Name", u"A file");
    settings.SetInt(u"Language.0D.Flags.Index", 0);

    CPageCfgDlgLanguage page;
    CPageCfgDlgLanguage::AddLanguages(page.List(), settings, folder);
    // Of the six folders and one file only 1F and 0A remain. Alpha comes first although its number
    // is the higher one, which shows that the text and not the folder number sets the order.
    ASSERT_EQ(page.List().Count(), 2);
    const CListEntry& first = *page.List().EntryAt(0);
    const CListEntry& second = *page.List().EntryAt(1);
    EXPECT_EQ(first.Text(), u"Alpha");
    // The entry's value is the folder name read as hexadecimal; it is the number that is later
    // posted as the chosen language.
    EXPECT_EQ(first.Value(), 0x1F);
    EXPECT_EQ(first.SymbolCellBase(), 0);
    EXPECT_EQ(first.FontFace(), u"DejaVu Sans Mono");
    EXPECT_TRUE(first.Symbol().GetFileName().ends_with(u"LanguageBadges.vod"));
    EXPECT_EQ(second.Text(), u"Zulu");
    EXPECT_EQ(second.Value(), 0x0A);
    EXPECT_EQ(second.SymbolCellBase(), 2);
    // 0A has no font key, and its entry keeps an empty face instead of taking over the one of 1F.
    EXPECT_EQ(second.FontFace(), u"");

    // The settings still describe the languages, but without the folders no entry is made.
    CPageCfgDlgLanguage empty;
    CPageCfgDlgLanguage::AddLanguages(empty.List(), settings, u"\\Fixture\\Missing\\");
    EXPECT_EQ(empty.List().Count(), 0);
}

TEST_F(LanguagePageTest, TheCurrentLanguagePostsNothingAnotherOnePostsItsNumberOnce)
{
    h.System().SystemData().Record().language = 9;
    // Taken before the first page opens, so that the comparison further down covers both the
    // unchanged and the changed choice.
    const int destroyed = h.MainWindow().m_pagesDestroyed;
    auto* page = Open<CPageCfgDlgLanguage>(Cid::PageLanguage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCaptionText(), u"Language");
    ASSERT_EQ(page->List().Count(), 2);
    EXPECT_EQ(page->List().EntryAt(0)->Text(), u"Deutsch");
    EXPECT_EQ(page->List().EntryAt(1)->Text(), u"English");
    EXPECT_EQ(page->List().GetSelectedValue(), 9) << "the current language is selected";
    EXPECT_FALSE(h.Screenshot("language-list").empty());
    (void)Ok();
    EXPECT_EQ(ChoicesPosted(), 0);

    page = Open<CPageCfgDlgLanguage>(Cid::PageLanguage);
    ASSERT_NE(page, nullptr);
    // Selecting alone posts nothing that counts here; the choice goes out with OK.
    ASSERT_TRUE(page->List().SelectValue(7));
    (void)Ok();
    EXPECT_EQ(ChoicesPosted(), 1);
    EXPECT_EQ(h.MainWindow().m_posted.back(), (CHostWindow::Command{CmdId::LanguageChosen, 7}));
    EXPECT_EQ(h.System().SystemData().Record().language, 9) << "the main window applies it";
    EXPECT_EQ(h.MainWindow().m_pagesDestroyed, destroyed) << "nothing is rebuilt from the page";

    // The record still holds 9, so 7 is again a real change and only Cancel can keep the total at
    // 1.
    page = Open<CPageCfgDlgLanguage>(Cid::PageLanguage);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->List().SelectValue(7));
    (void)Cancel();
    EXPECT_EQ(ChoicesPosted(), 1) << "Cancel chooses nothing";
}

// The whole road in the program: the list opened from the main menu, English chosen, the screens
// and the menu made again in English, the record saved as the old menu closed.
class LanguageProgramTest : public shelltest::ShellTest {};

TEST_F(LanguageProgramTest, AnotherLanguageIsAppliedAndTheMenuReopensInIt)
{
    StartUp();
    ASSERT_EQ(System().SystemData().Record().language, 7);
    // Strip 2 is asked for here and expected again after the switch, so the new menu must take
    // over the old one's position.
    ASSERT_TRUE(CMenuMain::Open(Main().Screen(kScreenIdle)->GetSafeHwnd(), 2));
    h.RunUntilIdle();
    ASSERT_TRUE(h.Tap(int(Cid::PageLanguage)));
    h.RunUntilIdle();
    auto* page = dynamic_cast<CPageCfgDlgLanguage*>(h.FindPage(CPageCfgDlgLanguage::kDialogId));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCaptionText(), u"Sprache");
    ASSERT_TRUE(page->List().SelectValue(9));
    // OK only posts the choice. Running until idle lets the main window handle it, close the old
    // menu and open the new one before anything is checked.
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();

    EXPECT_EQ(h.FindPage(CPageCfgDlgLanguage::kDialogId), nullptr);
    EXPECT_EQ(System().SystemData().Record().language, 9);
    EXPECT_EQ(System().Texts().LanguageName(), u"09");
    // Looked up afresh, because the menu opened above was closed during the switch.
    auto* menu = dynamic_cast<CMenuBase*>(h.FindPage(kMainMenuId));
    ASSERT_NE(menu, nullptr) << "the menu is open again";
    EXPECT_EQ(menu->CurrentStrip(), 2);
    // GetText runs after the switch, so the caption is compared with the title in the new
    // language.
    EXPECT_EQ(menu->GetCaptionText(), GetText(u"@Menu.Main.Title"));
    EXPECT_FALSE(h.Screenshot("language-switched-menu").empty());

    // A second object reads the file, so the check sees what was saved and not the record in
    // memory.
    CSystemData onDisk(u"\\NandFlash\\Brindlewick\\DataSystem.dat");
    ASSERT_TRUE(onDisk.LoadAtStart());
    EXPECT_EQ(onDisk.Record().language, 9);
}

}  // namespace
}  // namespace pagetest
