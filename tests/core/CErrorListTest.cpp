/*
 * Drives the error list through ink levels and checks its order, its worst level and the messages
 * it sends. The fixture's fake ink status holds one level for each of the two ink kinds, and a
 * fake messenger records what the list posts. A test changes a level through the fixture, then
 * looks at the items and the recorded messages, clearing the recorder between steps so that each
 * count covers one step only.
 */
#include "core/CErrorList.h"

#include <gtest/gtest.h>

#include "core/FakeMessenger.h"
#include "core/TextFixtures.h"

namespace {

class CFakeInk : public IInkStatus {
public:
    // Kind 1 reads the second level and other kinds read the first, so no kind leads outside the
    // array. The fixture writes by kind directly and must be given 0 or 1.
    std::int32_t GetInkLevel(std::int32_t kind) const override { return m_levels[kind == 1 ? 1 : 0]; }
    void OpenInkLevelPage(HWND parent) override { m_openedWith.push_back(parent); }

    std::int32_t m_levels[2] = {100, 100};
    std::vector<HWND> m_openedWith;
};

class ErrorListTest : public ::testing::Test {
protected:
    // A new ink level of `kind`, handled as the system does.
    void Ink(std::int32_t kind, std::int32_t percent)
    {
        // The level is stored before the list is told, because the list is handed the ink status
        // too and would find the old value there.
        m_ink.m_levels[kind] = percent;
        m_list.OnInkLevel(kind, percent, &m_ink);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> KindsAndLevels() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> result;
        for (const auto& item : m_list.Items()) {
            result.emplace_back(item->GetKind(), item->GetLevel());
        }
        return result;
    }

    // The list keeps the messenger's address, so the messenger is declared first and outlives it.
    CFakeMessenger m_messenger;
    CFakeInk m_ink;
    CErrorList m_list{&m_messenger};
};

TEST_F(ErrorListTest, OrdersByLevelThenKindAndPostsTheWorstLevelOnce)
{
    Ink(ERROR_KIND_INK_IMPRINTER, 5);  // warning
    EXPECT_EQ(m_list.GetWorstLevel(), 1);
    Ink(ERROR_KIND_INK_ENDORSER, 0);  // error
    using Levels = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(KindsAndLevels(), (Levels{{1, ERROR_LEVEL_ERROR}, {0, ERROR_LEVEL_WARNING}}));
    EXPECT_EQ(m_list.GetWorstLevel(), 2);
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorLevelChanged), 2);  // 0 -> 1, then 1 -> 2

    m_messenger.Clear();
    Ink(ERROR_KIND_INK_ENDORSER, 3);  // the endorser error becomes a warning and sorts by kind
    // With both at warning level the lower kind comes first, so the pair changes places although
    // neither item left the list.
    EXPECT_EQ(KindsAndLevels(), (Levels{{0, ERROR_LEVEL_WARNING}, {1, ERROR_LEVEL_WARNING}}));
    EXPECT_EQ(m_list.GetWorstLevel(), 1);
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorLevelChanged), 1);
}

TEST_F(ErrorListTest, ReplacesTheItemOfTheSameKind)
{
    Ink(ERROR_KIND_INK_IMPRINTER, 5);
    m_messenger.Clear();
    Ink(ERROR_KIND_INK_IMPRINTER, 4);
    EXPECT_EQ(m_list.Count(), 1);
    EXPECT_EQ(m_list.GetWorstLevel(), 1);
    // Going from 5 to 4 percent stays a warning, so the worst level is still 1 and nothing is
    // posted.
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorLevelChanged), 0);
}

TEST_F(ErrorListTest, RemovesAtTenPercentAndTellsTheListWindowOnlyWhenOpen)
{
    Ink(ERROR_KIND_INK_IMPRINTER, 9);
    EXPECT_EQ(m_list.Count(), 1);
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorListChanged), 0);  // no maintenance page open

    m_list.SetListWindow(77);
    Ink(ERROR_KIND_INK_ENDORSER, 2);  // added: 561
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorListChanged), 1);
    m_messenger.Clear();
    Ink(ERROR_KIND_INK_ENDORSER, 50);  // above 9: only Update, which removes the item: 561
    // The imprinter warning at 9 percent keeps the worst level at 1, so the message to window 77
    // is the only one.
    EXPECT_EQ(m_messenger.m_messages, (std::vector<RecordedMessage>{{77, CmdId::ErrorListChanged, 0, false}}));
    m_messenger.Clear();
    // 9 percent is still listed and 10 is not, which fixes the boundary.
    Ink(ERROR_KIND_INK_IMPRINTER, 10);  // the last item goes: worst level 0 and both posts
    EXPECT_EQ(m_list.Count(), 0);
    EXPECT_EQ(m_list.GetWorstLevel(), 0);
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorLevelChanged), 1);
    EXPECT_EQ(m_messenger.CountOf(CmdId::ErrorListChanged), 1);

    m_messenger.Clear();
    m_list.Update();  // nothing removed: no 561
    EXPECT_TRUE(m_messenger.m_messages.empty());
}

TEST_F(ErrorListTest, ItemsNameThemselvesAndOpenTheInkPage)
{
    CCurrentTexts texts({{u"@ErrorLevel.InkImprinter.Warning.Text", u"Imprinter ink low"},
                         {u"@ErrorLevel.InkEndorser.Error.Text", u"Endorser ink empty"},
                         {u"@ErrorLevel.Resolved", u"Resolved"}});
    // The flag chooses between error and warning: false gives severity 1 and the warning text,
    // true gives severity 2 and the error text.
    CInkImprinterItem imprinter(false, &m_ink);
    CInkEndorserItem endorser(true, &m_ink);
    WString text;
    imprinter.GetItemText(text);
    EXPECT_EQ(text, u"Imprinter ink low");
    endorser.GetItemText(text);
    EXPECT_EQ(text, u"Endorser ink empty");
    EXPECT_EQ(imprinter.GetSeverity(), 1);
    EXPECT_EQ(endorser.GetSeverity(), 2);
    m_ink.m_levels[1] = 40;
    // At 40 percent the refresh reports a change, and the item stays usable with severity 0 and
    // the resolved text.
    EXPECT_EQ(endorser.Refresh(), 1);
    EXPECT_EQ(endorser.GetSeverity(), 0);
    endorser.GetItemText(text);
    EXPECT_EQ(text, u"Resolved");
    EXPECT_EQ(imprinter.Action(12), 0);
    EXPECT_EQ(m_ink.m_openedWith, std::vector<HWND>{12});
}

}  // namespace
