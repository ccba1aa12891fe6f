/*
 * Drives the patch event page through its value buttons and the list each one opens, ends it with
 * OK or Cancel, and compares the stored block and the lines sent to the scanner. A list runs
 * inside the tap that opens it, so its answer is set up before the tap. What the list showed comes
 * back in a record that the test reads afterwards.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/patch/CPageCfgDlgPatchEvent.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

namespace pagetest {
namespace {

class PatchEventPageTest : public ConfigPageTest {
protected:
    struct ListSeen {
        std::vector<std::int32_t> values;
        std::vector<WString> texts;
        // Neither an index nor the -1 of an empty selection, so a remaining -2 shows that no list
        // was answered.
        int selected = -2;
    };
    // Records the event list and picks the entry of `pick` (or cancels with -1).
    void AnswerList(ListSeen& seen, std::int32_t pick)
    {
        // `seen` is captured by reference and must outlive the tap. The list's own selection is
        // read before `pick` changes it.
        h.AnswerModalWith(kFieldListDialogId, [&seen, pick](CPageBase& page) {
            auto& list = dynamic_cast<CPageListbox&>(page).List();
            for (int i = 0; i < list.Count(); ++i) {
                seen.values.push_back(list.EntryAt(i)->Value());
                seen.texts.push_back(list.EntryAt(i)->Text());
            }
            seen.selected = list.GetSelectedIndex();
            if (pick < 0) {
                page.EndModal(kModalCancel);
                return;
            }
            EXPECT_TRUE(list.SelectValue(pick));
            page.EndModal(kModalOk);
        });
    }
};

TEST_F(PatchEventPageTest, EventZeroIsNamedTwoWaysAndAnUnknownEventIsKept)
{
    Current().m_patch = {0, 20, 10, 11, 12, 31};  // PE.1, PE.2, PE.3, PE.4, PE.6, PE.T
    ASSERT_NE(Open<CPageCfgDlgPatchEvent>(Cid::PagePatchEvents), nullptr);
    EXPECT_EQ(h.FindControl(2005), 0u) << "one sub-page: no sub-page button";
    EXPECT_EQ(ValueText(1002), u"No action");
    EXPECT_EQ(ValueText(1004), u"") << "event 20 has no entry";
    EXPECT_EQ(ValueText(1006), u"Double feed check on");
    EXPECT_EQ(ValueText(1012), u"Scanner event 31");

    ListSeen zero;
    AnswerList(zero, -1);
    ASSERT_TRUE(h.Tap(1002));
    EXPECT_EQ(zero.values, (std::vector<std::int32_t>{0, 10, 11, 12, 30, 31}));
    EXPECT_EQ(zero.texts.front(), u"Nothing");
    EXPECT_EQ(zero.selected, 0);
    EXPECT_EQ(h.ModalRuns().back().title, u"Action of patch code 1");

    // Event 20 matches no entry, so the list opens with nothing selected; cancelling it must leave
    // the 20 in place.
    ListSeen unknown;
    AnswerList(unknown, -1);
    ASSERT_TRUE(h.Tap(1004));
    EXPECT_EQ(unknown.selected, -1);
    EXPECT_EQ(Ok(), Lines{}) << "nothing changed";
    EXPECT_EQ(Current().m_patch[1], 20);
}

TEST_F(PatchEventPageTest, OneChangedCodeSendsTheBlockInTheScannersOrder)
{
    // Known zeros, pushed and their lines discarded, so that the WPATCH line below can only come
    // from the tap.
    Current().m_patch = {0, 0, 0, 0, 0, 0};
    h.System().SendSettings(PushScope::ChangedOnly);
    (void)h.TakeLines();
    ASSERT_NE(Open<CPageCfgDlgPatchEvent>(Cid::PagePatchEvents), nullptr);
    ListSeen seen;
    AnswerList(seen, 30);
    ASSERT_TRUE(h.Tap(1008));  // patch code 4
    EXPECT_EQ(ValueText(1008), u"Scanner event 30");
    // Patch code 4 is index 3 of m_patch but second in the line; a block sent in stored order
    // would have the 30 fourth.
    EXPECT_EQ(Ok(), (Lines{"WPATCH:0,30,0,0,0,0"}));  // PE.6, PE.4, PE.1, PE.3, PE.2, PE.T
    EXPECT_EQ(Current().m_patch, (std::array<std::int32_t, 6>{0, 0, 0, 30, 0, 0}));
}

// Every patch type's list has its own title and offers all the events.
TEST_F(PatchEventPageTest, EachTypesListHasItsTitleAndEveryEvent)
{
    ASSERT_NE(Open<CPageCfgDlgPatchEvent>(Cid::PagePatchEvents), nullptr);
    // The button identifiers rise by two in the order of m_patch. There is no type 5, so 1010
    // belongs to 6.
    const std::pair<int, const char16_t*> types[] = {{1002, u"1"}, {1004, u"2"}, {1006, u"3"},
                                                     {1008, u"4"}, {1010, u"6"}, {1012, u"T"}};
    for (const auto& [valueId, type] : types) {
        ListSeen seen;
        AnswerList(seen, -1);
        EXPECT_TRUE(h.Tap(valueId));
        EXPECT_EQ(h.ModalRuns().back().title, WString(u"Action of patch code ") + type);
        EXPECT_EQ(seen.values, (std::vector<std::int32_t>{0, 10, 11, 12, 30, 31})) << valueId;
    }
    EXPECT_EQ(Cancel(), Lines{});
}

TEST_F(PatchEventPageTest, CancelKeepsTheBlock)
{
    const auto before = Current().m_patch;
    ASSERT_NE(Open<CPageCfgDlgPatchEvent>(Cid::PagePatchEvents), nullptr);
    ListSeen seen;
    // The list itself is confirmed with 12; it is the page's own Cancel that has to drop the
    // change.
    AnswerList(seen, 12);
    ASSERT_TRUE(h.Tap(1010));
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(Current().m_patch, before);
}

}  // namespace
}  // namespace pagetest
