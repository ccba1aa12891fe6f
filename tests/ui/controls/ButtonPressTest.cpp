// The owner-drawn button's press handling on the virtual clock: the shared debounce, the codes
// and their order, auto-repeat, long press, click on press, and the button map.

#include "ui/controls/CGdiButton.h"

#include "support/PageHarness.h"
#include "ui/controls/ControlTestPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using controltest::CRecordingPage;
using controltest::Note;

namespace {

constexpr std::uint32_t kVisible = ButtonStyle::Visible;

class ButtonPressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The gaps in the tests are chosen around these 50 ms: pauses of 10 to 30 ms keep a second
        // press inside the debounce time, while 100 ms puts it safely outside.
        h.System().SystemData().Record().debounceTime = 50;
        ASSERT_TRUE(m_page.Create(h.MainWindow().Handle(), 100, u"", WS_CHILD | WS_VISIBLE));
    }

    // A visible 60 x 40 button of the given behaviour at (x, 10), with an id that has no row.
    CGdiButton& MakeButton(std::uint32_t id, std::uint32_t behaviour, int x = 10, bool longPressOption = false)
    {
        CImageRef strip;
        strip.rect = RECT{0, 0, 60, 40};
        // Each button is held by pointer, so a reference returned earlier stays valid when a later
        // call makes the vector grow.
        m_buttons.push_back(std::make_unique<CGdiButton>(kVisible, strip));
        CGdiButton& made = *m_buttons.back();
        // Behaviour and options have to be set before CreateAt, which works out the final flags.
        // An id without a row leaves the behaviour given here in place.
        made.SetBehaviour(behaviour);
        made.Options().longPress = longPressOption;
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(made.CreateAt(m_page, x, 10, id));
        h.RunUntilIdle();
        return made;
    }

    POINT Centre(const CGdiButton& button) { return h.CentreOf(button.GetSafeHwnd()); }
    void Down(const CGdiButton& button)
    {
        const POINT p = Centre(button);
        h.Display().TouchDown(p.x, p.y);
        // The queue is run dry after each touch, so that codes still waiting in it reach the page
        // before a test calls Take().
        h.RunUntilIdle();
    }
    void Up(const CGdiButton& button)
    {
        const POINT p = Centre(button);
        h.Display().TouchUp(p.x, p.y);
        h.RunUntilIdle();
    }
    // The page stamps its notes from this same tick count, so a note's time minus an earlier Now()
    // is the exact delay.
    std::uint32_t Now() const { return platform::GetTickCount(); }

    // Members are destroyed in reverse order: the buttons first, then the page, and the harness
    // last, so the system outlives the windows made on it.
    pagetest::PageHarness h;
    CRecordingPage m_page;
    std::vector<std::unique_ptr<CGdiButton>> m_buttons;
};

// Reduces notes to their codes, so one comparison checks which codes arrived, how many and in what
// order.
std::vector<UINT> Codes(const std::vector<Note>& notes)
{
    std::vector<UINT> codes;
    for (const Note& note : notes) {
        codes.push_back(note.code);
    }
    return codes;
}

TEST_F(ButtonPressTest, ASecondPressWithinTheDebounceTimeOfAnyButtonIsSwallowedWithItsRelease)
{
    CGdiButton& a = MakeButton(1001, ButtonBehaviour::PressRelease, 10);
    CGdiButton& b = MakeButton(1002, ButtonBehaviour::PressRelease, 100);
    h.Advance(100);
    Down(a);
    h.Advance(10);
    Up(a);
    h.Advance(20);
    Down(b);  // 30 ms after the press of a
    h.Advance(10);
    Up(b);
    const std::vector<Note> notes = m_page.Take();
    ASSERT_EQ(Codes(notes), (std::vector<UINT>{20, 0, 21, 22}));
    for (const Note& note : notes) {
        EXPECT_EQ(note.id, 1001u);
    }
    // The count is back at zero once the release of b has been swallowed too, so b's next press
    // starts with nothing pending.
    EXPECT_EQ(b.SwallowedPresses(), 0);
}

TEST_F(ButtonPressTest, ASwallowedDoubleTapLetsGoOfTheTouchWithoutAClick)
{
    CGdiButton& button = MakeButton(1001, ButtonBehaviour::PressRelease);
    h.Advance(100);
    Down(button);
    Up(button);
    EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{20, 0, 21, 22}));
    h.Advance(20);
    Down(button);  // the second tap of a double tap, within the debounce time
    h.Advance(10);
    Up(button);
    EXPECT_TRUE(m_page.Take().empty());
    EXPECT_EQ(platform::GetCapture(), HWND(0));
    EXPECT_FALSE(button.IsPushed());
    EXPECT_EQ(button.SwallowedPresses(), 0);
}

// From 0xFFFFFFF0 there are 0xF ticks to 0xFFFFFFFF, and adding the current 0x20 gives 0x2F; the
// step over the wrap itself is not counted. The 0x2F case also shows that a press exactly at the
// debounce time is accepted, and the 0x30 case that the result is not the modular difference.
TEST_F(ButtonPressTest, TheDebounceIsMeasuredAcrossTheWrapOneShortOfModular)
{
    // Last press at 0xFFFFFFF0, a tap at 0x00000020: measured 0x2F, where modular would be 0x30.
    struct Case {
        std::uint32_t debounce;
        bool accepted;
    };
    for (const Case c : {Case{0x2F, true}, Case{0x30, false}}) {
        CGdiButton& button = MakeButton(1001 + c.debounce, ButtonBehaviour::PressRelease);
        h.System().SystemData().Record().debounceTime = c.debounce;
        // The unsigned subtraction gives the forward distance even across the wrap, and 0 when the
        // clock already stands at 0x20, as it may in the second round.
        h.Advance(0x20 - Now());  // from below the wrap to 0x00000020
        ASSERT_EQ(Now(), 0x20u);
        // Set after the clock has moved and in both rounds, because the press accepted in the
        // first round would otherwise become the reference for the second.
        h.System().SetLastAcceptedPress(0xFFFFFFF0u);
        Down(button);
        Up(button);
        EXPECT_EQ(m_page.Take().empty(), !c.accepted) << c.debounce;
        // The next round's button is created at the same place, so this window must go first; the
        // object itself stays in m_buttons.
        platform::DestroyWindow(button.GetSafeHwnd());
    }
}

TEST_F(ButtonPressTest, ASwallowedPressReleasedElsewhereLeavesNothingBehind)
{
    CGdiButton& other = MakeButton(1001, 0, 10);
    CGdiButton& repeat = MakeButton(1002, ButtonBehaviour::Repeat, 100);
    h.Advance(100);
    Down(other);
    Up(other);
    m_page.Take();
    h.Advance(10);
    Down(repeat);  // swallowed; its release lands on the page
    h.Display().TouchUp(300, 300);
    h.RunUntilIdle();
    // This press comes 110 ms after the last accepted one, so it must be accepted and behave as if
    // the swallowed press had never happened.
    h.Advance(100);

    Down(repeat);
    h.Advance(300);
    Up(repeat);
    EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{0, 22}));
    // Long enough for a repeat to show, since the first is due 550 ms after a press. A release
    // mistaken for that of the swallowed press would leave the repeat running.
    h.Advance(1000);
    EXPECT_TRUE(m_page.Take().empty()) << "the repeat went on after the finger was up";
}

TEST_F(ButtonPressTest, ARepeatButtonRepeatsFrom550MsAndClicksOnlyWhenReleasedBefore)
{
    CGdiButton& button = MakeButton(1001, ButtonBehaviour::Repeat);
    h.Advance(100);
    // The second round shows that a finished repeat leaves no state behind that changes the next
    // hold or the next short press.
    for (int round = 0; round < 2; ++round) {
        const std::uint32_t start = Now();
        Down(button);
        h.Advance(1000);
        Up(button);
        std::vector<Note> notes = m_page.Take();
        // A hold of 1000 ms repeats at 550, 600 and so on up to 1000 inclusive: ten repeats of two
        // codes each, and nothing more from the release.
        ASSERT_EQ(notes.size(), 20u) << round;
        for (std::size_t i = 0; i < 20; i += 2) {
            const std::uint32_t at = 550 + 50 * std::uint32_t(i / 2);
            EXPECT_EQ(notes[i].code, 22u);
            EXPECT_EQ(notes[i + 1].code, 0u);
            EXPECT_EQ(notes[i].time - start, at);
            EXPECT_EQ(notes[i + 1].time - start, at);
        }
        // The release lets go of the touch without the platform's click.
        EXPECT_EQ(platform::GetCapture(), HWND(0)) << round;
        EXPECT_FALSE(button.IsPushed()) << round;
        h.Advance(100);

        Down(button);
        h.Advance(300);
        Up(button);
        // Released at 300 ms, before the first repeat, the button clicks once. The order is 0 then
        // 22 here, the reverse of the pair a repeat sends.
        EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{0, 22})) << round;
        h.Advance(100);
    }
}

TEST_F(ButtonPressTest, ALongPressFiresAfterItsDelayAndTakesTheClick)
{
    CGdiButton& button = MakeButton(1001, 0, 10, true);
    // The behaviour passed in was 0, so the flag can only come from the longPress option, which
    // creation turns into behaviour.
    EXPECT_EQ(button.Behaviour() & ButtonBehaviour::LongPress, ButtonBehaviour::LongPress);
    h.Advance(100);
    const std::uint32_t start = Now();
    Down(button);
    h.Advance(2600);
    Up(button);
    const std::vector<Note> notes = m_page.Take();
    // Neither the click nor the platform's click follows: a page acting on code 0 would run the
    // short press's action after the long one.
    ASSERT_EQ(Codes(notes), (std::vector<UINT>{23}));
    EXPECT_EQ(notes[0].time - start, 2500u);
    EXPECT_EQ(platform::GetCapture(), HWND(0));
    EXPECT_FALSE(button.IsPushed());
    h.Advance(100);

    Down(button);
    // 2000 ms is short of the 2500 ms delay, so this is an ordinary click, and the earlier long
    // press must not suppress it.
    h.Advance(2000);
    Up(button);
    EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{0, 22}));
}

TEST_F(ButtonPressTest, ClickOnPressNeitherRepeatsNorLongPresses)
{
    CGdiButton& button =
        MakeButton(1001, ButtonBehaviour::ClickOnPress | ButtonBehaviour::Repeat | ButtonBehaviour::LongPress);
    h.Advance(100);
    Down(button);
    // The click arrives with the press, before any time passes or the finger lifts.
    EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{22}));
    // Beyond both the 550 ms of the first repeat and the 2500 ms of the long press, so either
    // would have shown up by now.
    h.Advance(3000);
    Up(button);
    // The release brings only the platform's click; a second 22 would run the page's action twice.
    EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{0}));
}

TEST_F(ButtonPressTest, PressAndReleaseCodesComeAroundThePlatformsSentClick)
{
    CGdiButton& button = MakeButton(1001, ButtonBehaviour::PressRelease);
    h.Advance(100);
    Down(button);
    Up(button);
    const std::vector<Note> notes = m_page.Take();
    ASSERT_EQ(Codes(notes), (std::vector<UINT>{20, 0, 21, 22}));
    EXPECT_EQ(notes[0].control, button.GetSafeHwnd());
}

TEST_F(ButtonPressTest, DisablingOrHidingStopsTheRepeatAndAHiddenButtonPostsNoLongPress)
{
    for (const bool hide : {false, true}) {
        CGdiButton& button = MakeButton(hide ? 1002 : 1001, ButtonBehaviour::Repeat);
        h.Advance(100);
        Down(button);
        // Past the first repeat at 550 ms but short of the second at 600 ms, so exactly one pair
        // is expected.
        h.Advance(560);
        EXPECT_EQ(Codes(m_page.Take()), (std::vector<UINT>{22, 0}));
        if (hide) {
            button.Show(false);
        } else {
            button.Enable(false);
        }
        h.Advance(100);
        // The button comes back while the finger is still down. The silence that follows shows
        // that the repeat was ended, not merely held back while the button was disabled or hidden.
        hide ? button.Show(true) : button.Enable(true);
        h.Advance(300);
        EXPECT_TRUE(m_page.Take().empty()) << "hide " << hide;
        // Lifts the finger away from the button to end the touch; whatever that causes is
        // discarded by the Take() below, so the next round starts empty.
        h.Display().TouchUp(0, 0);
        h.Advance(100);
        m_page.Take();
        platform::DestroyWindow(button.GetSafeHwnd());
    }

    CGdiButton& longPress = MakeButton(1003, 0, 10, true);
    h.Advance(100);
    Down(longPress);
    h.Advance(1000);
    longPress.Show(false);
    // Together with the 1000 ms before hiding this makes 3000 ms, well past the 2500 ms at which
    // the long press would have fired.
    h.Advance(2000);
    EXPECT_TRUE(m_page.Take().empty());
    h.Display().TouchUp(0, 0);
    h.RunUntilIdle();
}

TEST_F(ButtonPressTest, ShowAndEnableBeforeCreationApplyAtCreation)
{
    CGdiButton hidden(kVisible);
    hidden.Show(false);
    CGdiButton disabled(kVisible);
    disabled.Enable(false);
    ASSERT_TRUE(hidden.CreateWithText(m_page, 1001, std::nullopt));
    ASSERT_TRUE(disabled.CreateWithText(m_page, 1002, std::nullopt));
    EXPECT_FALSE(platform::IsWindowVisible(hidden.GetSafeHwnd()));
    // The two settings are independent: a hidden button is still enabled, and a disabled one is
    // still visible.
    EXPECT_TRUE(platform::IsWindowEnabled(hidden.GetSafeHwnd()));
    EXPECT_TRUE(platform::IsWindowVisible(disabled.GetSafeHwnd()));
    EXPECT_FALSE(platform::IsWindowEnabled(disabled.GetSafeHwnd()));
}

TEST_F(ButtonPressTest, CreationTakesTheRowsBehaviourUnlessKept)
{
    struct Case {
        std::uint32_t style;
        std::uint32_t contentId;
        bool withText;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {kVisible, 2401, false, ButtonBehaviour::Repeat},            // the row's flags
        {kVisible | ButtonStyle::KeepBehaviour, 2401, false, 0x01},  // kept
        {kVisible, 1234, false, 0x01},                               // no row: kept
        {kVisible, 1234, true, 0},                                   // no row, with text: none
        {kVisible | ButtonStyle::KeepBehaviour, 2401, true, ButtonBehaviour::Repeat},
    };
    for (const Case& c : cases) {
        CGdiButton button(c.style);
        // A starting value that differs from both the row's flags and 0, so the three outcomes
        // (kept, taken from the row, cleared) can be told apart.
        button.SetBehaviour(0x01);
        const bool made = c.withText ? button.CreateWithText(m_page, c.contentId, WStringView(u"v"))
                                     : button.CreateAt(m_page, 5, 6, c.contentId);
        ASSERT_TRUE(made);
        EXPECT_EQ(button.Behaviour(), c.expected) << c.contentId << " " << c.withText;
        EXPECT_EQ(button.GetContentId(), c.contentId);
        if (c.withText) {
            EXPECT_EQ(button.GetText(), u"v");
        } else {
            EXPECT_EQ(button.Rect().left, 5);
            EXPECT_EQ(button.Rect().top, 6);
        }
    }
}

TEST_F(ButtonPressTest, TheButtonIsInTheButtonMapExactlyWhileItsWindowExists)
{
    CSystem& system = h.System();
    auto button = std::make_unique<CGdiButton>(kVisible);
    const std::uint32_t serial = button->Serial();
    // The serial exists from construction, but the map entry appears only when the window is
    // created.
    EXPECT_EQ(system.FindButton(serial), nullptr);
    ASSERT_TRUE(button->CreateAt(m_page, 0, 0, 4030));
    EXPECT_EQ(system.FindButton(serial), button.get());
    platform::DestroyWindow(button->GetSafeHwnd());
    EXPECT_EQ(system.FindButton(serial), nullptr);

    // The same object can be given a window again after the first was destroyed, and it returns to
    // the map under its old serial.
    ASSERT_TRUE(button->CreateAt(m_page, 0, 0, 4030));
    EXPECT_EQ(system.FindButton(serial), button.get());
    // Here the object goes while its window still exists; the entry must go with it, or the map
    // would hand out a dangling pointer.
    button.reset();
    EXPECT_EQ(system.FindButton(serial), nullptr);
    // A new button does not take over the serial of the deleted one, so an old serial cannot find
    // the wrong button.
    EXPECT_NE(CGdiButton(kVisible).Serial(), serial);
}

}  // namespace
