/*
 * Drives the pedal, power-down, scanner identifier and date pages the way a user would, and checks
 * what they show, store and send. A test first puts its values into the current profile, the
 * system record, the clock or a simulated scanner, because the pages read them on opening. It then
 * taps controls by number and ends with OK or Cancel, which return the lines sent meanwhile.
 * Answers to lists, keypads and message boxes have to be registered before the tap that opens
 * them.
 */
#include "PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/settings/CPageCfgDlgPedal.h"
#include "pages/settings/CPageCfgDlgPowerDown.h"
#include "pages/settings/CPageCfgDlgScannerID.h"
#include "pages/settings/CPageCfgDlgSystemTime.h"
#include "platform/sys/Clock.h"
#include "ui/controls/CPageKeypadNum02.h"
#include "ui/controls/KeypadNumberRules.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CPageListbox.h"

namespace pagetest {
namespace {

constexpr int kSelectListId = 2502;

class SettingsPagesTest : public ConfigPageTest {
protected:
    // The answerer set by Scanner captures this fixture, so it is removed before the fixture goes
    // away.
    void TearDown() override { h.Sender().SetAnswerer(nullptr); }

    // The function list of a pedal key: its values, the one selected, then `pick` chosen.
    void AnswerFunctions(std::vector<std::int32_t>& values, std::int32_t& selected, std::int32_t pick)
    {
        // The answer runs only when a later tap opens the list. The two results are captured by
        // reference, so the caller's variables must live until then, while the pick is copied.
        h.AnswerModalWith(kSelectListId, [&values, &selected, pick](CPageBase& page) {
            auto& list = dynamic_cast<CPageListbox&>(page).List();
            for (int i = 0; i < list.Count(); ++i) {
                values.push_back(list.EntryAt(i)->Value());
            }
            // Read before the pick is made; the other way round it would report the pick instead
            // of the preselection.
            selected = list.GetSelectedValue();
            EXPECT_TRUE(list.SelectValue(pick));
            page.EndModal(kModalOk);
        });
    }
    // The scanner answers "RSINFO" with the serial and "CHECKID" with the check; nullopt: silent.
    void Scanner(std::optional<WString> serial, std::optional<std::int32_t> check)
    {
        // The serial and the check are captured by value because the answerer is called long after
        // this function has returned. A line that matches neither case, or whose value is nullopt,
        // leaves the answer values as they are.
        h.Sender().SetAnswerer([this, serial, check](std::string_view line) {
            AnswerValues& v = h.System().Values();
            if (line == "RSINFO" && serial) {
                v.scannerInfo.Set(CScannerInfo{{u"SimCtl", *serial, u""}});
            } else if (line == "CHECKID" && check) {
                v.identifierCheck.Set(*check);
            }
        });
    }
};

// ---- Pedal ----

TEST_F(SettingsPagesTest, PedalNullFunctionIsShownPreselectedAndStored)
{
    // One key with a listed function, one with 0 and one with a number outside the range. The last
    // two both show the null function, though their stored numbers differ.
    Current().m_pedal = {Cid::Speed100, 0, 4999};
    auto* page = Open<CPageCfgDlgPedal>(Cid::PagePedal);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Shown(0), Cid::Speed100);
    EXPECT_EQ(page->Shown(1), CPageCfgDlgPedal::kNullFunction);
    EXPECT_EQ(page->Shown(2), CPageCfgDlgPedal::kNullFunction) << "outside 4000 to 4599";

    std::vector<std::int32_t> values;
    std::int32_t selected = -1;
    AnswerFunctions(values, selected, 2621);
    // Controls 1001 to 1003 belong to keys 0 to 2, so this opens the list for the key that stores
    // 0.
    ASSERT_TRUE(h.Tap(1002));
    h.RunUntilIdle();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 2621) << "the null function heads the list";
    EXPECT_EQ(selected, 2621);
    EXPECT_TRUE(std::find(values.begin(), values.end(), std::int32_t(Cid::Speed100)) != values.end());
    EXPECT_EQ(Ok(), Lines{}) << "the keys act on the panel: nothing is pushed";
    // Picking the function already shown still counts as a choice: key 1 goes from 0 to 2621. Key
    // 2 showed the same null function but was not tapped, so its 4999 survives.
    EXPECT_EQ(Current().m_pedal, (std::array<std::uint32_t, 3>{Cid::Speed100, 2621, 4999}))
        << "a key not chosen keeps its stored value";
}

// Model B shows the model-A identifiers of the profile in its own form and stores back the
// model-A form.
TEST_F(SettingsPagesTest, PedalRemapsBothWaysOnModelB)
{
    // The model is loaded before the page opens, so that the stored identifiers are already
    // translated when they are first shown.
    h.System().ScannerModel().LoadModel(1);
    Current().m_pedal = {Cid::Speed160, Cid::Speed100, 2621};
    auto* page = Open<CPageCfgDlgPedal>(Cid::PagePedal);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Shown(0), Cid::Speed170);
    EXPECT_EQ(page->Shown(1), Cid::Speed110);
    std::vector<std::int32_t> values;
    std::int32_t selected = -1;
    // The pick is given in the model-B form, as the list offers it. Key 2 then shows Speed220, but
    // the profile receives Speed200.
    AnswerFunctions(values, selected, std::int32_t(Cid::Speed220));
    ASSERT_TRUE(h.Tap(1003));
    h.RunUntilIdle();
    EXPECT_EQ(page->Shown(2), Cid::Speed220);
    (void)Ok();
    // The untouched keys were shown as Speed170 and Speed110 and must come back as Speed160 and
    // Speed100. Storing the shown form would shift them on each OK.
    EXPECT_EQ(Current().m_pedal, (std::array<std::uint32_t, 3>{Cid::Speed160, Cid::Speed100, Cid::Speed200}));
}

TEST_F(SettingsPagesTest, PedalCancelLeavesTheProfile)
{
    Current().m_pedal = {0, 0, 0};
    ASSERT_NE(Open<CPageCfgDlgPedal>(Cid::PagePedal), nullptr);
    std::vector<std::int32_t> values;
    std::int32_t selected = -1;
    AnswerFunctions(values, selected, std::int32_t(Cid::Speed100));
    // A pick is made before Cancel on purpose: the choice has to stay in the page until OK and
    // must not reach the profile at once.
    ASSERT_TRUE(h.Tap(1001));
    h.RunUntilIdle();
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(Current().m_pedal, (std::array<std::uint32_t, 3>{0, 0, 0}));
}

// "WPROF" (or a log-on) made another profile current while the page was open: OK writes the
// three keys into the profile of opening, and nothing else of it.
TEST_F(SettingsPagesTest, PedalOkWritesOnlyTheKeysIntoTheProfileOfOpening)
{
    CProfileList& profiles = h.System().Profiles();
    ASSERT_TRUE(profiles.SetCurrentNumber(2));
    Current().m_pedal = {0, 0, 0};
    ASSERT_NE(Open<CPageCfgDlgPedal>(Cid::PagePedal), nullptr);
    std::vector<std::int32_t> values;
    std::int32_t selected = -1;
    AnswerFunctions(values, selected, std::int32_t(Cid::Speed100));
    ASSERT_TRUE(h.Tap(1001));
    h.RunUntilIdle();

    // A page that kept a copy of the whole profile and wrote it back would undo this speed.
    profiles.GetProfile(2)->Current().m_speed = 130;  // changed elsewhere meanwhile
    h.System().SelectProfile(5);
    // The snapshot is taken after the switch and before OK, so any difference found below can only
    // come from the OK.
    const CProfileData five = Current();
    (void)Ok();
    EXPECT_FALSE(Current().Differs(five)) << "the profile that is current now is untouched";
    EXPECT_EQ(profiles.GetProfile(2)->Current().m_pedal[0], Cid::Speed100);
    EXPECT_EQ(profiles.GetProfile(2)->Current().m_speed, 130) << "only the keys are written";
}

TEST_F(SettingsPagesTest, PedalOkRefreshesTheCommandButtons)
{
    // Without an identifier the one-day button is disabled: the refresh says so.
    systemtest::CRecordingButton button(Cid::MenuIdApply1);
    // Starts as enabled, so that finding it disabled proves that a refresh reached it. It is
    // registered after the page has opened, which keeps a refresh during opening out of the
    // result.
    button.m_enabled = true;
    ASSERT_NE(Open<CPageCfgDlgPedal>(Cid::PagePedal), nullptr);
    h.System().RegisterButton(0xFFFF0001u, &button);
    (void)Ok();
    EXPECT_FALSE(button.m_enabled);
    // The button is a local variable and was registered by address, so it has to be taken out
    // before the test returns.
    h.System().UnregisterButton(0xFFFF0001u);
}

// ---- Power-down ----

TEST_F(SettingsPagesTest, PowerDownShowsHoursAndMinutesAndArmsTheTimer)
{
    SystemRecord& record = h.System().SystemData().Record();
    record.powerDownOn = 0;
    record.powerDownDelay = 90;
    auto* page = Open<CPageCfgDlgPowerDown>(Cid::PagePowerDown);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Fields().Field(0).GetValueText(), u"No");
    EXPECT_EQ(page->Fields().Field(1).GetValueText(), u"1 h 30 min");
    ASSERT_TRUE(h.Tap(1002));
    EXPECT_EQ(Ok(), Lines{});
    // The switch sits above the low 16 bits and the minutes within them: on with 90 minutes gives
    // 65536 + 90 = 65626.
    EXPECT_EQ(record.GetPowerDown(), (1u << 16) | 90u);
    // The timer counts in milliseconds: 90 * 60 * 1000 = 5,400,000.
    EXPECT_EQ(h.System().PowerDownTimer().Delay(), 5'400'000);

    // Off disarms it.
    ASSERT_NE(Open<CPageCfgDlgPowerDown>(Cid::PagePowerDown), nullptr);
    // The page opens again with the stored "on", so the same tap now turns it off. The 90 minutes
    // stay in the record and only the switch bit goes.
    ASSERT_TRUE(h.Tap(1002));
    (void)Ok();
    EXPECT_EQ(record.GetPowerDown(), 90u);
    EXPECT_EQ(h.System().PowerDownTimer().Delay(), COneShotTimer::Disarmed);
}

TEST_F(SettingsPagesTest, PowerDownKeypadTakesOneTo240Minutes)
{
    auto* page = Open<CPageCfgDlgPowerDown>(Cid::PagePowerDown);
    ASSERT_NE(page, nullptr);
    h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) {
        auto& pad = dynamic_cast<CPageKeypadNum02&>(keypad);
        EXPECT_EQ(pad.GetCaptionText(), u"Minutes until power-down");
        EXPECT_EQ(pad.InfoText(), u"Allowed:\nfrom 1\nto 240") << "in minutes";
        EXPECT_EQ(pad.ValueText(), u"15");
        WString text = u"0";
        int caret = 1;
        // Bit 2 of the result marks a number outside the limits. The check is called directly here
        // with the keypad's limits, and 0 and 241 are the nearest numbers outside 1 to 240.
        EXPECT_EQ(CheckKeypadNumber(text, caret, 0, 1, 240, u'.') & 2, 2) << "0 is refused";
        text = u"241";
        caret = 3;
        EXPECT_EQ(CheckKeypadNumber(text, caret, 0, 1, 240, u'.') & 2, 2) << "241 is refused";
        pad.SetValueText(u"240");
        pad.EndModal(kModalOk);
    });
    ASSERT_TRUE(h.Tap(1004));
    h.RunUntilIdle();
    EXPECT_EQ(page->Fields().Field(1).GetValue(), 240);
    // 240 minutes are exactly 4 hours, and the text leaves out the minutes when none remain.
    EXPECT_EQ(page->Fields().Field(1).GetValueText(), u"4 h");
    (void)Cancel();
    EXPECT_EQ(h.System().SystemData().Record().powerDownDelay, 15) << "Cancel keeps the record";
}

// ---- Scanner identifier ----

TEST_F(SettingsPagesTest, ScannerIdReadsAndChecksBeforeItShows)
{
    // The leading dots of the serial are dropped, so "..1234" gives 1234. The one-day button needs
    // only an identifier, while the thirty-day button also needs a check result of 0.
    Scanner(u"..1234", 5);
    auto* page = Open<CPageCfgDlgScannerID>(Cid::PageScannerId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Fields().Field(0).GetValue(), 1234);
    EXPECT_TRUE(page->Apply1Button().IsEnabled());
    EXPECT_FALSE(page->Apply30Button().IsEnabled()) << "the check said 5";
    (void)Cancel();

    h.System().SetScannerIdValue(1234);  // unchecked again
    Scanner(u"..1234", 0);
    page = Open<CPageCfgDlgScannerID>(Cid::PageScannerId);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Apply30Button().IsEnabled());
}

TEST_F(SettingsPagesTest, ScannerIdOfASilentScanner)
{
    Scanner(std::nullopt, std::nullopt);
    auto* page = Open<CPageCfgDlgScannerID>(Cid::PageScannerId);
    ASSERT_NE(page, nullptr);
    // Without a serial the field holds -1, and neither button may offer an identifier to send.
    EXPECT_EQ(page->Fields().Field(0).GetValue(), -1);
    EXPECT_FALSE(page->Apply1Button().IsEnabled());
    EXPECT_FALSE(page->Apply30Button().IsEnabled());
}

TEST_F(SettingsPagesTest, ScannerIdForOneDay)
{
    Scanner(u"..1234", 5);
    ASSERT_NE(Open<CPageCfgDlgScannerID>(Cid::PageScannerId), nullptr);
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h.Tap(2026));
    h.RunUntilIdle();
    // The first number tells the two buttons apart: 0 for one day, 1 for thirty days. The check
    // result 5 does not hinder the one-day case.
    EXPECT_EQ(SettingsLines(), Lines{"TEMPID:0,1234"});
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(h.ModalRuns()[0].title, u"Scanner ID 1234");
    EXPECT_EQ(h.ModalRuns()[0].text,
              u"The scanner uses this ID for one day.\nConfirm it within that time to keep it.");
    EXPECT_EQ(h.FindPage(CPageCfgDlgScannerID::kDialogId), nullptr);
}

TEST_F(SettingsPagesTest, ScannerIdForThirtyDaysAsksFirst)
{
    Scanner(u"..1234", 0);
    ASSERT_NE(Open<CPageCfgDlgScannerID>(Cid::PageScannerId), nullptr);
    (void)SettingsLines();
    h.AnswerModalWithResult(kMessageBoxId, kModalCancel);
    ASSERT_TRUE(h.Tap(2027));
    h.RunUntilIdle();
    EXPECT_EQ(SettingsLines(), Lines{}) << "Cancel sends nothing";
    ASSERT_NE(h.FindPage(CPageCfgDlgScannerID::kDialogId), nullptr) << "and the page stays";

    // Two answers are needed, one for the question and one for the report after sending. With the
    // cancelled question before them that makes three boxes, so the report is the entry at index
    // 2.
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h.Tap(2027));
    h.RunUntilIdle();
    EXPECT_EQ(SettingsLines(), Lines{"TEMPID:1,1234"});
    ASSERT_EQ(h.ModalRuns().size(), 3u);
    EXPECT_EQ(h.ModalRuns()[2].text, u"The ID has been confirmed, if the scanner accepted it.");
    EXPECT_EQ(h.FindPage(CPageCfgDlgScannerID::kDialogId), nullptr);
}

// A line that the link refuses: the box says so instead of reporting the change.
TEST_F(SettingsPagesTest, ScannerIdNotSentShowsTheFailure)
{
    Scanner(u"..1234", 0);
    ASSERT_NE(Open<CPageCfgDlgScannerID>(Cid::PageScannerId), nullptr);
    // Refusing begins only after the page has opened, so the serial and the check still get
    // through and the button is enabled.
    h.Sender().SetRefusing(true);
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    ASSERT_TRUE(h.Tap(2026));
    h.RunUntilIdle();
    // Switched back before the ASSERT below, which could otherwise end the test with the sender
    // still refusing.
    h.Sender().SetRefusing(false);
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(h.ModalRuns()[0].text, u"The ID could not be sent to the scanner.\nNothing has been changed.");
    EXPECT_EQ(h.System().TempScannerIdState(), 0);
}

TEST(ScannerIdBoxTitle, ATranslationThatDoesNotFitGetsTheIdentifierAppended)
{
    PageHarness h;
    h.System().SelectThemeAndLanguage({}, 8);
    // The text of language 8 has a string placeholder as well as the number, so it cannot be
    // filled with the identifier alone. It is kept as it stands and the number goes behind it.
    EXPECT_EQ(CPageCfgDlgScannerID::BoxTitle(1234), u"Scanner %s (%d) 1234");
}

// ---- Date and time ----

TEST_F(SettingsPagesTest, SystemTimeSetsTheClockAndRefusesImpossibleDates)
{
    // The fields run year, month, weekday, day, hour, minute, second, milliseconds. The 0 is the
    // weekday and 15 the day, while the page's rows begin with day, month and year.
    ASSERT_TRUE(platform::SetLocalTime({2030, 6, 0, 15, 12, 34, 56, 0}));
    auto* page = Open<CPageCfgDlgSystemTime>(Cid::PageSystemTime);
    ASSERT_NE(page, nullptr);
    std::vector<std::int32_t> shown;
    for (int row = 0; row < 6; ++row) {
        shown.push_back(page->Fields().Field(row).GetValue());
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{15, 6, 2030, 12, 34, 56}));

    // The 31st of February.
    page->Fields().Field(0).SetValue(31);
    page->Fields().Field(1).SetValue(2);
    const platform::LocalTime before = platform::GetLocalTime();
    h.AnswerModalWithResult(kMessageBoxId, kModalOk);
    EXPECT_EQ(Ok(), Lines{});
    ASSERT_NE(h.FindPage(CPageCfgDlgSystemTime::kDialogId), nullptr) << "the page stays open";
    ASSERT_EQ(h.ModalRuns().size(), 1u);
    EXPECT_EQ(h.ModalRuns()[0].text, u"This date does not exist.\nThe clock has not been changed.");
    const platform::LocalTime after = platform::GetLocalTime();
    // Only month and day are compared, since the time of day may move on between the two readings.
    EXPECT_EQ(after.month, before.month);
    EXPECT_EQ(after.day, before.day);

    // Only the day changes: the page stayed open with month 2 in its field, so this OK sets 28
    // February 2030.
    page->Fields().Field(0).SetValue(28);
    (void)Ok();
    EXPECT_EQ(h.FindPage(CPageCfgDlgSystemTime::kDialogId), nullptr);
    const platform::LocalTime now = platform::GetLocalTime();
    EXPECT_EQ(now.year, 2030);
    EXPECT_EQ(now.month, 2);
    EXPECT_EQ(now.day, 28);
    EXPECT_EQ(now.hour, 12);
    EXPECT_EQ(now.minute, 34);
}

TEST_F(SettingsPagesTest, SystemTimeKeypadsAndTheYearDefault2011)
{
    auto* page = Open<CPageCfgDlgSystemTime>(Cid::PageSystemTime);
    ASSERT_NE(page, nullptr);
    // The entries follow the order of the page's rows, because the loop uses one index for both.
    const struct {
        std::int32_t minimum, maximum, reset;
        const char16_t* title;
    } rows[] = {{1, 31, 1, u"Day of the month"}, {1, 12, 1, u"Month"}, {1900, 9999, 2011, u"Year"},
                {0, 23, 0, u"Hour"},             {0, 59, 0, u"Minute"}, {0, 59, 0, u"Second"}};
    for (int row = 0; row < 6; ++row) {
        const FieldRow& r = page->Fields().Row(row);
        EXPECT_EQ(r.minimum, rows[row].minimum) << row;
        EXPECT_EQ(r.maximum, rows[row].maximum) << row;
        EXPECT_EQ(r.reset, rows[row].reset) << "whatever the current year: " << row;
        const WString title = rows[row].title;
        h.AnswerModalWith(CPageKeypad::kDialogId, [title](CPageBase& keypad) {
            EXPECT_EQ(keypad.GetCaptionText(), title);
            // Cancel leaves each field as it was, so no row depends on what an earlier keypad did.
            keypad.EndModal(kModalCancel);
        });
        // The control that opens the keypad has the number after that of the row's label.
        ASSERT_TRUE(h.Tap(int(r.labelId) + 1));
        h.RunUntilIdle();
    }
}

}  // namespace
}  // namespace pagetest
