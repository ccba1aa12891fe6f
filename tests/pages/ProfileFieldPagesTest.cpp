// The field tables of the feeder and patch-event pages against their settings: each value button
// sits on its sub-page, shows the profile key of its own row and writes it back there, steps
// through its values as its click says, and opens its keypad with its title, limits and Clear
// value in stored units. Every key holds a number of its own, so a field bound to a neighbour's
// key, or a step or limit copied from the row above, shows.

#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "ui/controls/CPageKeypadNum01.h"

#include <algorithm>

namespace pagetest {
namespace {

struct FieldCase {
    int subPage;  // index of the sub-page that holds the field
    int valueId;
    const char* key;
    std::vector<std::int32_t> steps;  // the values after each tap from 0; empty: no step click
};

struct PageCase {
    std::uint32_t cid;
    const char* name;
    std::vector<int> subPages;  // the sub-page numbers
    std::vector<FieldCase> fields;
};

const std::vector<PageCase>& Pages()
{
    const std::vector<std::int32_t> toggle{1, 0};
    static const std::vector<PageCase> pages = {
        {Cid::PageFeederMode,
         "feed mode",
         {1, 9, 5},
         {{0, 1002, "F.ME", {}},
          {1, 1004, "F.PFD", {}},
          {1, 1006, "F.EFD", toggle},
          {1, 1008, "F.AL", {}},
          {1, 1010, "F.AD", {}},
          {1, 1012, "F.RF", {}},
          {1, 1014, "F.SF", toggle},
          {2, 1016, "F.RT", {}},
          {2, 1018, "F.RTP", {}}}},
        {Cid::PageDoublePaper,
         "double paper",
         {3, 8, 6, 5, 5},
         {{0, 1002, "F.DPED", toggle},
          {0, 1004, "F.DPER", {1, 2, 0}},
          {0, 1006, "F.DPSD", toggle},
          {1, 1008, "F.DPSLT", toggle},
          {1, 1014, "F.DPSLM", toggle},
          {1, 1012, "F.DPSME", toggle},
          {1, 1016, "F.DPSMR", toggle},
          {1, 1010, "F.DPSRT", toggle},
          {2, 1018, "F.DPDN", toggle},
          {2, 1020, "F.DPSY", {1, 2, 3, 0}},
          {2, 1022, "F.DPML", {}},
          {3, 1024, "F.DPAM", {1, 2, 0}},
          {3, 1026, "F.DPAB", {}},
          {4, 1028, "F.DPLDE", toggle},
          {4, 1030, "F.DPLDMO", {}}}},
        {Cid::PagePaperClip,
         "paper clip",
         {1, 8},
         {{0, 1002, "F.PC", {}},  // without a sensor it cannot be changed
          {1, 1004, "F.PCS1", toggle},
          {1, 1006, "F.PCS2", toggle},
          {1, 1008, "F.PCS3", toggle},
          {1, 1010, "F.PCS4", toggle},
          {1, 1012, "F.PCSE", {1, 2, 3, 0}}}},
        {Cid::PageSeparation, "separation", {}, {{0, 1002, "F.SN", toggle}, {0, 1004, "F.SNP", {}}}},
        {Cid::PagePatchEvents,
         "patch events",
         {9},
         {{0, 1002, "PE.1", {}},
          {0, 1004, "PE.2", {}},
          {0, 1006, "PE.3", {}},
          {0, 1008, "PE.4", {}},
          {0, 1010, "PE.6", {}},
          {0, 1012, "PE.T", {}}}},
    };
    return pages;
}

class ProfileFieldPagesTest : public ConfigPageTest {
protected:
    std::int32_t& Stored(const char* key)
    {
        std::int32_t* value = Current().FindValue(key);
        EXPECT_NE(value, nullptr) << "the profile has no key " << key;
        static std::int32_t none = 0;
        return value != nullptr ? *value : none;
    }
    std::int32_t FieldValue(int valueId)
    {
        const int row = m_fields->Fields().RowOfValueId(UINT(valueId));
        EXPECT_GE(row, 0) << "no value field " << valueId;
        return row >= 0 ? m_fields->Fields().Field(row).GetValue() : INT32_MIN;
    }
    // Moves on to the sub-page of `field`, the fields being visited in sub-page order.
    void ShowSubPageOf(const FieldCase& field, int& shown)
    {
        for (; shown < field.subPage; ++shown) {
            NextSubPage();
        }
    }
    // Back to the defaults, pushed, so that the next page starts from a quiet link.
    void Reset()
    {
        Current().SetDefaults();
        h.System().SendSettings(PushScope::ChangedOnly);
        (void)h.TakeLines();
    }
};

TEST_F(ProfileFieldPagesTest, EveryFieldSitsOnItsSubPageAndShowsAndWritesItsOwnKey)
{
    for (const PageCase& page : Pages()) {
        SCOPED_TRACE(page.name);
        std::int32_t number = 101;
        for (const FieldCase& field : page.fields) {
            Stored(field.key) = number++;
        }
        const CProfileData before = Current();
        auto* opened = Open<CPageCfgDlgProfileFields>(page.cid);
        ASSERT_NE(opened, nullptr);
        std::vector<int> numbers;
        for (int i = 0; i < opened->SubPages().Count(); ++i) {
            numbers.push_back(opened->SubPages().At(i)->Number());
        }
        EXPECT_EQ(numbers, page.subPages);
        EXPECT_EQ(opened->Fields().Count(), int(page.fields.size()));
        int shown = 0;
        for (const FieldCase& field : page.fields) {
            ShowSubPageOf(field, shown);
            EXPECT_TRUE(h.IsVisible(Value(field.valueId))) << field.valueId << " on sub-page " << field.subPage;
            // The length detection shows any kind as Yes.
            const std::int32_t shownValue = field.key == std::string_view("F.DPLDE") ? 1 : Stored(field.key);
            EXPECT_EQ(FieldValue(field.valueId), shownValue) << field.key;
        }
        (void)Ok();
        for (const FieldCase& field : page.fields) {
            EXPECT_EQ(Stored(field.key), *before.FindValue(field.key)) << field.key << " written back";
        }
        Reset();
    }
}

TEST_F(ProfileFieldPagesTest, StepClicksFromZeroAndCancelKeepsTheProfile)
{
    for (const PageCase& page : Pages()) {
        SCOPED_TRACE(page.name);
        for (const FieldCase& field : page.fields) {
            Stored(field.key) = 0;
        }
        const CProfileData before = Current();
        ASSERT_NE(Open<CPageCfgDlgProfileFields>(page.cid), nullptr);
        int shown = 0;
        for (const FieldCase& field : page.fields) {
            ShowSubPageOf(field, shown);
            std::vector<std::int32_t> values;
            for (std::size_t i = 0; i < field.steps.size(); ++i) {
                EXPECT_TRUE(h.Tap(field.valueId));
                values.push_back(FieldValue(field.valueId));
            }
            EXPECT_EQ(values, field.steps) << field.key;
        }
        EXPECT_EQ(Cancel(), Lines{});
        EXPECT_FALSE(Current().Differs(before));
        Reset();
    }
}

TEST_F(ProfileFieldPagesTest, KeypadsInStoredUnits)
{
    struct Case {
        std::uint32_t cid;
        int subPage;
        int valueId;
        std::int32_t stored;
        const char16_t* title;
        const char16_t* shown;
        const char16_t* info;  // the limits
        const char16_t* clear;
    };
    const Case cases[] = {
        {Cid::PageFeederMode, 2, 1016, 1500, u"Wait for reload", u"1.5", u"Allowed:\nfrom 0.5\nto 30.0", u"5.0"},
        {Cid::PageFeederMode, 2, 1018, 1500, u"Wait for reload, long", u"1.5", u"Allowed:\nfrom 0.5\nto 50.0", u"5.0"},
        {Cid::PageDoublePaper, 2, 1022, 120, u"Ignore overlaps up to", u"12", u"Allowed:\nfrom 0\nto 100", u"0"},
        {Cid::PageDoublePaper, 3, 1026, 120, u"Edge of the checked area", u"12", u"Allowed:\nfrom 5\nto 100", u"5"},
        {Cid::PageDoublePaper, 4, 1030, 120, u"Longest overlength", u"12.0", u"Allowed:\nfrom 0.5\nto 15.0", u"5.0"},
        {Cid::PageSeparation, 0, 1004, 12, u"Separation pressure (1 to 15)", u"12", u"Allowed:\nfrom 1\nto 15", u"8"},
    };
    h.System().ScannerModel().LoadModel(1);  // the reload times need a reload delay
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueId);
        Current().m_dpAreaMode = 1;
        Current().m_dpLengthDetection = 1;
        const PageCase& page =
            *std::find_if(Pages().begin(), Pages().end(), [&c](const PageCase& p) { return p.cid == c.cid; });
        const auto field = std::find_if(page.fields.begin(), page.fields.end(),
                                        [&c](const FieldCase& f) { return f.valueId == c.valueId; });
        Stored(field->key) = c.stored;
        ASSERT_NE(Open<CPageCfgDlgProfileFields>(c.cid), nullptr);
        NextSubPage(c.subPage);
        h.AnswerModalWith(CPageKeypad::kDialogId, [&c](CPageBase& page) {
            auto& keypad = dynamic_cast<CPageKeypadNum02&>(page);
            EXPECT_EQ(keypad.GetCaptionText(), c.title);
            EXPECT_EQ(keypad.ValueText(), c.shown);
            EXPECT_EQ(keypad.InfoText(), c.info);
            EXPECT_EQ(keypad.InitialText(), c.clear);
            keypad.EndModal(kModalCancel);
        });
        EXPECT_TRUE(h.Tap(c.valueId));
        EXPECT_EQ(Cancel(), Lines{});
        Reset();
    }
}

}  // namespace
}  // namespace pagetest
