/*
 * Drives the feeder pages for feed mode, double-paper control and paper clips from opening to OK
 * or Cancel. A test sets the profile values and the scanner's abilities first and then opens the
 * page, because the pages show and enable their fields by them. It walks through the sub-pages,
 * taps fields by control id and answers the lists and keypads they open. Ok and Cancel return the
 * command lines sent to the scanner, which are compared along with the values stored in the
 * profile.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/feeder/CPageCfgDlgFeederDP.h"
#include "pages/feeder/CPageCfgDlgFeederMode.h"
#include "pages/feeder/CPageCfgDlgFeederPC.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypadNum01.h"
#include "ui/pages/CPageListbox.h"

namespace pagetest {
namespace {

class FeederPagesTest : public ConfigPageTest {
protected:
    // The values of a list page's entries, and then `pick` chosen (-1: nothing) and OK.
    void AnswerList(std::vector<std::int32_t>& values, int& selected, int pick)
    {
        // Must be queued before the tap that opens the list; both references are filled during
        // that tap and have to outlive it.
        h.AnswerModalWith(kFieldListDialogId, [&values, &selected, pick](CPageBase& page) {
            auto& list = dynamic_cast<CPageListbox&>(page).List();
            for (int i = 0; i < list.Count(); ++i) {
                values.push_back(list.EntryAt(i)->Value());
            }
            // Read before the pick is made, so it tells which entry stood for the field's value on
            // opening.
            selected = list.GetSelectedIndex();
            // The pick is a position in the list, not a value: 2 in the pre-feed list picks its
            // third entry, whose value is 0.
            list.SetSelection(pick);
            page.EndModal(kModalOk);
        });
    }
};

TEST_F(FeederPagesTest, ModeListsFollowTheMotorVersion)
{
    struct Case {
        std::int32_t motor;
        std::int32_t stored;
        const char16_t* shown;
        int selected;
        std::int32_t afterOk;  // a stored 7 without the motor is lowered to 5 by the push
    };
    // Value 7 is listed only from motor version 2 on, at index 7 behind seven other entries.
    // Without it a stored 7 shows no text and no selection. A stored 6 is not listed for the newer
    // motor either, but OK writes it back unchanged.
    for (const Case& c : {Case{1, 7, u"", -1, 5}, Case{2, 7, u"Stack 750", 7, 7}, Case{2, 6, u"", -1, 6}}) {
        SCOPED_TRACE("motor version " + std::to_string(c.motor) + ", stored " + std::to_string(c.stored));
        h.System().SetMotorVersion(c.motor);
        Current().m_feederMode = c.stored;
        ASSERT_NE(Open<CPageCfgDlgFeederMode>(Cid::PageFeederMode), nullptr);
        EXPECT_EQ(ValueText(1002), c.shown);
        std::vector<std::int32_t> values;
        int selected = -2;
        // Nothing is picked, so OK in the list leaves the field as it was and the value after Ok
        // comes from the stored one alone.
        AnswerList(values, selected, -1);
        ASSERT_TRUE(h.Tap(1002));
        std::vector<std::int32_t> expected{0, -1, 1, 2, 3, 4, 5};
        if (c.motor > 1) {
            expected.push_back(7);
        }
        EXPECT_EQ(values, expected);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(h.ModalRuns().back().title, u"Feeder mode");
        (void)Ok();
        EXPECT_EQ(Current().m_feederMode, c.afterOk);
    }
}

TEST_F(FeederPagesTest, PreFeedListKeepsItsOrderAndSetsTheChoice)
{
    Current().m_preFeed = 2;
    ASSERT_NE(Open<CPageCfgDlgFeederMode>(Cid::PageFeederMode), nullptr);
    NextSubPage();
    EXPECT_EQ(ValueText(1004), u"Early");
    std::vector<std::int32_t> values;
    int selected = -2;
    AnswerList(values, selected, 2);
    ASSERT_TRUE(h.Tap(1004));
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 0, 3}));
    // The entries are not in numeric order: the stored 2 stands at index 1, and the pick of index
    // 2 gives 0, shown as "Off".
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(h.ModalRuns().back().title, u"Pre-feed of the next sheet");
    EXPECT_EQ(ValueText(1004), u"Off");
    EXPECT_EQ(Ok(), (Lines{"WPFEED:0"}));
    EXPECT_EQ(Current().m_preFeed, 0);
}

// The other list fields of the feed mode: each list has its field's title and entries, and its
// last entry chosen is taken.
TEST_F(FeederPagesTest, EachFeedListHasItsTitleAndEntries)
{
    struct Case {
        int valueId;
        const char16_t* title;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {
        {1008, u"Raise the feeder automatically", {0, 1, 2, 3, 4}},
        {1010, u"Lower the feeder automatically", {0, 1}},
        {1012, u"Feed again after a miss", {0, 1, 2, 3}},
    };
    // One opened page serves all three cases, since their fields share a sub-page.
    ASSERT_NE(Open<CPageCfgDlgFeederMode>(Cid::PageFeederMode), nullptr);
    NextSubPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueId);
        std::vector<std::int32_t> values;
        int selected = -2;
        const int last = int(c.values.size()) - 1;
        AnswerList(values, selected, last);
        EXPECT_TRUE(h.Tap(c.valueId));
        EXPECT_EQ(h.ModalRuns().back().title, c.title);
        EXPECT_EQ(values, c.values);
        // The field's row is looked up by control id and its value read, so the check does not
        // depend on the text shown.
        EXPECT_EQ(m_fields->Fields().Field(m_fields->Fields().RowOfValueId(UINT(c.valueId))).GetValue(),
                  c.values.back());
    }
    // All three fields were changed, yet Cancel sends no line.
    EXPECT_EQ(Cancel(), Lines{});
}

TEST_F(FeederPagesTest, ReloadTimesOnlyWithTheReloadDelayAndWithTheirLimits)
{
    ASSERT_NE(Open<CPageCfgDlgFeederMode>(Cid::PageFeederMode), nullptr);
    NextSubPage(2);
    EXPECT_FALSE(Enabled(1016)) << "model A has no reload delay";
    ASSERT_TRUE(h.Tap(2003));
    // Lets the closing of the first page finish before another model is loaded and the page is
    // opened again.
    h.RunUntilIdle();

    h.System().ScannerModel().LoadModel(1);
    ASSERT_NE(Open<CPageCfgDlgFeederMode>(Cid::PageFeederMode), nullptr);
    NextSubPage(2);
    EXPECT_TRUE(Enabled(1016));
    EXPECT_EQ(ValueText(1016), u"5.0 s");
    // Both keypads take 12.5, but their upper limits differ: 30.0 for the first time and 50.0 for
    // the second.
    for (const int id : {1016, 1018}) {
        h.AnswerModalWith(CPageKeypad::kDialogId, [id](CPageBase& page) {
            auto& keypad = dynamic_cast<CPageKeypadNum01&>(page);
            EXPECT_EQ(keypad.InfoText(), id == 1016 ? u"Allowed:\nfrom 0.5\nto 30.0" : u"Allowed:\nfrom 0.5\nto 50.0");
            keypad.SetValueText(u"12.5");
            keypad.EndModal(kModalOk);
        });
        ASSERT_TRUE(h.Tap(id));
    }
    EXPECT_EQ(ValueText(1018), u"12.5 s");
    (void)Ok();
    // Entered in seconds and stored in thousandths: 12.5 becomes 12500.
    EXPECT_EQ(Current().m_reloadTime, 12500);
    EXPECT_EQ(Current().m_reloadTimePlus, 12500);
}

// The same taps with four and with five double-paper sensors.
TEST_F(FeederPagesTest, DoublePaperPagePushesTheSensorsTheScannerHas)
{
    for (const std::int32_t bits : {0, 1}) {
        SCOPED_TRACE("feature bits " + std::to_string(bits));
        SetFeatureBits(bits);
        auto* page = Open<CPageCfgDlgFeederDP>(Cid::PageDoublePaper);
        ASSERT_NE(page, nullptr);
        NextSubPage();  // the sensors
        // These two fields can be used only when the feature bit is set.
        EXPECT_EQ(Enabled(1014), bits == 1);
        EXPECT_EQ(Enabled(1016), bits == 1);
        ASSERT_TRUE(h.Tap(1008));  // left off
        ASSERT_TRUE(h.Tap(1012));  // middle off
        NextSubPage();
        ASSERT_TRUE(h.Tap(1020));  // sensitivity 0 -> 1
        // The same three taps give a command of twelve values with the bit set and another of ten
        // without it.
        EXPECT_EQ(Ok(), (Lines{bits == 1 ? "WDFEED5:0,1,0,1,1,0,0,1,1,0,0,100" : "WDFEED:0,0,1,0,0,1,1,0,0,100"}));
        EXPECT_EQ(Current().m_dpSensorLeftMiddle, 1) << "disabled fields are written back unchanged";
        EXPECT_EQ(Current().m_dpSensorLeft, 0);
        // Restores the defaults and discards the lines this sends. Otherwise the second pass would
        // start with the sensors already off, and its taps would switch them on.
        Current().SetDefaults();
        h.System().SendSettings(PushScope::ChangedOnly);
        (void)h.TakeLines();
    }
}

TEST_F(FeederPagesTest, DoublePaperAreaAndLengthFollowTheirSwitches)
{
    // Any kind other than 0 shows as "Yes", so the switch must not reduce it to 1.
    Current().m_dpLengthDetection = 2;  // a length kind other than 1
    Current().m_dpError = 2;
    ASSERT_NE(Open<CPageCfgDlgFeederDP>(Cid::PageDoublePaper), nullptr);
    ASSERT_TRUE(h.Tap(1004));
    EXPECT_EQ(ValueText(1004), u"Stop") << "the reaction wraps from 2 to 0";
    NextSubPage(3);
    EXPECT_FALSE(Enabled(1026));
    const WString modes[] = {u"From the edge on", u"Up to the edge", u"Whole sheet"};
    for (const WString& mode : modes) {
        // Three taps go through the modes and end on "Whole sheet", the one in which the length of
        // the area has no use and 1026 is disabled.
        ASSERT_TRUE(h.Tap(1024));
        EXPECT_EQ(ValueText(1024), mode);
        EXPECT_EQ(Enabled(1026), mode != u"Whole sheet");
    }
    NextSubPage();
    EXPECT_EQ(ValueText(1028), u"Yes");
    EXPECT_TRUE(Enabled(1030));
    ASSERT_TRUE(h.Tap(1028));
    EXPECT_EQ(ValueText(1028), u"No");
    EXPECT_FALSE(Enabled(1030));
    (void)Ok();
    EXPECT_EQ(Current().m_dpLengthDetection, 0);
    EXPECT_EQ(Current().m_dpError, 0);

    // Untouched, or switched off and on again, the stored kind stays.
    Current().m_dpLengthDetection = 2;
    // Two taps switch the detection off and on again; that has to bring back the stored 2 and not
    // a plain 1.
    for (const int taps : {0, 2}) {
        ASSERT_NE(Open<CPageCfgDlgFeederDP>(Cid::PageDoublePaper), nullptr);
        NextSubPage(4);
        for (int i = 0; i < taps; ++i) {
            ASSERT_TRUE(h.Tap(1028));
        }
        (void)Ok();
        EXPECT_EQ(Current().m_dpLengthDetection, 2) << taps << " taps";
    }
}

TEST_F(FeederPagesTest, PaperClipSwitchNeedsASensor)
{
    Current().m_paperClip = 1;
    Current().m_paperClipSensors = {1, 0, 0, 0};
    ASSERT_NE(Open<CPageCfgDlgFeederPC>(Cid::PagePaperClip), nullptr);
    EXPECT_TRUE(Enabled(1002));
    NextSubPage();
    // With its only sensor gone, the switch on the first sub-page falls to "No" and is disabled.
    ASSERT_TRUE(h.Tap(1004));  // the last sensor off
    // There are two sub-pages, so a further step leads from the sensors back to the switch.
    NextSubPage();
    EXPECT_EQ(ValueText(1002), u"No");
    EXPECT_FALSE(Enabled(1002));
    NextSubPage();
    ASSERT_TRUE(h.Tap(1008));  // sensor 3 on
    NextSubPage();
    EXPECT_TRUE(Enabled(1002));
    // A new sensor makes the switch usable again but does not turn it back on, so OK stores 0.
    EXPECT_EQ(ValueText(1002), u"No");
    (void)Ok();
    EXPECT_EQ(Current().m_paperClip, 0);
    EXPECT_EQ(Current().m_paperClipSensors, (std::array<std::int32_t, 4>{0, 0, 1, 0}));
}

}  // namespace
}  // namespace pagetest
