/*
 * Checks how a page identifier becomes an open page: an entry is registered with the factory, a
 * click command is sent to an opener page, and the result is looked up by its window identifier.
 * The entries made by Opener() leave their traces in the fixture, where m_made gets the parent of
 * an attempt and m_deaths counts destroyed probe pages. The later tests call the Ui() functions
 * directly, for the log-in page and the modal user choice.
 */
#include "support/PageHarness.h"
#include "ui/pages/ButtonCodes.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/pages/TestPages.h"

namespace pagetest {
namespace {

constexpr DWORD kVisiblePopup = WS_POPUP | WS_VISIBLE;

class PageFactoryTest : public ::testing::Test {
protected:
    PageFactoryTest()
    {
        // The opener gets no death counter, so m_deaths counts only the pages that Opener() made.
        m_opener = new CProbePage(nullptr, kPageLevelScreen);
        EXPECT_TRUE(m_opener->Create(h.MainWindow().Handle(), 2103, u"Opener", kVisiblePopup));
        h.RunUntilIdle();
    }

    // An operator function clicked on the opener page.
    void Click(UINT id)
    {
        (void)platform::SendMessage(m_opener->GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(id, ButtonCode::Clicked), 0);
        h.RunUntilIdle();
    }

    // An entry that opens a probe page, failing its creation when asked.
    CPageFactory::OpenFunction Opener(bool fail)
    {
        return [this, fail](HWND parent) -> HWND {
            auto* page = new CProbePage(&m_deaths, kPageLevelDialog);
            if (fail) {
                // A result of -1 makes Create() fail, so the entry returns 0 instead of a window.
                page->onCreate = [] { return -1; };
            }
            // Recorded before Create(), so a failing attempt counts as well.
            m_made.push_back(parent);
            // After a failed Create() the page must not be touched: the framework has already
            // deleted it.
            return page->Create(parent, 2501, u"Opened", kVisiblePopup) ? page->GetSafeHwnd() : 0;
        };
    }

    PageHarness h{PageHarness::Pages::None};  // stand-ins take the pages' identifiers
    CProbePage* m_opener = nullptr;
    int m_deaths = 0;
    std::vector<HWND> m_made;
};

TEST_F(PageFactoryTest, ARegisteredIdentifierOpensItsPageWithTheOpenerAsParent)
{
    ASSERT_TRUE(h.Ui().Factory().Register(4111, Opener(false)));
    Click(4111);
    CPageBase* opened = h.FindPage(2501);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->ParentWindow(), m_opener->GetSafeHwnd());
    EXPECT_TRUE(h.IsVisible(opened->GetSafeHwnd()));
}

TEST_F(PageFactoryTest, AnUnknownIdentifierOrAFailingPageOpensNothing)
{
    ASSERT_TRUE(h.Ui().Factory().Register(4112, Opener(true)));
    Click(4113);  // no entry
    Click(4112);
    EXPECT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_deaths, 1);  // the failed page is gone
    EXPECT_EQ(h.FindPage(2501), nullptr);
    // The direct call reports the failure and makes a second page, which dies too, so the deaths
    // go from 1 to 2.
    EXPECT_FALSE(h.Ui().OpenCommandPage(4112, 0));
    EXPECT_EQ(m_deaths, 2);
}

TEST_F(PageFactoryTest, AnIdentifierIsRegisteredOnce)
{
    CPageFactory& factory = h.Ui().Factory();
    ASSERT_TRUE(factory.Register(4111, Opener(false)));
    EXPECT_FALSE(factory.Register(4111, Opener(false)));
    // Modeless and modal entries share one set of identifiers, so 4111 is taken for both kinds.
    EXPECT_FALSE(factory.RegisterModal(4111, [](HWND, int, std::uint32_t) { return 1; }));
    // 4112 is still free here; the null function is what gets it refused.
    EXPECT_FALSE(factory.Register(4112, nullptr));
    ASSERT_TRUE(factory.RegisterModal(kUserSelectPageId, [](HWND, int mode, std::uint32_t filter) {
        // Ok comes back only if mode and filter both arrive unchanged and in this order.
        return mode == 2 && filter == 0x705 ? kModalOk : kModalCancel;
    }));
    EXPECT_EQ(h.Ui().RunUserSelectPage(2, 0x705, 0), kModalOk);
    EXPECT_EQ(factory.Open(kUserSelectPageId, 0), 0u);  // a modal entry is not opened modeless
}

TEST_F(PageFactoryTest, ADialogEntryOpensItsPageModeless)
{
    ASSERT_TRUE(h.Ui().Factory().Register(
        4110, [](HWND parent) { return CPageCfgDlgBase::OpenModeless(new CPageCfgDlgBase(0, 2519, 0, u""), parent); }));
    Click(4110);
    // FindPage() takes the window identifier 2519, not the 4110 under which the entry was
    // registered.
    CPageBase* opened = h.FindPage(2519);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsModal());
    EXPECT_EQ(opened->ParentWindow(), m_opener->GetSafeHwnd());
}

TEST_F(PageFactoryTest, TheLogInPageIsOpenedOnceAndClosed)
{
    h.Ui().ShowLogInPage();  // no page registered: nothing opens
    EXPECT_FALSE(h.Ui().IsLogInPageShown());
    int made = 0;
    ASSERT_TRUE(h.Ui().Factory().Register(kLogInPageId, [&made](HWND parent) {
        ++made;
        return CPageCfgDlgBase::OpenModeless(new CPageCfgDlgBase(0, int(kLogInPageId), 0, u"Log in"), parent);
    }));
    h.Ui().ShowLogInPage();
    h.Ui().ShowLogInPage();
    // The second call found the page shown and did not run the entry again.
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(h.Ui().IsLogInPageShown());
    EXPECT_EQ(h.FindPage(int(kLogInPageId))->ParentWindow(), h.MainWindow().Handle());
    h.Ui().CloseLogInPage();
    EXPECT_FALSE(h.Ui().IsLogInPageShown());
    EXPECT_EQ(h.FindPage(int(kLogInPageId)), nullptr);

    // A page that closed itself is no longer shown either.
    h.Ui().ShowLogInPage();
    ASSERT_TRUE(h.Tap(2003));
    EXPECT_FALSE(h.Ui().IsLogInPageShown());
}

TEST_F(PageFactoryTest, TheUserChoiceWithoutAPageRunsNothing)
{
    // Without an entry the run reports kModalFailed, which a caller can tell from the user's
    // Cancel.
    EXPECT_EQ(h.Ui().RunUserSelectPage(2, 0x705, 0), kModalFailed);
}

}  // namespace
}  // namespace pagetest
