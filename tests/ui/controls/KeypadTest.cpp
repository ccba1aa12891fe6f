// The keypad control: keys under the finger, the parent's consent before each change, function
// keys, modifiers, repeat on the virtual clock, double taps and hardware keys.

#include "ui/controls/GdiKeyPadButton.h"

#include "support/ImageFixture.h"
#include "support/PageHarness.h"
#include "ui/theme/CKeypadThemeLook.h"
#include "ui/controls/ControlTestPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using controltest::CRecordingPage;
using controltest::Note;

namespace {

constexpr int kLayout = 2;
constexpr UINT kKeypadId = 1000;

using Key = controltest::TestKey;
using controltest::KeyFile;

// Row 0: "1" (repeats) and "2"; row 1: back space, delete, left, right, home, end, clear;
// row 2: shift (one key), lock, "a" with "A" shifted and "@" third, a key never usable, the
// third modifier, and a key of shift and lock together.
constexpr std::uint32_t kAct = 0x01;
constexpr std::uint32_t kFunction = 0x01 | 0x08;
const std::vector<Key> kKeys = {
    {0, 0, 40, 40, 0, kAct | 0x20, u'1', u'1'},
    {40, 0, 80, 40, 0, kAct, u'2', u'2'},
    {0, 40, 40, 80, 0, kFunction, KeypadFunction::BackSpace, 0},
    {40, 40, 80, 80, 0, kFunction, KeypadFunction::Delete, 0},
    {80, 40, 120, 80, 0, kFunction, KeypadFunction::Left, 0},
    {120, 40, 160, 80, 0, kFunction, KeypadFunction::Right, 0},
    {160, 40, 200, 80, 0, kFunction, KeypadFunction::Home, 0},
    {200, 40, 240, 80, 0, kFunction, KeypadFunction::End, 0},
    {240, 40, 280, 80, 0, kFunction, KeypadFunction::Clear, 0},
    {0, 80, 40, 120, 0x02, 0x08, 0, 0},
    {40, 80, 80, 120, 0x08, 0x08, 0, 0},
    {80, 80, 120, 120, 0, kAct | 0x02 | 0x04, u'a', u'A', u'@'},
    {120, 80, 160, 120, 0, kAct | 0x40, u'x', u'x'},  // never usable
    {160, 80, 200, 120, 0x04, 0x08, 0, 0},            // the third-character modifier
    {200, 80, 240, 120, 0x0A, 0x08, 0, 0},            // shift and lock at once
};

POINT CentreOfKey(int index)
{
    const Key& k = kKeys[std::size_t(index)];
    return POINT{(k.left + k.right) / 2, (k.top + k.bottom) / 2};
}

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.System().Texts().KeypadLayout(kLayout).SetData(KeyFile(kKeys));
        m_page.onNotify = [this](LPARAM lParam) {
            auto* block = reinterpret_cast<KeypadNotify*>(lParam);
            m_asked.push_back(block->action & 0xFF);
            return m_answer ? m_answer(*block) : 0;
        };
        ASSERT_TRUE(m_page.Create(h.MainWindow().Handle(), 100, u"", WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(m_keypad.Create(m_page, 0, 0, 300, 130, kKeypadId));
        h.RunUntilIdle();
    }

    void TapKey(int index)
    {
        const POINT p = CentreOfKey(index);
        h.TapAt(p.x, p.y);
    }
    // The actions asked and the changes reported since the last call, in order.
    std::vector<int> TakeEvents()
    {
        std::vector<int> events;
        std::size_t asked = 0;
        for (const Note& note : m_page.Take()) {
            if (note.message == WM_NOTIFY && asked < m_asked.size()) {
                events.push_back(m_asked[asked++]);
            } else if (note.code == kKeypadChanged) {
                events.push_back(int(kKeypadChanged));
            }
        }
        m_asked.clear();
        return events;
    }

    pagetest::PageHarness h;
    CRecordingPage m_page;
    GdiKeyPadButton m_keypad{kLayout, 0};
    std::vector<int> m_asked;
    std::function<LRESULT(KeypadNotify&)> m_answer;
};

constexpr int kChanged = int(kKeypadChanged);

TEST_F(KeypadTest, TypingAsksTheParentAndReportsEachChange)
{
    TapKey(0);
    TapKey(1);
    EXPECT_EQ(m_keypad.Text(), u"12");
    EXPECT_EQ(m_keypad.Caret(), 2);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{KeypadAction::Insert, KeypadAction::Inserted, kChanged,
                                              KeypadAction::Insert, KeypadAction::Inserted, kChanged}));

    // A refusal changes nothing and reports nothing.
    m_answer = [](KeypadNotify&) -> LRESULT { return 1; };
    TapKey(1);
    EXPECT_EQ(m_keypad.Text(), u"12");
    EXPECT_EQ(TakeEvents(), (std::vector<int>{KeypadAction::Insert}));

    // The parent rewrites the block and refuses: its text and caret are taken.
    m_answer = [](KeypadNotify& block) -> LRESULT {
        block.action |= KeypadAction::TakeAfter;
        block.textAfter = u"-12";
        block.caretAfter = 3;
        return 1;
    };
    TapKey(1);
    EXPECT_EQ(m_keypad.Text(), u"-12");
    EXPECT_EQ(m_keypad.Caret(), 3);
    EXPECT_EQ(TakeEvents(), (std::vector<int>{KeypadAction::Insert, kChanged}));

    m_keypad.RestoreLast();  // the state saved at the last release
    EXPECT_EQ(m_keypad.Text(), u"12");
}

TEST_F(KeypadTest, FunctionKeys)
{
    struct Case {
        int key;
        const char16_t* text;
        int caret;
        int action;  // 0: nothing asked
    };
    const Case cases[] = {
        {2, u"ac", 1, KeypadAction::Delete},  // back space
        {3, u"ab", 2, KeypadAction::Delete},  // delete
        {4, u"abc", 1, KeypadAction::MoveCaret}, {5, u"abc", 3, KeypadAction::MoveCaret},
        {6, u"abc", 0, KeypadAction::MoveCaret}, {7, u"abc", 3, KeypadAction::MoveCaret},
        {8, u"R", 1, KeypadAction::ReplaceText},  // clear: the reset text
    };
    m_keypad.SetResetText(u"R");
    for (const Case& c : cases) {
        m_keypad.SetText(u"abc");
        m_keypad.SetCaret(2);
        TapKey(c.key);
        EXPECT_EQ(m_keypad.Text(), c.text) << c.key;
        EXPECT_EQ(m_keypad.Caret(), c.caret) << c.key;
        EXPECT_EQ(TakeEvents(), (std::vector<int>{c.action, kChanged})) << c.key;
    }
    // Nothing to delete or move: nothing asked.
    m_keypad.SetText(u"");
    TapKey(2);
    TapKey(3);
    TapKey(4);
    TapKey(5);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(KeypadTest, ModifierStatesAfterEachTap)
{
    struct Step {
        int key;
        std::uint32_t state;  // after the tap
    };
    // A modifier equal to the state clears it; another replaces it and lasts past its release
    // when it shares no bit with the previous state. A character key keeps only the lock.
    const Step steps[] = {
        {9, 0x02},  {9, 0x00},  {10, 0x08}, {9, 0x02}, {11, 0x00},  // "A"
        {13, 0x04}, {11, 0x00},                                     // "@"
        {10, 0x08}, {11, 0x08},                                     // "A", the lock stays
        {14, 0x00},                                                 // shares the lock bit
        {14, 0x0A}, {14, 0x00},
    };
    for (const Step& step : steps) {
        TapKey(step.key);
        EXPECT_EQ(m_keypad.ModifierState(), step.state) << step.key;
    }
    EXPECT_EQ(m_keypad.Text(), u"A@A");
}

TEST_F(KeypadTest, ShiftLastsOneKeyAndTheLockStays)
{
    TapKey(9);
    EXPECT_EQ(m_keypad.ModifierState(), 0x02u);
    TapKey(11);
    TapKey(11);
    EXPECT_EQ(m_keypad.Text(), u"Aa");
    EXPECT_EQ(m_keypad.ModifierState(), 0u);

    TapKey(10);
    TapKey(11);
    TapKey(11);
    EXPECT_EQ(m_keypad.Text(), u"AaAA");
    EXPECT_EQ(m_keypad.ModifierState(), 0x08u);
    TapKey(10);
    EXPECT_EQ(m_keypad.ModifierState(), 0u);
}

TEST_F(KeypadTest, ARepeatingKeyActsTenTimesInASecondAndOnceMoreOnRelease)
{
    const POINT one = CentreOfKey(0);
    h.Display().TouchDown(one.x, one.y);
    h.Advance(549);
    EXPECT_EQ(m_keypad.Text(), u"");
    h.Advance(1);
    EXPECT_EQ(m_keypad.Text(), u"1");
    h.Advance(450);
    EXPECT_EQ(m_keypad.Text(), std::u16string(10, u'1'));
    h.Display().TouchUp(one.x, one.y);
    h.RunUntilIdle();
    EXPECT_EQ(m_keypad.Text(), std::u16string(11, u'1'));
    h.Advance(200);
    EXPECT_EQ(m_keypad.Text(), std::u16string(11, u'1'));

    // Without the repeat flag: once, on release.
    m_keypad.SetText(u"");
    const POINT two = CentreOfKey(1);
    h.Display().TouchDown(two.x, two.y);
    h.Advance(1000);
    EXPECT_EQ(m_keypad.Text(), u"");
    h.Display().TouchUp(two.x, two.y);
    h.RunUntilIdle();
    EXPECT_EQ(m_keypad.Text(), u"2");
}

TEST_F(KeypadTest, ADoubleTapActsAsTwoPressesAndHardwareKeysType)
{
    const POINT two = CentreOfKey(1);
    const LPARAM at = MakeLParam(two.x, two.y);
    const HWND keypad = m_keypad.GetSafeHwnd();
    platform::SendMessage(keypad, WM_LBUTTONDOWN, MK_LBUTTON, at);
    platform::SendMessage(keypad, WM_LBUTTONUP, 0, at);
    platform::SendMessage(keypad, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    platform::SendMessage(keypad, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(m_keypad.Text(), u"22");

    platform::SendMessage(keypad, WM_LBUTTONUP, 0, at);  // a release without a press acts not
    EXPECT_EQ(m_keypad.Text(), u"22");

    platform::SendMessage(keypad, WM_KEYDOWN, '7', 0);
    platform::SendMessage(keypad, WM_KEYDOWN, 'Q', 0);
    platform::SendMessage(keypad, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_keypad.Text(), u"227Q");
    EXPECT_EQ(m_keypad.Caret(), 4);
}

}  // namespace

namespace {

TEST_F(KeypadTest, KeysShowTheirPressedAndDisabledImages)
{
    using namespace image_fixture;
    const WString folder = u"\\NandFlash\\Brindlewick\\Images\\";
    auto look = std::make_unique<CKeypadThemeLook>();
    const Pixel colours[] = {kRed, kGreen, kBlue};
    const char16_t* names[] = {u"KeysN.vod", u"KeysP.vod", u"KeysD.vod"};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteVod(h.Root(), folder + names[i], Flat(300, 130, colours[i])));
        look->backgrounds[i].SetFile(folder + names[i]);
    }
    h.System().Texts().KeypadLayout(kLayout).SetLook(std::move(look));
    platform::InvalidateRect(m_keypad.GetSafeHwnd(), nullptr, false);
    h.RunUntilIdle();

    const POINT one = CentreOfKey(0);
    const POINT two = CentreOfKey(1);
    const POINT never = CentreOfKey(12);
    EXPECT_EQ(h.PixelAt(one.x, one.y), kRed);
    EXPECT_EQ(h.PixelAt(never.x, never.y), kBlue);
    h.Display().TouchDown(one.x, one.y);
    h.RunUntilIdle();
    EXPECT_EQ(h.PixelAt(one.x, one.y), kGreen);
    EXPECT_EQ(h.PixelAt(two.x, two.y), kRed);
    h.Display().TouchUp(one.x, one.y);
    h.RunUntilIdle();
    EXPECT_EQ(h.PixelAt(one.x, one.y), kRed);

    // A held modifier shows pressed.
    const POINT shift = CentreOfKey(9);
    h.TapAt(shift.x, shift.y);
    EXPECT_EQ(h.PixelAt(shift.x, shift.y), kGreen);
}

}  // namespace
