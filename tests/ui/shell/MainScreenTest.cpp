/*
 * Checks the scanner panel's main screens, mostly the idle one, after a full start-up. A typical
 * test edits the screen layout stored in the current profile, has the screen rebuild itself with
 * ReloadLayout(), lets the message loop run dry and then inspects the buttons. Others tap or hold
 * buttons to open the menu, step through the cell sets or start the log-on.
 */
#include "ShellFixture.h"

#include "core/ContentIds.h"
#include "core/profiles/CProfile.h"
#include "core/users/CUserAccount.h"
#include "platform/ui/WindowApi.h"
#include "ui/shell/CMenuBase.h"
#include "ui/shell/CMenuMain.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

namespace shelltest {
namespace {

class MainScreenTest : public ShellTest {
protected:
    void SetUp() override { StartUp(); }

    // Fetched anew on each call, because a theme or language change makes the screens again and a
    // kept reference would dangle.
    CPageMain& Idle() { return *Main().Screen(kScreenIdle); }
    // A reference into the profile itself: a change made through it reaches the screen's buttons
    // only with the next ReloadLayout().
    CScreenLayout& StoredLayout(int kind) { return System().CurrentProfile()->Current().m_screens[kind]; }
    // Searches the five main button slots, skipping empty ones, and returns null if none shows the
    // identifier. The tests fetch the button again after a rebuild, since the old pointer may
    // belong to a replaced button.
    const CGdiButton* FindMainButton(CPageMain& screen, std::uint32_t id)
    {
        for (int i = 0; i < 5; ++i) {
            if (screen.MainButton(i) != nullptr && screen.MainButton(i)->GetContentId() == id) {
                return screen.MainButton(i);
            }
        }
        return nullptr;
    }
    // Null while no menu is open, which the tests use to check that it closed.
    CMenuBase* OpenMenu() { return dynamic_cast<CMenuBase*>(h.FindPage(kMainMenuId)); }
};

TEST_F(MainScreenTest, ButtonsGoWhereTheThemeSaysAndShowTheProfilesIds)
{
    const CMainPageLayout& layout = ThemeLayouts().MainPage();
    const CScreenLayout screen = Idle().ScreenLayout();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CGdiButton* button = Idle().MainButton(i);
        // A slot whose identifier is 0 must have no button, and any other slot must have one.
        ASSERT_EQ(button != nullptr, screen.m_mainButtons[std::size_t(i)] != 0);
        if (button != nullptr) {
            RECT rect{};
            ASSERT_TRUE(platform::GetWindowRect(button->GetSafeHwnd(), rect));
            EXPECT_EQ(rect.left, layout.mainButtons[std::size_t(i)].x);
            EXPECT_EQ(rect.top, layout.mainButtons[std::size_t(i)].y);
            EXPECT_EQ(button->GetContentId(), screen.m_mainButtons[std::size_t(i)]);
        }
    }
}

TEST_F(MainScreenTest, TheCellSetButtonStepsThroughTheNonEmptySets)
{
    CScreenLayout& layout = StoredLayout(kScreenIdle);
    // Empties the shipped sets, so that the test alone decides which ones the button may step to.
    for (int set = 0; set < layout.m_pages.Count(); ++set) {
        layout.m_pages[set].Clear();
    }
    Idle().ReloadLayout();
    h.RunUntilIdle();
    const CGdiButton* button = FindMainButton(Idle(), Cid::MenuContentSwitch);
    ASSERT_NE(button, nullptr) << "the shipped idle layout has the cell-set button";
    EXPECT_EQ(button->GetText(), u"1");
    EXPECT_FALSE(button->IsEnabled()) << "all four sets are empty";

    layout.m_pages[0][0] = Cid::Start;
    layout.m_pages[2][0] = Cid::Stop;
    Idle().ReloadLayout();
    h.RunUntilIdle();
    button = FindMainButton(Idle(), Cid::MenuContentSwitch);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    // Only sets 0 and 2 have content. The first tap skips set 1 and shows set 2 as "3"; the second
    // skips set 3, wraps round to set 0 and shows "1".
    for (const auto& [set, text, cell] : {std::tuple{2, u"3", Cid::Stop}, std::tuple{0, u"1", Cid::Start}}) {
        ASSERT_TRUE(h.Tap(int(Cid::MenuContentSwitch)));
        EXPECT_EQ(Idle().CurrentCellSet(), set);
        button = FindMainButton(Idle(), Cid::MenuContentSwitch);
        EXPECT_EQ(button->GetText(), text);
        EXPECT_EQ(Idle().Cells().CellAt(0).id, cell);
    }
}

TEST_F(MainScreenTest, AProfileWithFewerLayoutsShowsTheKindsDefaults)
{
    // Only the layout at index 0 is left, so the idle screen finds none of its own in the profile.
    System().CurrentProfile()->Current().m_screens.SetCount(1);
    CScreenLayout defaults;
    defaults.SetDefaults(kScreenIdle);
    // Asks for the layout before any rebuild; the check after ReloadLayout() covers the button
    // made from it.
    EXPECT_EQ(Idle().ScreenLayout().m_mainButtons, defaults.m_mainButtons);
    Idle().ReloadLayout();
    h.RunUntilIdle();
    EXPECT_EQ(Idle().MainButton(0)->GetContentId(), defaults.m_mainButtons[0]);
}

TEST_F(MainScreenTest, RebuildsAgainstASilentScannerLeaveOneImageRequest)
{
    CScreenLayout& layout = StoredLayout(kScreenIdle);
    layout.m_pages[0].Clear();
    layout.m_pages[0][0] = 4725;
    // Three rebuilds make three image buttons in turn. If a replaced button kept its request, they
    // would pile up behind the unanswered first one.
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        Idle().ReloadLayout();
        h.RunUntilIdle();
    }
    // The first request went out ("IMGAVAIL") and waits for its answer; of the rebuilds' own
    // requests only the newest button's is left.
    EXPECT_LE(System().PendingImageRequests(), 1u);
}

TEST_F(MainScreenTest, TheIdleLogoShowsWithoutErrorsAndTheMaintenanceButtonWithThem)
{
    // Level 0 comes last, so the loop ends with the logo visible for the check of its enabled
    // state below.
    for (const int level : {1, 2, 0}) {
        SCOPED_TRACE(level);
        Idle().SetErrorLevel(level);
        h.RunUntilIdle();
        ASSERT_NE(Idle().LogoButton(), nullptr);
        EXPECT_EQ(h.IsVisible(Idle().LogoButton()->GetSafeHwnd()), level == 0);
        const CGdiButton* maintenance = FindMainButton(Idle(), Cid::PageMaintenance);
        ASSERT_NE(maintenance, nullptr);
        EXPECT_EQ(h.IsVisible(maintenance->GetSafeHwnd()), level > 0);
    }
    EXPECT_TRUE(h.IsEnabled(Idle().LogoButton()->GetSafeHwnd()));
    EXPECT_FALSE(h.IsEnabled(Main().Screen(kScreenPause)->LogoButton()->GetSafeHwnd()))
        << "only the idle screen's logo can be pressed";
}

// A repaint of a corner of the screen (a box closing there) keeps the repaints that the buttons
// elsewhere wait for.
TEST_F(MainScreenTest, ACornersRepaintKeepsTheOtherButtonsRepaints)
{
    const RECT corner{0, 0, 8, 8};
    // The returned list names the windows whose pending repaint was lost; an empty one is the
    // pass.
    EXPECT_EQ(h.RepaintsLostToAPartialPaint(Idle().GetSafeHwnd(), corner), std::vector<HWND>{});
    ASSERT_TRUE(h.Tap(int(Cid::MenuMainMenu)));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(h.RepaintsLostToAPartialPaint(OpenMenu()->GetSafeHwnd(), corner), std::vector<HWND>{});
}

TEST_F(MainScreenTest, TheMenuButtonOpensTheFirstStripAndTheReloadTheThird)
{
    ASSERT_TRUE(h.Tap(int(Cid::MenuMainMenu)));
    CMenuBase* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->CurrentStrip(), 0);
    EXPECT_EQ(h.TextOf(menu->GetSafeHwnd()), u"PageMainMenu");
    ASSERT_TRUE(h.Tap(int(kMenuCloseId)));
    EXPECT_EQ(OpenMenu(), nullptr);

    (void)platform::PostMessage(Idle().GetSafeHwnd(), WM_COMMAND, kReopenMenuId, 0);
    h.RunUntilIdle();
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Strips count from 0, so 2 is the third one.
    EXPECT_EQ(menu->CurrentStrip(), 2);
}

TEST_F(MainScreenTest, AReloadShowsTheScreenOfTheScannersStateWithTheMenuOverIt)
{
    Main().ShowStatePage(3);
    h.RunUntilIdle();
    System().SelectThemeAndLanguage(u"Metal", 9);
    h.RunUntilIdle();
    // State 3 belongs to the pause screen. The rebuilt screens must return to it and not to the
    // idle screen of the start-up.
    EXPECT_EQ(ShownKind(), kScreenPause);
    EXPECT_EQ(System().StateShown(), 3);
    CMenuBase* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->CurrentStrip(), 2);
    // The menu must hang on the newly made pause screen, as the screen before the reload is gone.
    EXPECT_EQ(platform::GetParent(menu->GetSafeHwnd()), Main().Screen(kScreenPause)->GetSafeHwnd());
}

TEST_F(MainScreenTest, TheLogosLongPressLogsOnFromTheIdleScreen)
{
    int runs = 0;
    // Counts the log-on pages and cancels them, so the current account stays as it is.
    h.AnswerModalWith(int(kUserSelectPageId), [&runs](CPageBase& page) {
        ++runs;
        page.EndModal(kModalCancel);
    });
    ASSERT_TRUE(h.Hold(int(kLogoButtonId), 2000));
    EXPECT_EQ(runs, 0) << "shorter than the long press";
    // 100 ms beyond the limit, so that the hold surely counts as a long press.
    ASSERT_TRUE(h.Hold(int(kLogoButtonId), kLogoLongPressMs + 100));
    EXPECT_EQ(runs, 1);

    // A base user may not log on or off through it (it would leave the default user's rights).
    System().Users().GetCurrentAccount().SetType(USER_TYPE_BASE);
    // The account type was changed directly in the record, so the buttons have to be told to look
    // at the rights again.
    System().RefreshCommandButtons(PaintHold::Off);
    h.RunUntilIdle();
    ASSERT_TRUE(h.Hold(int(kLogoButtonId), kLogoLongPressMs + 100));
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace shelltest
