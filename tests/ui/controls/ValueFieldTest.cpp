// The value field: what it shows for each kind, its own and another field's list, and free texts.

#include "ui/controls/CGdiValueField.h"

#include "foundation/files/CThemeNode.h"
#include "support/PageHarness.h"
#include "ui/controls/ControlTestPage.h"

#include <gtest/gtest.h>

namespace {

// Builds value fields, each a label button plus a value keyed by a signed number, and checks the
// text they show for that key. A test picks the kind, adds entries, sets the value or a text and
// reads back key, text and list. Entries that begin with @ resolve through the language the
// fixture loads first, while others show as they stand. Several tests never call Create, so key,
// list and text must work without any window.
constexpr std::uint32_t kValueStyle = 8;  // "Button.TextEdit"

class ValueFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controltest::LoadLanguage(h.System(), h.Root(),
                                  "@CfgDlg.InkLevel.ScanWithoutInk.0 = Stop\n"
                                  "@CfgDlg.InkLevel.ScanWithoutInk.1 = Go on\n"
                                  "@Other = Other text\n"
                                  "@Text.Unit.MM = mm\n");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a page that
        // failed to open.
        ASSERT_TRUE(m_page.Create(h.MainWindow().Handle(), 100, u"", WS_CHILD | WS_VISIBLE));
    }

    // Members are destroyed in reverse order, so the page goes before the harness whose main
    // window is its parent.
    pagetest::PageHarness h;
    controltest::CRecordingPage m_page;
    CThemeNode m_node;  // no node: the buttons take the theme's defaults
};

TEST_F(ValueFieldTest, EachKindShowsItsValue)
{
    struct Case {
        ValueKind kind;
        std::int32_t key;
        const char16_t* shown;
        int count;
    };
    const Case cases[] = {
        {ValueKind::Number, -5, u"-5", 0},        {ValueKind::OwnList, 1, u"Go on", 2},
        {ValueKind::OwnList, 7, u"", 2},  // no entry: nothing, the key stays
        {ValueKind::Unit, 1234, u"1234.0 mm", 0}, {ValueKind::FreeText, 3, u"", 0},
    };
    // A field takes two consecutive ids, so the counter moves on by two: 1001 and 1002, then 1003
    // and 1004, up to 1010 for the fifth case.
    std::uint32_t id = 1001;
    for (const Case& c : cases) {
        CGdiValueField field(id, id + 1, m_node, kValueStyle);
        id += 2;
        field.SetKind(c.kind);
        field.Unit().SetKind(UNIT_FINE_LENGTH, 0.001f, 0);
        // The entries are added for every kind, yet Count stays 0 for the number, unit and free
        // text rows: only a list kind exposes them.
        field.AddEntry(0, u"@CfgDlg.InkLevel.ScanWithoutInk.0");
        field.AddEntry(1, u"@CfgDlg.InkLevel.ScanWithoutInk.1");
        ASSERT_TRUE(field.Create(m_page, u"Label"));
        EXPECT_EQ(field.LabelButton().GetText(), u"Label");
        field.SetValue(c.key);
        EXPECT_EQ(field.GetValueText(), c.shown) << int(c.kind);
        EXPECT_EQ(field.FormatValue(c.key), c.shown) << int(c.kind);
        EXPECT_EQ(field.GetValue(), c.key);
        EXPECT_EQ(field.Count(), c.count);
        // Position and key coincide here because keys 0 and 1 were added in that order.
        EXPECT_EQ(field.GetKeyAt(1), c.count > 0 ? 1 : 0);
        EXPECT_EQ(field.GetTextAt(0), c.count > 0 ? u"Stop" : u"");
        // Position 2 is one past the end and gives 0, which is also the key of the first entry. A
        // caller has to compare with Count to tell the two apart.
        EXPECT_EQ(field.GetKeyAt(2), 0);
        EXPECT_EQ(field.GetTextAt(-1), u"");
    }
}

TEST_F(ValueFieldTest, AddingAnExistingKeyReplacesItInPlaceAndRefreshesTheValue)
{
    CGdiValueField field(1001, 1002, m_node, kValueStyle);
    field.SetKind(ValueKind::OwnList);
    field.AddEntry(0, u"@CfgDlg.InkLevel.ScanWithoutInk.0");
    field.AddEntry(1, u"@CfgDlg.InkLevel.ScanWithoutInk.1");
    // The value is set before Create, so the field has to carry it over into the created controls.
    field.SetValue(1);
    ASSERT_TRUE(field.Create(m_page, u"Label"));
    EXPECT_EQ(field.GetValueText(), u"Go on");
    // Key 1 exists already, so the count stays 2 and the entry keeps position 1. The shown text
    // changes without another SetValue.
    field.AddEntry(1, u"@Other");
    EXPECT_EQ(field.GetValueText(), u"Other text");
    EXPECT_EQ(field.Count(), 2);
    EXPECT_EQ(field.GetKeyAt(1), 1);
    EXPECT_EQ(field.GetTextAt(1), u"Other text");
    field.ClearEntries();
    EXPECT_EQ(field.Count(), 0);
    // Clearing the list leaves the selected key alone, even though no entry backs it now.
    EXPECT_EQ(field.GetValue(), 1);
}

TEST_F(ValueFieldTest, AKindTwoFieldFollowsTheOtherFieldsList)
{
    CGdiValueField owner(1001, 1002, m_node, kValueStyle);
    owner.SetKind(ValueKind::OwnList);
    CGdiValueField shared(1003, 1004, m_node, kValueStyle);
    shared.SetKind(ValueKind::OtherList);
    // The other field is held by pointer and its list read live: entries added to the owner later
    // show up here. The owner is declared first and so outlives the field that refers to it.
    shared.SetOtherField(&owner);
    EXPECT_EQ(shared.Count(), 0);
    owner.AddEntry(4, u"@Other");
    EXPECT_EQ(shared.Count(), 1);
    shared.SetValue(4);
    EXPECT_EQ(shared.GetValueText(), u"Other text");
    owner.AddEntry(5, u"Plain name");
    EXPECT_EQ(shared.Count(), 2);
    EXPECT_EQ(shared.GetTextAt(1), u"Plain name");
}

TEST_F(ValueFieldTest, SetTextMatchesTextKeysExactlyAndShowsTranslations)
{
    CGdiValueField field(1001, 1002, m_node, kValueStyle);
    field.SetKind(ValueKind::OwnList);
    field.AddEntry(0, u"@CfgDlg.InkLevel.ScanWithoutInk.0");
    field.AddEntry(3, u"Plain");
    // The match is made against the text as it was added, not against its translation "Stop".
    field.SetText(u"@CfgDlg.InkLevel.ScanWithoutInk.0");
    EXPECT_EQ(field.GetValue(), 0);
    EXPECT_EQ(field.GetValueText(), u"Stop");
    field.SetText(u"Plain");
    EXPECT_EQ(field.GetValue(), 3);
    EXPECT_EQ(field.GetValueText(), u"Plain");
    // Only the case of the first letter differs, which is enough to miss. The value then becomes
    // -1 instead of keeping the earlier 3.
    field.SetText(u"plain");
    EXPECT_EQ(field.GetValue(), -1);
    EXPECT_EQ(field.GetValueText(), u"");

    CGdiValueField free(1003, 1004, m_node, kValueStyle);
    free.SetKind(ValueKind::FreeText);
    free.SetValue(9);
    // For free text nothing is searched: the key stays 9 and the text is stored beside it.
    free.SetText(u"Night Shift");
    EXPECT_EQ(free.GetValue(), 9);
    EXPECT_EQ(free.GetValueText(), u"Night Shift");
}

// A text entry (a typed name) is shown as it stands although it reads like a key: in the value,
// at its position and through SetText; put again as a key, the same key is looked up.
TEST_F(ValueFieldTest, ATextEntryIsNeverLookedUp)
{
    CGdiValueField field(1001, 1002, m_node, kValueStyle);
    field.SetKind(ValueKind::OwnList);
    field.AddTextEntry(2, u"@Other");
    field.SetValue(2);
    ASSERT_TRUE(field.Create(m_page, u"Label"));
    EXPECT_EQ(field.GetValueText(), u"@Other");
    EXPECT_EQ(field.GetTextAt(0), u"@Other");
    // Moves the value off key 2, so that SetText has to find the entry by itself.
    field.SetValue(0);
    field.SetText(u"@Other");
    EXPECT_EQ(field.GetValue(), 2);
    EXPECT_EQ(field.GetValueText(), u"@Other");
    field.AddEntry(2, u"@Other");
    EXPECT_EQ(field.GetValueText(), u"Other text");
    EXPECT_EQ(field.GetTextAt(0), u"Other text");
}

TEST_F(ValueFieldTest, AFieldCreatedBeforeAnyValueShowsNothing)
{
    CGdiValueField field(1001, 1002, m_node, kValueStyle);
    ASSERT_TRUE(field.Create(m_page, u"Label"));
    EXPECT_EQ(field.GetValueText(), u"");
    EXPECT_TRUE(field.IsNot(1));
    EXPECT_FALSE(field.IsSet());
    // The comparisons are signed: -2 counts as below 0 and is not taken for a missing value.
    field.SetValue(-2);
    EXPECT_TRUE(field.IsBelow(0));
    EXPECT_TRUE(field.Is(-2));
}

}  // namespace
