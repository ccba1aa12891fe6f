// The layout pages over the program's own start (the application object, the real main window
// and its screens on the shipped data): a cell set through the menu shows on the idle screen once
// the menu's OK committed it, and a new error layout serves its code on the error page.

#include "support/PageHarness.h"

#include "core/ContentIds.h"
#include "pages/layout/CPageCfgDlgLayoutError.h"
#include "pages/layout/CPageCfgDlgLayoutErrorSub.h"
#include "pages/layout/CPageCfgDlgLayoutEx.h"
#include "pages/layout/CPageCfgDlgLayoutSub.h"
#include "ui/pages/CPageError.h"
#include "ui/pages/CPageListbox.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CPageMain.h"

#include <gtest/gtest.h>

namespace pagetest {
namespace {

class LayoutProgramTest : public ::testing::Test {
protected:
    // The start's two answers come before the menu page is opened, and the lines sent so far are
    // dropped. The menu lies over the main window, so the taps of the tests reach it.
    void SetUp() override
    {
        h.Advance(2);
        h.SetAnswer(h.System().Values().startupState, 1);
        h.SetAnswer(h.System().Values().startupExchangeEnd, 1);
        (void)h.TakeLines();
        const HWND menu = h.Ui().Factory().Open(Cid::PageLayoutMain, Main().Handle());
        ASSERT_NE(menu, 0u);
        h.RunUntilIdle();
    }
    CMainWnd& Main() { return *h.App()->MainWindow(); }

    // Main() relies on the application object and its main window, which is why this fixture needs
    // the harness in Program mode.
    PageHarness h{HarnessMode::Program};
};

TEST_F(LayoutProgramTest, ACellSetThroughTheMenuShowsOnTheIdleScreen)
{
    // Each handler must be registered before the tap that opens its dialog. The outer one
    // therefore registers the inner one first, then taps 2008 to open the inner dialog and 2004 to
    // confirm its own.
    h.AnswerModalWith(CPageCfgDlgLayoutEx::kDialogId, [this](CPageBase&) {
        h.AnswerModalWith(CPageCfgDlgLayoutSub::kDialogId, [this](CPageBase& page) {
            // The cell read back further down is twice the second argument plus the third: 4 x 2 +
            // 1 = 9.
            dynamic_cast<CPageCfgDlgLayoutSub&>(page).StoreChoice(Cid::FeederMode0, 4, 1);
            EXPECT_TRUE(h.Tap(2004));
        });
        EXPECT_TRUE(h.Tap(2008));
        EXPECT_TRUE(h.Tap(2004));
    });
    ASSERT_TRUE(h.Tap(2604));
    const auto* idle = dynamic_cast<const CPageMain*>(Main().Screen(kScreenIdle));
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle->Cells().CellAt(9).id, Cid::FeederMode0) << "not before the menu's OK";
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    // The screen is looked up again, so the check does not rest on the pointer taken before the
    // commit.
    idle = dynamic_cast<const CPageMain*>(Main().Screen(kScreenIdle));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->Cells().CellAt(9).id, Cid::FeederMode0);
    EXPECT_FALSE(h.Screenshot("idle-with-the-new-cell").empty());
}

TEST_F(LayoutProgramTest, ANewErrorLayoutServesItsCodeOnTheErrorPage)
{
    h.AnswerModalWith(CPageCfgDlgLayoutError::kDialogId, [this](CPageBase&) {
        // One tap on 1002 brings up two list pages with the same id, 2502. Their handlers are used
        // in the order of registration: the first picks the entry for a new layout, the second
        // picks code 662.
        h.AnswerModalWith(2502, [](CPageBase& list) {
            EXPECT_TRUE(dynamic_cast<CPageListbox&>(list).List().SelectValue(CPageCfgDlgLayoutError::kNewEntry));
            list.EndModal(kModalOk);
        });
        h.AnswerModalWith(2502, [](CPageBase& list) {
            EXPECT_TRUE(dynamic_cast<CPageListbox&>(list).List().SelectValue(662));
            list.EndModal(kModalOk);
        });
        EXPECT_TRUE(h.Tap(1002));
        h.AnswerModalWith(CPageCfgDlgLayoutErrorSub::kDialogId, [this](CPageBase& page) {
            dynamic_cast<CPageCfgDlgLayoutErrorSub&>(page).StoreChoice(Cid::Stop, 2, 1);
            EXPECT_TRUE(h.Tap(2004));
        });
        EXPECT_TRUE(h.Tap(2008));
        EXPECT_TRUE(h.Tap(2004));
    });
    ASSERT_TRUE(h.Tap(2607));
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    // The event comes after the menu's OK, because the error page must find the committed layout
    // for 662.
    h.System().OnScannerEvent(662, 0, u"");
    h.RunUntilIdle();
    const auto* error = dynamic_cast<const CPageError*>(CPageBase::FromWindow(h.Ui().ErrorPage()));
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(error->ErrorLayout().has_value());
    EXPECT_EQ(error->ErrorLayout()->MatchCode(662), 2);
    // The same cell rule as for the idle screen: 2 x 2 + 1 = 5.
    EXPECT_EQ(error->Cells().CellAt(5).id, Cid::Stop);
    EXPECT_FALSE(h.Screenshot("error-page-of-the-new-layout").empty());
}

}  // namespace
}  // namespace pagetest
