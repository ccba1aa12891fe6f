/*
 * Drives the main menu and the service menu opened from it by taps and notifications, and checks
 * their strips, repaint counts, item states and the system's count of open menus. SetUp takes the
 * program to the idle screen and taps the main menu open, so each test starts with one menu open
 * and its first strip current. The helpers run the message queue until idle before returning,
 * because pages and painting are only settled then. Tests that depend on a timer advance the
 * harness clock before they look at the result.
 */
#include "ShellFixture.h"

#include "core/CSystemData.h"
#include "core/ContentIds.h"
#include "platform/ui/WindowApi.h"
#include "ui/shell/CMenuMain.h"
#include "ui/shell/CMenuService1.h"

#include <gtest/gtest.h>

namespace shelltest {
namespace {

class MenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        StartUp();
        const int before = h.Display().PresentCount();
        EXPECT_TRUE(h.Tap(int(Cid::MenuMainMenu)));
        // The count is taken after StartUp, so only the paints caused by the tap are measured.
        EXPECT_LT(h.Display().PresentCount() - before, 10) << "the menu settles within a few paints";
        menu = dynamic_cast<CMenuMain*>(h.FindPage(kMainMenuId));
        ASSERT_NE(menu, nullptr);
    }
    CMenuService1* OpenService()
    {
        // Open gives a window handle, which is turned into a page only after the queue has run.
        // The cast yields null for a page of another class, so callers assert the result before
        // using it.
        const HWND window = CMenuService1::Open(menu->GetSafeHwnd());
        h.RunUntilIdle();
        return dynamic_cast<CMenuService1*>(CPageBase::FromWindow(window));
    }
    POINT StripCentre(int index)
    {
        const RECT& r = menu->Strips()[std::size_t(index)]->StripRect();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void TapStrip(int index)
    {
        const POINT at = StripCentre(index);
        h.TapAt(at.x, at.y);
        h.RunUntilIdle();
    }

    // Borrowed from the harness in SetUp and never deleted here.
    CMenuMain* menu = nullptr;
};

TEST_F(MenuTest, TheMainMenusStripsAndItemsAreItsTable)
{
    ASSERT_EQ(menu->Strips().size(), 5u);
    EXPECT_EQ(menu->Strips()[1]->TitleKey(), u"@Menu.Main.Strip.Management");
    std::vector<std::uint32_t> ids;
    for (const auto& item : menu->Strips()[4]->Items()) {
        ids.push_back(item->ContentId());
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{4110, 4104, 4117, 4040}));
    const CMenuItem* service = menu->FindItem(Cid::ServiceMenu);
    EXPECT_EQ(service->Column(), 2);
    EXPECT_EQ(service->Row(), 1);
}

TEST_F(MenuTest, ATapOnTheCurrentStripDoesNotRepaintAndItemsAreMadeOnce)
{
    const HWND first = menu->Strips()[0]->Items()[0]->Button().GetSafeHwnd();
    ASSERT_NE(first, 0u);
    const int before = h.Display().PresentCount();
    TapStrip(0);
    // Strip 0 is already current after opening, so the tap must add no present at all.
    EXPECT_EQ(h.Display().PresentCount(), before);

    TapStrip(3);
    EXPECT_EQ(menu->CurrentStrip(), 3);
    // The selected strip and the strip last painted are tracked separately; both must have moved
    // on once the queue is idle.
    EXPECT_EQ(menu->PaintedStrip(), 3);
    EXPECT_FALSE(h.IsVisible(first));
    EXPECT_TRUE(h.IsVisible(menu->FindItem(Cid::PageMaintenance)->Button().GetSafeHwnd()));
    TapStrip(0);
    EXPECT_EQ(menu->Strips()[0]->Items()[0]->Button().GetSafeHwnd(), first) << "made once, then only shown";
    EXPECT_TRUE(h.IsVisible(first));
}

TEST_F(MenuTest, TheServiceMenuFollowsTheStickWithinATick)
{
    CMenuService1* service = OpenService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(h.TextOf(service->GetSafeHwnd()), u"PageService1Menu");
    EXPECT_EQ(service->FindItem(4134) != nullptr, System().ScannerModel().HasScannerIdPage());

    const auto enabled = [&](std::uint32_t id) {
        // The items of the first strip are made when it is painted.
        const HWND window = service->FindItem(id)->Button().GetSafeHwnd();
        // An item without a window counts as not enabled, so a true result also proves that its
        // button was created.
        return window != 0 && h.IsEnabled(window);
    };
    // The test plays the storage monitor. The real one would see the stick folder made below and
    // report it again at a moment of its own, possibly after the removal below.
    ASSERT_TRUE(System().StorageMonitor().Stop());
    ASSERT_TRUE(h.Root().MakeFile(u"\\Festplatte\\Updates\\update.txt", "copy a b\r\n"));
    std::uint32_t arrived = 1;
    System().OnStickArrived(&arrived);
    h.Advance(100);
    EXPECT_TRUE(enabled(Cid::Update));
    EXPECT_TRUE(enabled(4301));
    EXPECT_TRUE(enabled(4310));
    // The stick folder holds only update.txt, so this item stays disabled while the others become
    // enabled.
    EXPECT_FALSE(enabled(4302)) << "no Setting.zip";

    System().OnStickRemoved(1);
    h.Advance(100);
    for (std::uint32_t id : {std::uint32_t(Cid::Update), 4301u, 4302u, 4310u}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
}

TEST_F(MenuTest, TheScannerIdItemIsThereOnlyForAModelThatOffersItsPage)
{
    for (std::int32_t model : {0, 1}) {
        System().ScannerModel().LoadModel(model);
        CMenuService1* service = OpenService();
        ASSERT_NE(service, nullptr);
        // The model is loaded before the menu opens, and the menu is destroyed at the end of each
        // round, so each model is checked on a newly opened menu.
        EXPECT_EQ(service->FindItem(4134) != nullptr, System().ScannerModel().HasScannerIdPage()) << model;
        (void)platform::DestroyWindow(service->GetSafeHwnd());
        h.RunUntilIdle();
    }
    System().ScannerModel().LoadModel(0);
    const bool a = System().ScannerModel().HasScannerIdPage();
    System().ScannerModel().LoadModel(1);
    // Without this check the loop would also pass if both models gave the same answer.
    EXPECT_NE(a, System().ScannerModel().HasScannerIdPage()) << "one model offers the page, the other not";
}

TEST_F(MenuTest, OpenMenusPushOnTheFirstOpenAndTheLastClose)
{
    EXPECT_EQ(System().OpenMenus(), 1);
    CMenuService1* service = OpenService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(System().OpenMenus(), 2);
    (void)h.TakeLines();
    // The lines sent so far were just dropped, so the emptiness check below covers this close
    // alone: going from 2 open menus to 1 sends nothing.
    ASSERT_TRUE(h.Tap(int(kMenuCloseId)));  // the service menu is on top
    EXPECT_EQ(System().OpenMenus(), 1);
    EXPECT_TRUE(h.TakeLines().empty());

    System().SystemData().Record().debounceTime = 77;
    h.Advance(100);  // past the longer debounce
    ASSERT_TRUE(h.Tap(int(kMenuCloseId)));
    EXPECT_EQ(System().OpenMenus(), 0);
    EXPECT_FALSE(h.TakeLines().empty()) << "the last close pushes";
    // Closing the main menu saved the changed system record.
    CSystemData onDisk(u"\\NandFlash\\Brindlewick\\DataSystem.dat");
    // A second record object reads the file, so the value 77 can only come from what was saved,
    // not from the record in memory.
    ASSERT_TRUE(onDisk.LoadAtStart());
    EXPECT_EQ(onDisk.Record().debounceTime, 77u);
}

TEST_F(MenuTest, ClosingTheMainMenuAsksForALogOnWhenUserManagementWantsOne)
{
    EXPECT_FALSE(h.Ui().IsLogInPageShown());
    System().Users().SetEnabled(true);  // and nobody but the default user is logged on
    ASSERT_EQ(System().Users().GetCurrentSlot(), 0);
    ASSERT_TRUE(h.Tap(int(kMenuCloseId)));
    EXPECT_EQ(System().OpenMenus(), 0);
    EXPECT_TRUE(h.Ui().IsLogInPageShown());
}

}  // namespace
}  // namespace shelltest
