// The connection, scanner name, measurement and ink-level pages on the shipped data.

#include "pages/PageTestBase.h"

#include "core/CErrorList.h"
#include "core/ContentIds.h"
#include "core/users/CUserAccount.h"
#include "pages/feeder/CPageCfgDlgFeederDP.h"
#include "pages/system/CPageCfgDlgConnect.h"
#include "pages/system/CPageCfgDlgInkLevel.h"
#include "pages/system/CPageCfgDlgKennung.h"
#include "pages/system/CPageCfgDlgMeasurement.h"
#include "ui/controls/CPageKeypadNum02.h"

#include <optional>
#include <string>

namespace pagetest {
namespace {

// Adds to the page fixture the steps these tests share: reading a control's text, answering the
// next keypad and logging on. The ink-level page tests derive from it too.
class SystemPagesTest : public ConfigPageTest {
protected:
    SystemRecord& Record() { return h.System().SystemData().Record(); }
    WString Shown(int id) { return h.TextOf(h.FindControl(id)); }
    // The next integer keypad takes `typed` and OK, after checking its title and the limits it
    // shows.
    void TypeOnKeypad(const WString& typed, const WString& title = {}, const WString& limits = {})
    {
        // The answer has to be set up before the tap that opens the keypad. The lambda holds
        // copies of the strings because it runs after this method has returned.
        h.AnswerModalWith(CPageKeypad::kDialogId, [typed, title, limits](CPageBase& page) {
            auto& keypad = dynamic_cast<CPageKeypad&>(page);
            if (!title.empty()) {
                EXPECT_EQ(keypad.GetCaptionText(), title);
            }
            // An empty string skips its check. Limits can only be checked on a CPageKeypadNum02;
            // for another keypad class the reference cast throws.
            if (!limits.empty()) {
                EXPECT_EQ(dynamic_cast<CPageKeypadNum02&>(page).InfoText(), limits);
            }
            keypad.SetValueText(typed);
            keypad.EndModal(kModalOk);
        });
    }
    void LogOnAs(std::int32_t type)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The lines caused
        // by the logon are dropped at the end, so that a test sees just what its page sends.
        ASSERT_TRUE(h.System().Users().AddUser(u"Operator", u"", type));
        ASSERT_EQ(h.System().LogOn(u"Operator", u"", u""), 1);
        h.RunUntilIdle();
        (void)h.TakeLines();
    }
};

TEST_F(SystemPagesTest, ConnectionOctetsGoIntoTheAddressLowByteFirstAndNothingIsSent)
{
    // The first octet is the lowest byte: 10 + 1 * 256 + 2 * 65536 + 3 * 16777216 gives
    // 0x0302010A.
    EXPECT_EQ(CPageCfgDlgConnect::PackAddress({10, 1, 2, 3}), 0x0302010Au);
    EXPECT_EQ(CPageCfgDlgConnect::UnpackAddress(0x0302010Au), (std::array<std::int32_t, 4>{10, 1, 2, 3}));
    // The last octet fills bits 24 to 31, so 255 there also covers the sign bit of a 32-bit
    // integer.
    EXPECT_EQ(CPageCfgDlgConnect::PackAddress({255, 255, 255, 255}), 0xFFFFFFFFu);

    // Four different octets, so that a swapped order shows: the lowest byte, 1, belongs in field
    // 101 and the highest, 4, in field 104.
    Record().ipAddress = 0x04030201u;
    Record().scsiValue = 7;
    ASSERT_NE(Open<CPageCfgDlgConnect>(Cid::PageConnection), nullptr);
    EXPECT_EQ(Shown(101), u"1");
    EXPECT_EQ(Shown(104), u"4");
    EXPECT_EQ(Shown(106), u"7");
    const char16_t* typed[] = {u"10", u"1", u"2", u"3"};
    for (int i = 0; i < 4; ++i) {
        // The answer serves the next keypad only, so it is set anew before each tap.
        TypeOnKeypad(typed[i], u"Part of the IP address (0 to 255)", u"Allowed:\nfrom 0\nto 255");
        ASSERT_TRUE(h.Tap(101 + i));
        EXPECT_EQ(Shown(101 + i), typed[i]);
    }
    TypeOnKeypad(u"15", u"SCSI identifier (0 to 15)", u"Allowed:\nfrom 0\nto 15");
    ASSERT_TRUE(h.Tap(106));
    // By now the fields show the typed numbers while the record still holds the old address.
    EXPECT_EQ(Record().ipAddress, 0x04030201u) << "nothing is stored before OK";
    EXPECT_EQ(Ok(), Lines{});
    EXPECT_EQ(Record().ipAddress, 0x0302010Au);
    EXPECT_EQ(Record().ipAddress, 50462986u);
    EXPECT_EQ(Record().scsiValue, 15);
}

TEST_F(SystemPagesTest, ConnectionCancelKeepsTheRecord)
{
    // The lowest byte, 0x7F, is the first octet, so field 101 shows 127.
    Record().ipAddress = 0x0100007Fu;
    ASSERT_NE(Open<CPageCfgDlgConnect>(Cid::PageConnection), nullptr);
    EXPECT_EQ(Shown(101), u"127");
    TypeOnKeypad(u"192");
    ASSERT_TRUE(h.Tap(101));
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(Record().ipAddress, 0x0100007Fu);
}

TEST_F(SystemPagesTest, AScannerNameOf300CharactersIsStoredAs255AndGoesOutWithTheNextPush)
{
    Record().SetScannerName(u"Hall 2");
    ASSERT_NE(Open<CPageCfgDlgKennung>(Cid::PageIdentification), nullptr);
    EXPECT_EQ(Shown(1002), u"Hall 2");
    WString name;
    // The letters run from A to Z and start again, so the name begins with A to P followed by Q,
    // which the checks of the sent line rely on.
    for (int i = 0; i < 300; ++i) {
        name += char16_t(u'A' + i % 26);
    }
    // Capturing the name by reference works because it lives until the end of the test, past the
    // tap that runs this lambda.
    h.AnswerModalWith(CPageKeypad::kDialogId, [&name](CPageBase& page) {
        auto& keypad = dynamic_cast<CPageKeypad&>(page);
        EXPECT_EQ(keypad.Mode(), CPageCfgDlgKennung::kKeypadLayout);
        EXPECT_EQ(keypad.ValueText(), u"Hall 2") << "the keypad starts from the name";
        keypad.SetValueText(name);
        keypad.EndModal(kModalOk);
    });
    ASSERT_TRUE(h.Tap(1002));
    // The field still shows all 300 characters; the cut to 255 is seen in the record after OK.
    EXPECT_EQ(Shown(1002), name);
    // The page pushes nothing itself; closing the last dialog does, with the new name.
    const Lines lines = Ok();
    const WString stored = Record().GetScannerName();
    EXPECT_EQ(stored, name.substr(0, 255));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("WSNAME:")) << lines[0];
    // The wire carries the name's first 16 bytes.
    EXPECT_NE(lines[0].find("ABCDEFGHIJKLMNOP"), std::string::npos) << lines[0];
    // A to P must be there and Q must not follow, which together pin the length sent to exactly
    // 16.
    EXPECT_EQ(lines[0].find("ABCDEFGHIJKLMNOPQ"), std::string::npos) << lines[0];
}

TEST_F(SystemPagesTest, MeasurementTogglesAndLaterNumberFieldsShowInches)
{
    ASSERT_NE(Current().FindValue("F.DPML"), nullptr);
    *Current().FindValue("F.DPML") = 100;  // millimetres
    // The switch is only visible from a known start: 0 shows as millimetres, and one tap then
    // leads to 1, inches.
    ASSERT_EQ(Record().measurementSystem, 0);
    ASSERT_NE(Open<CPageCfgDlgMeasurement>(Cid::PageMeasurement), nullptr);
    EXPECT_EQ(Shown(1002), u"Millimetres");
    ASSERT_TRUE(h.Tap(1002));
    EXPECT_EQ(Shown(1002), u"Inches");
    EXPECT_EQ(Record().measurementSystem, 0) << "nothing is stored before OK";
    EXPECT_EQ(Ok(), Lines{});
    EXPECT_EQ(Record().measurementSystem, 1);

    // Opened only after OK has stored the new system, since the unit in the field's text is what
    // is checked here.
    ASSERT_NE(Open<CPageCfgDlgFeederDP>(Cid::PageDoublePaper), nullptr);
    const WString shown = ValueText(1022);
    EXPECT_TRUE(shown.ends_with(u" in")) << std::string(shown.begin(), shown.end());
}

// ---- Ink levels ----

TEST(InkLevelLook, LevelsAboveTheWarningLimitShowThemselvesBelowItAFixedBar)
{
    using Look = CPageCfgDlgInkLevel::LevelLook;
    struct Case {
        std::optional<std::int32_t> level;
        Look look;
    };
    // The rows stand on both sides of each limit. From 10 up the bar equals the level; 9 down to 1
    // give a fixed bar of 20 and step 6; 0 and below give 10 and step 3. A level not read has no
    // text and an empty bar, but keeps step 12, the step of an unmarked level.
    const Case cases[] = {
        {100, {u"100%", 100, 12}}, {11, {u"11%", 11, 12}}, {10, {u"10%", 10, 12}},
        {9, {u"9%", 20, 6}},       {5, {u"5%", 20, 6}},    {1, {u"1%", 20, 6}},
        {0, {u"0%", 10, 3}},       {-3, {u"-3%", 10, 3}},  {std::nullopt, {u"", 0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : std::string("not read"));
        EXPECT_EQ(CPageCfgDlgInkLevel::LookOf(c.level), c.look);
    }
}

// The page marks exactly the levels for which the error list holds an item, in the same look.
TEST(InkLevelLook, MarksTheLevelsTheErrorListWarnsOrErrsAbout)
{
    struct Level final : IInkStatus {
        std::int32_t percent = 0;
        std::int32_t GetInkLevel(std::int32_t) const override { return percent; }
        void OpenInkLevelPage(HWND) override {}
    };
    // From -3 to 12 the loop crosses both limits, between 0 and 1 and between 9 and 10. Each level
    // gets a new list, so the count speaks for that level alone.
    for (std::int32_t percent = -3; percent <= 12; ++percent) {
        SCOPED_TRACE(percent);
        // Declared before the list, and so destroyed after it, because the list is handed its
        // address.
        Level level;
        level.percent = percent;
        CErrorList list;
        list.OnInkLevel(ERROR_KIND_INK_ENDORSER, percent, &level);
        const int step = CPageCfgDlgInkLevel::LookOf(percent).step;
        // Step 12 means no item, step 6 an item below error level and step 3 an error. So 10 gives
        // no item, 9 a warning and 0 an error.
        EXPECT_EQ(list.Count() == 1, step != 12);
        if (list.Count() == 1) {
            EXPECT_EQ(list.Items().front()->GetLevel() == ERROR_LEVEL_ERROR, step == 3);
        }
    }
}

class InkLevelPageTest : public SystemPagesTest {
protected:
    void SetLevel(int side, std::optional<std::int32_t> level)
    {
        // Writes the values as if the scanner had answered. The read flag is kept apart from the
        // number, so that a level of 0 differs from one not read, although both store 0.
        auto& words = h.System().Values().words;
        words.inkLevelRead[std::size_t(side)] = level.has_value();
        words.inkLevels[std::size_t(side)] = level.value_or(0);
    }
    CPageCfgDlgInkLevel* OpenInk() { return Open<CPageCfgDlgInkLevel>(Cid::PageInkLevel); }
};

TEST_F(InkLevelPageTest, ShowsBothLevelsAndALevelNotReadShowsNoNumber)
{
    SetLevel(0, 5);
    SetLevel(1, std::nullopt);
    CPageCfgDlgInkLevel* page = OpenInk();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCaptionText(), u"Ink levels");
    EXPECT_EQ(Shown(1003), u"5%");
    // Level 5 lies below the limit of 10, so the bar shows the fixed 20 and not 5.
    EXPECT_EQ(page->LevelDisplay(0).Progress(), 20);
    EXPECT_FALSE(h.IsEnabled(h.FindControl(1003))) << "a display, not a button";
    EXPECT_EQ(Shown(1006), u"");
    EXPECT_EQ(page->LevelDisplay(1).Progress(), 0);
    EXPECT_EQ(h.LabelOf(h.FindControl(1005)), u"Replaced");
    EXPECT_FALSE(h.Screenshot("ink-level-low-and-unread").empty());
    // The page is closed first, so that the one found at the end can only come from the error
    // list's item.
    ASSERT_TRUE(h.Tap(2003));
    h.RunUntilIdle();

    // The error list's ink item opens the same page.
    h.System().ErrorList().OnInkLevel(ERROR_KIND_INK_IMPRINTER, 5, &h.System());
    ASSERT_EQ(h.System().ErrorList().Count(), 1);
    EXPECT_EQ(h.System().ErrorList().Items().front()->Action(h.MainWindow().Handle()), 0);
    h.RunUntilIdle();
    EXPECT_NE(h.FindPage(CPageCfgDlgInkLevel::kDialogId), nullptr);
}

TEST_F(InkLevelPageTest, BelowAdministratorOnlyTheLevelsShow)
{
    LogOnAs(USER_TYPE_USER);
    SetLevel(0, 50);
    ASSERT_NE(OpenInk(), nullptr);
    // 1005 and 1008 are the reset buttons of the two sides.
    EXPECT_FALSE(h.IsEnabled(h.FindControl(1005)));
    EXPECT_FALSE(h.IsEnabled(h.FindControl(1008)));
    EXPECT_EQ(h.FindControl(2005), HWND(0)) << "no way to the profile setting";
    EXPECT_EQ(Ok(), Lines{});
}

TEST_F(InkLevelPageTest, BothResetsAndOkSendTheResetsTheReadsAndThenThePush)
{
    LogOnAs(USER_TYPE_ADMINISTRATOR);
    SetLevel(0, 3);
    SetLevel(1, 0);
    // The push sends only settings that changed, so the test needs one to change; otherwise no
    // fifth line would show that the push comes last.
    std::int32_t* separation = Current().FindValue("F.SN");
    ASSERT_NE(separation, nullptr);
    CPageCfgDlgInkLevel* page = OpenInk();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(h.Tap(1005));
    ASSERT_TRUE(h.Tap(1008));
    // A reset shows 100 at once for both sides, which stood at 3 and 0, before the scanner has
    // heard of it.
    EXPECT_EQ(Shown(1003), u"100%");
    EXPECT_EQ(page->LevelDisplay(1).Progress(), 100);
    EXPECT_TRUE(SettingsLines().empty()) << "a reset waits for OK";
    *separation = *separation == 0 ? 1 : 0;  // a change for the push to send
    const Lines lines = Ok();
    // The size is asserted first because the next lines reach up to index 4. The writes for both
    // sides come before the reads, so the levels are asked for after the resets.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"WINK:0,0", "WINK:1,0", "RINK:0", "RINK:1"}));
    EXPECT_TRUE(lines[4].starts_with("WSEPA:")) << lines[4];
}

// Scanning on without ink sends nothing to the scanner, but enables "start again" on the main
// screens: OK refreshes the command buttons even when the push sent nothing.
TEST_F(InkLevelPageTest, OkRefreshesTheCommandButtonsWhenNothingIsSent)
{
    LogOnAs(USER_TYPE_ADMINISTRATOR);
    Current().m_scanWithoutInk = 0;
    systemtest::CRecordingButton startAgain(Cid::StartAgain);
    // Starts disabled, so that only a refresh by the page can enable it.
    startAgain.m_enabled = false;
    // Takes the button out again even when an ASSERT ends the test early. It is declared after the
    // button and so is destroyed before it, which keeps the system from holding a dangling
    // pointer.
    struct Registration {
        CSystem& system;
        ~Registration() { system.UnregisterButton(900); }
    } registration{h.System()};
    h.System().RegisterButton(900, &startAgain);
    ASSERT_NE(OpenInk(), nullptr);
    NextSubPage();
    ASSERT_TRUE(h.Tap(1002));
    EXPECT_FALSE(startAgain.m_enabled) << "nothing changes before OK";
    EXPECT_EQ(Ok(), Lines{});
    EXPECT_EQ(Current().m_scanWithoutInk, 1);
    EXPECT_TRUE(startAgain.m_enabled);
}

TEST_F(InkLevelPageTest, AResetAndCancelSendNothing)
{
    LogOnAs(USER_TYPE_ADMINISTRATOR);
    ASSERT_NE(OpenInk(), nullptr);
    // The reset is only noted in the page, so Cancel drops it and neither a WINK nor a RINK line
    // goes out.
    ASSERT_TRUE(h.Tap(1008));
    EXPECT_EQ(Cancel(), Lines{});
}

TEST_F(InkLevelPageTest, ScanWithoutInkGoesIntoTheProfileOfOpening)
{
    LogOnAs(USER_TYPE_ADMINISTRATOR);
    CProfileList& profiles = h.System().Profiles();
    // Both profiles start at 0, so the 1 stored by OK shows which of them was written.
    ASSERT_TRUE(profiles.SetCurrentNumber(2));
    profiles.At(2).Current().m_scanWithoutInk = 0;
    profiles.At(5).Current().m_scanWithoutInk = 0;
    ASSERT_NE(OpenInk(), nullptr);
    NextSubPage();  // the setting is alone on the second sub-page
    EXPECT_EQ(Shown(1002), u"No, stop");
    ASSERT_TRUE(h.Tap(1002));
    EXPECT_EQ(Shown(1002), u"Yes, go on");
    // The current profile changes while the page is open; OK must still write to profile 2, which
    // was current on opening.
    ASSERT_TRUE(profiles.SetCurrentNumber(5));
    EXPECT_EQ(Ok(), Lines{});
    EXPECT_EQ(profiles.At(2).Current().m_scanWithoutInk, 1);
    EXPECT_EQ(profiles.At(5).Current().m_scanWithoutInk, 0) << "the profile current now is left alone";
}

}  // namespace
}  // namespace pagetest
