#include "PageTestBase.h"

#include "core/CErrorList.h"
#include "core/ContentIds.h"
#include "pages/info/CPageCfgDlgMaintenance.h"
#include "pages/system/CPageCfgDlgInkLevel.h"
#include "platform/ui/WindowApi.h"

namespace pagetest {
namespace {

class MaintenancePageTest : public ConfigPageTest {
protected:
    CErrorList& Errors() { return h.System().ErrorList(); }
    void InkLevel(std::int32_t kind, std::int32_t percent)
    {
        h.System().Values().words.inkLevels[std::size_t(kind)] = percent;
        Errors().OnInkLevel(kind, percent, &h.System());
    }
    struct Shown {
        WString text;
        std::int32_t value;
        int cell;
        bool operator==(const Shown&) const = default;
    };
    static std::vector<Shown> Entries(CPageCfgDlgMaintenance& page)
    {
        std::vector<Shown> shown;
        for (int i = 0; i < page.List().Count(); ++i) {
            const CListEntry& e = *page.List().EntryAt(i);
            shown.push_back({e.Text(), e.Value(), e.SymbolCellBase()});
        }
        return shown;
    }
};

TEST_F(MaintenancePageTest, FollowsTheErrorListWhileOpen)
{
    auto* page = Open<CPageCfgDlgMaintenance>(Cid::PageMaintenance);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->List().Count(), 0);
    EXPECT_EQ(page->List().EmptyText(), u"Nothing needs attention.");
    EXPECT_EQ(Errors().GetListWindow(), page->GetSafeHwnd());

    InkLevel(ERROR_KIND_INK_IMPRINTER, 5);
    InkLevel(ERROR_KIND_INK_ENDORSER, 0);
    h.RunUntilIdle();
    // Errors first; the symbol's first cell is severity x 3 (error 6, warning 3).
    EXPECT_EQ(Entries(*page), (std::vector<Shown>{
                                  {u"The endorser is out of ink.", ERROR_KIND_INK_ENDORSER, 6},
                                  {u"The imprinter is running low on ink.", ERROR_KIND_INK_IMPRINTER, 3},
                              }));
    InkLevel(ERROR_KIND_INK_ENDORSER, 50);  // Update drops the resolved item
    h.RunUntilIdle();
    EXPECT_EQ(Entries(*page), (std::vector<Shown>{
                                  {u"The imprinter is running low on ink.", ERROR_KIND_INK_IMPRINTER, 3},
                              }));

    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    EXPECT_EQ(Errors().GetListWindow(), HWND(0));
}

// An activation queued before its item went finds no item of that kind and does nothing; one
// whose item is there runs its action (the ink page opens).
TEST_F(MaintenancePageTest, AnActivationOfAGoneItemDoesNothing)
{
    InkLevel(ERROR_KIND_INK_IMPRINTER, 3);
    auto* page = Open<CPageCfgDlgMaintenance>(Cid::PageMaintenance);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List().Count(), 1);
    const std::size_t pages = h.PageStack().size();
    // The row button's activation of entry 0, as the list posts it, still in the queue when the
    // item is deleted.
    ListRowNotify note;
    note.header.idFrom = kListControlId;
    note.header.code = CPageCfgDlgMaintenance::kActivateId;
    note.index = 0;
    note.value = page->List().EntryAt(0)->Value();
    ASSERT_TRUE(platform::PostMessage(page->GetSafeHwnd(), WM_NOTIFY, kListControlId, LPARAM(&note)));
    InkLevel(ERROR_KIND_INK_IMPRINTER, 80);
    h.RunUntilIdle();
    EXPECT_EQ(page->List().Count(), 0);
    EXPECT_EQ(h.PageStack().size(), pages) << "nothing opened";

    InkLevel(ERROR_KIND_INK_ENDORSER, 2);
    h.RunUntilIdle();
    ASSERT_EQ(page->List().Count(), 1);
    page->List().SetSelection(0);
    h.RunUntilIdle();
    ASSERT_TRUE(h.Tap(int(CPageCfgDlgMaintenance::kActivateId)));
    h.RunUntilIdle();
    EXPECT_NE(h.FindPage(CPageCfgDlgInkLevel::kDialogId), nullptr) << "the ink page";
}

}  // namespace
}  // namespace pagetest
