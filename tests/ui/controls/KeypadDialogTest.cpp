// The keypad dialogs: validation colouring and OK, the integer and fixed-point dialogs typed on
// their keypads, the information text used as a format, user names and the expected password.

#include "ui/controls/CPageKeypadNum01.h"
#include "ui/controls/CPageKeypadNum02.h"
#include "ui/controls/CPageKeypadPassword.h"
#include "ui/controls/CPageKeypadUserName.h"

#include "platform/text/Encoding.h"
#include "support/FixtureTheme.h"
#include "support/PageHarness.h"
#include "ui/controls/ControlTestPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the keypad dialogs as a finger would: the fixture puts the keys at known points, Type
// taps them, and the tests read back the text, the caret, the OK button and the stored value. Some
// tests open a window through Open or RunModal; the others only construct a page and ask it for
// its texts, its value or the result of Validate. SetUp loads the theme and the key layouts before
// a test creates its page.
constexpr WStringView kTheme = u"\\NandFlash\\Brindlewick\\Themes\\Keys\\";

// The numeric keypads (layouts 4 and 5) at (100, 100): digits 0 to 9 in a row of 30 x 30 keys,
// then back space, the separator and the sign in the row below.
std::vector<std::uint8_t> NumericKeys()
{
    std::vector<controltest::TestKey> keys;
    const auto add = [&keys](int left, int top, std::uint32_t flags, std::uint16_t code) {
        keys.push_back(controltest::TestKey{left, top, left + 30, top + 30, 0, flags, code, code});
    };
    for (int digit = 0; digit < 10; ++digit) {
        add(30 * digit, 0, 0x01, std::uint16_t(u'0' + digit));
    }
    add(0, 30, 0x09, 8);
    add(30, 30, 0x01, u'.');
    add(60, 30, 0x01, u'-');
    return controltest::KeyFile(keys);
}

class KeypadDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixtureTheme theme;
        // The keypad rectangle is 300 x 60, exactly ten keys by two rows of 30 x 30, so Type can
        // compute the centre of a key from its index.
        for (const char* node : {"Layout.Keypad.Num01", "Layout.Keypad.Num02"}) {
            const std::string n = node;
            theme.Rect(n + ".Rect", 100, 100, 400, 160).Rect(n + ".Value.Image.Rect", 100, 40, 400, 90);
            theme.U32(n + ".Value.Default.Normal.Text.Color", 0x00FF00)
                .U32(n + ".Value.Default.Illegal.Text.Color", 0x0000FF);
        }
        theme.Pair("Button.Btn02.Frame.Size", 60, 40)
            .Pair("Layout.CfgDlg01.Button.Ok.TopLeft", 500, 400)
            .Pair("Layout.CfgDlg01.Button.Cancel.TopLeft", 400, 400);
        // The theme file has to exist before Load reads it. A failure ends the set-up, because
        // without the theme the keys would not lie where Type taps.
        ASSERT_TRUE(theme.WriteTo(h.Root(), WString(kTheme) + u"Cfg.thm"));
        ASSERT_TRUE(h.System().ThemeLayouts()->Load(u"Keys", u"Cfg.thm"));
        h.System().Texts().KeypadLayout(4).SetData(NumericKeys());
        h.System().Texts().KeypadLayout(5).SetData(NumericKeys());
    }

    // Opens a dialog modeless (it deletes itself when its window goes).
    template <class Page>
    Page& Open(Page* page)
    {
        EXPECT_TRUE(page->CreateModeless(h.MainWindow().Handle(), true));
        h.RunUntilIdle();
        return *page;
    }
    // Taps the keys of a text: digits, "." and "-"; "<" is back space.
    void Type(std::string_view keys)
    {
        for (const char key : keys) {
            // Maps a character to its place in NumericKeys, ten to a row. For "<" the index is 10,
            // so the tap lands at x 100 + 0 + 15 = 115 and y 100 + 30 + 15 = 145.
            const int index = key == '<' ? 10 : key == '.' ? 11 : key == '-' ? 12 : key - '0';
            const int x = 100 + 30 * (index % 10) + 15;
            const int y = 100 + 30 * (index / 10) + 15;
            h.TapAt(x, y);
        }
    }

    pagetest::PageHarness h;
};

TEST_F(KeypadDialogTest, TheIntegerDialogShowsInvalidValuesAndDisablesOk)
{
    KeypadNumberArgs args;
    args.unit.SetKind(UNIT_NUMBER, 1.0f, 0);
    args.value = 100;
    auto& page = Open(new CPageKeypadNum02(10, 500, 0, args));
    EXPECT_EQ(page.Keypad().Layout(), 5);
    EXPECT_EQ(page.ValueText(), u"100");
    EXPECT_TRUE(page.OkButton().IsEnabled());

    struct Step {
        const char* keys;
        const char16_t* value;
        bool invalid;
    };
    // Each step continues from the text the step before left, so their order matters. From 100,
    // one back space gives 10, the lower limit and still valid; the next gives 1, which is below
    // it and turns OK off. A digit typed after the lone 0 replaces it, since 05 is tidied to 5.
    const Step steps[] = {
        {"<", u"10", false}, {"<", u"1", true},   {"<", u"0", true},  // the only digit deleted: "0" with the caret
                                                                      // after it
        {"5", u"5", true},   {"0", u"50", false}, {"<<<<", u"0", true}, {"-", u"0", true},  // no sign on zero
        {"7-", u"-7", true}, {"-", u"7", true},
    };
    for (const Step& step : steps) {
        Type(step.keys);
        // This step makes a detour over the upper limit: 5000 is above 500, yet it stays on show
        // as invalid. Two back spaces bring 50 back before the common checks below.
        if (step.value == std::u16string_view(u"50")) {
            EXPECT_EQ(page.GetValue(), 50);
            Type("00");
            EXPECT_EQ(page.ValueText(), u"5000");
            EXPECT_TRUE(page.IsValueInvalid());
            Type("<<");
        }
        EXPECT_EQ(page.ValueText(), step.value) << step.keys;
        EXPECT_EQ(page.IsValueInvalid(), step.invalid) << step.keys;
        EXPECT_EQ(page.OkButton().IsEnabled(), !step.invalid) << step.keys;
        EXPECT_EQ(page.ValueField().GetText(), page.ValueText());
    }
    EXPECT_EQ(page.Keypad().Caret(), 1);
}

TEST_F(KeypadDialogTest, ARunEndsWithOkAndTheCallerReadsTheStoredValue)
{
    KeypadNumberArgs args;
    args.unit.SetKind(UNIT_NUMBER, 1.0f, 0);
    args.value = 42;
    CPageKeypadNum02 page(10, 500, 0, args);
    // The answer has to be arranged first, as RunModal does not come back until something ends the
    // dialog.
    h.AnswerModalWithTap(CPageKeypad::kDialogId, int(kOkButtonId));
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    EXPECT_EQ(page.GetValue(), 42);
    ASSERT_EQ(h.ModalRuns().size(), 1u);
}

TEST_F(KeypadDialogTest, AnEighthDigitIsRefusedAndTheValueStays)
{
    KeypadNumberArgs args;
    args.unit.SetKind(UNIT_NUMBER, 1.0f, 0);
    args.value = 999999;
    auto& page = Open(new CPageKeypadNum02(0, 9999999, 0, args));
    Type("9");
    EXPECT_EQ(page.ValueText(), u"9999999");
    Type("9");
    EXPECT_EQ(page.ValueText(), u"9999999");
    // The control itself must not hold the refused digit either. A value that is merely over its
    // limit, such as 5000 with a maximum of 500, is kept and shown as invalid instead.
    EXPECT_EQ(page.Keypad().Text(), u"9999999");
    EXPECT_EQ(page.GetValue(), 9999999);  // stored back as typed
}

TEST_F(KeypadDialogTest, TheFixedPointDialogJumpsToTheDecimalsAndOverwritesThem)
{
    KeypadNumberArgs args;
    args.unit.SetKind(UNIT_LENGTH, 0.001f, 1);  // inches with two decimals
    args.value = 1234;                          // 48.58 in
    auto& page = Open(new CPageKeypadNum01(0, 100000, 0, args));
    ASSERT_EQ(args.unit.GetDecimals(), 2);
    EXPECT_EQ(page.Keypad().Layout(), 4);
    EXPECT_EQ(page.ValueText(), u"48.58");
    Type(".");
    EXPECT_EQ(page.Keypad().Caret(), 3);
    // The 7 replaces the 5 instead of pushing it on, and the caret moves to 4. The back space that
    // follows therefore hits the 7 and turns it into 0, so two decimals remain.
    Type("7");
    EXPECT_EQ(page.ValueText(), u"48.78");
    Type("<");
    EXPECT_EQ(page.ValueText(), u"48.08");
    EXPECT_EQ(page.GetValue(), args.unit.ParseStored(u"48.08"));
    EXPECT_EQ(page.UnitText(), u" " + args.unit.GetUnitText());
    EXPECT_FALSE(h.Screenshot("KeypadDialog").empty());
}

TEST_F(KeypadDialogTest, TheInformationTextTakesTheLimitsOnlyWhereTheFormatFitsThem)
{
    struct Case {
        const char* translation;
        const char16_t* shown;
    };
    // The two integer limits fit only the first format. %s does not take an integer and a third %d
    // has no argument left, so those translations are shown as they stand.
    const Case cases[] = {
        {"@Keypad.Num02.Info = From %d to %d", u"From 10 to 500"},
        {"@Keypad.Num02.Info = From %s", u"From %s"},
        {"@Keypad.Num02.Info = %d%d%d", u"%d%d%d"},
    };
    for (const Case& c : cases) {
        controltest::LoadLanguage(h.System(), h.Root(), std::string(c.translation) + "\n");
        KeypadNumberArgs args;
        args.unit.SetKind(UNIT_NUMBER, 1.0f, 0);
        CPageKeypadNum02 page(10, 500, 0, args);
        EXPECT_EQ(page.InfoText(), c.shown) << c.translation;
        h.System().Texts().SelectLanguage(0x07);
    }
}

// The fixed-point keypad's limits are texts, also for a unit without decimals.
TEST_F(KeypadDialogTest, TheFixedPointKeypadShowsItsLimitsWithoutDecimalsToo)
{
    controltest::LoadLanguage(h.System(), h.Root(), "@Keypad.Num01.Info = From %s to %s\n");
    KeypadNumberArgs args;
    args.unit.SetKind(UNIT_NUMBER, 1.0f, 0);
    ASSERT_EQ(args.unit.GetDecimals(), 0);
    CPageKeypadNum01 page(10, 500, 0, args);
    EXPECT_EQ(page.InfoText(), u"From 10 to 500");
    h.System().Texts().SelectLanguage(0x07);
}

// Makes Validate callable from a test, which can then check names without opening a window or
// tapping keys.
class CExposedUserName final : public CPageKeypadUserName {
public:
    CExposedUserName() : CPageKeypadUserName(0, u"") {}
    using CPageKeypadUserName::Validate;
};

class CExposedPassword final : public CPageKeypadPassword {
public:
    CExposedPassword() : CPageKeypadPassword(0, u"") {}
    using CPageKeypadPassword::Validate;
};

TEST_F(KeypadDialogTest, AUserNameIsValidOnlyWhenTheStoreWouldTakeItAsANewAccount)
{
    // This account decides two of the cases: "A B" is the same name in other case, and "a_b" is a
    // different name that would share its folder.
    ASSERT_TRUE(h.System().Users().AddUser(u"a b", u"pw", 100));
    struct Case {
        const char16_t* name;
        int result;
    };
    const Case cases[] = {
        {u"", KeypadCheck::Invalid},      {u"a ", KeypadCheck::Invalid},  {u"ADMINISTRATOR", KeypadCheck::Invalid},
        {u"A B", KeypadCheck::Invalid},   {u"a_b", KeypadCheck::Invalid},  // the folder of "a b"
        {u"..\\x", KeypadCheck::Invalid}, {u"x:y", KeypadCheck::Invalid}, {u"Night Shift", KeypadCheck::Valid},
    };
    CExposedUserName page;
    for (const Case& c : cases) {
        WString text = c.name;
        int caret = int(text.size());
        EXPECT_EQ(page.Validate(text, caret), c.result) << platform::WideToUtf8(c.name);
    }
    EXPECT_EQ(page.Keypad().Layout(), 3);
}

TEST_F(KeypadDialogTest, APasswordMustMatchTheExpectedTextExactly)
{
    CExposedPassword page;
    EXPECT_EQ(page.Mode(), CPageKeypad::kMasked);
    EXPECT_TRUE(page.ValueField().Options().password);
    WString text = u"anything";
    int caret = 0;
    EXPECT_EQ(page.Validate(text, caret), KeypadCheck::Valid);
    page.SetExpectedText(u"secret");
    // A prefix, another case and a trailing space each fail, so the comparison is neither
    // shortened, case-blind nor trimmed.
    for (const char16_t* entry : {u"secre", u"Secret", u"secret "}) {
        text = entry;
        EXPECT_EQ(page.Validate(text, caret), KeypadCheck::Invalid) << platform::WideToUtf8(entry);
    }
    text = u"secret";
    EXPECT_EQ(page.Validate(text, caret), KeypadCheck::Valid);
}

}  // namespace

// A limit between two display steps is shown rounded (80.0 mm as 3.1 in); the shown limit stores
// as the limit itself, never beyond it, and values inside keep their conversion.
TEST_F(KeypadDialogTest, ANumberAtAShownLimitStoresWithinTheStoredLimits)
{
    // Limits, `value` and `stored` are tenths of a millimetre; `shown` is the dialog's text for
    // `value`.
    struct Case {
        std::int32_t system;  // 0 metric, 1 inch
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t value;
        const char16_t* shown;
        std::int32_t stored;
    };
    // Tenths of a millimetre shown as whole centimetres or inches with one decimal.
    const Case cases[] = {
        {1, 800, 5000, 800, u"3.1", 800},     // 3.1 in would be 78.7 mm
        {1, 800, 5000, 5000, u"19.7", 5000},  // 19.7 in would be 500.4 mm
        {1, 800, 5000, 1000, u"3.9", 991},    // inside: converted as typed
        {1, 254, 2540, 254, u"1.0", 254},     // limits on a display step
        {1, 254, 2540, 2540, u"10.0", 2540},
        {0, 840, 4950, 840, u"8", 840},    // 8 cm would be 80 mm
        {0, 840, 4950, 4950, u"50", 4950},  // 50 cm would be 500 mm
        {0, 800, 5000, 800, u"8", 800},
        {0, 800, 5000, 5000, u"50", 5000},
    };
    for (const Case& c : cases) {
        KeypadNumberArgs args;
        args.unit.SetKind(UNIT_COARSE_LENGTH, 0.0001f, c.system);
        args.value = c.value;
        CPageKeypadNum01 page(c.minimum, c.maximum, c.minimum, args);
        EXPECT_EQ(page.ValueText(), c.shown) << c.system << " " << c.value;
        // GetValue converts the shown text back even though nothing was typed: 1000 is 3.937 in
        // and shows as 3.9, which is 99.06 mm and returns as 991. At a limit the limit wins: 840
        // shows as 8 cm, which would be 800, and 840 is returned.
        EXPECT_EQ(page.GetValue(), c.stored) << c.system << " " << c.value;
    }
}
