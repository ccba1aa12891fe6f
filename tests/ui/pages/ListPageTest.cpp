/*
 * Opens a list page with three entries and checks where the list lies and when OK, control 2004,
 * is enabled. Open sets one of two conditions for OK, a selected row or a checked entry. The tests
 * then tap at offsets from kListAt, so they depend on the position that the first test checks.
 */
#include "support/PageHarness.h"

#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

namespace pagetest {
namespace {

// The fixture's list style 0 centred in the dialog's client area (20, 50, 620, 400).
constexpr POINT kListAt{120, 75};

class ListPageTest : public ::testing::Test {
protected:
    CPageListbox* Open(bool checks)
    {
        auto* page = new CPageListbox(0, 0, u"Pick", 2550);
        // The condition and the entries are in place before the window is created, so OK's first
        // state already follows from them.
        if (checks) {
            page->SetOkNeedsCheck(true);
            page->List().SetCheckMode(true);
        } else {
            page->SetOkNeedsSelection(true);
        }
        for (const char16_t* text : {u"One", u"Two", u"Three"}) {
            (void)page->List().AddEntry(std::make_unique<CListEntry>(WString(text), 1));
        }
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(page->CreateModeless(h.MainWindow().Handle(), true));
        h.RunUntilIdle();
        return page;
    }
    bool OkEnabled() { return h.IsEnabled(h.FindControl(2004)); }

    PageHarness h;
};

TEST_F(ListPageTest, TheListSitsCentredInTheClientArea)
{
    CPageListbox* page = Open(false);
    RECT rect{};
    ASSERT_TRUE(platform::GetWindowRect(page->List().GetSafeHwnd(), rect));
    EXPECT_EQ(rect.left, kListAt.x);
    EXPECT_EQ(rect.top, kListAt.y);
    EXPECT_EQ(platform::GetDlgCtrlID(page->List().GetSafeHwnd()), int(kListControlId));
}

TEST_F(ListPageTest, OkNeedsASelection)
{
    CPageListbox* page = Open(false);
    EXPECT_FALSE(OkEnabled());
    // Rows count from 0: 25 pixels below the list's top hits row 0, and 75 hits row 1.
    h.TapAt(kListAt.x + 200, kListAt.y + 75);  // row 1
    EXPECT_EQ(page->List().GetSelectedIndex(), 1);
    EXPECT_TRUE(OkEnabled());
}

TEST_F(ListPageTest, OkNeedsACheckedEntry)
{
    CPageListbox* page = Open(true);
    EXPECT_FALSE(OkEnabled());
    h.TapAt(kListAt.x + 10, kListAt.y + 25);  // the check box of row 0
    EXPECT_EQ(page->List().EntryAt(0)->Check(), 1);
    EXPECT_TRUE(OkEnabled());
    // The second tap clears the only check mark, so OK must be disabled again.
    h.TapAt(kListAt.x + 10, kListAt.y + 25);
    EXPECT_FALSE(OkEnabled());
}

}  // namespace
}  // namespace pagetest
