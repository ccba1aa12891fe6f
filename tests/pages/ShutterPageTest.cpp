/*
 * Tests one page class that edits either of two profile blocks with the same layout, chosen by the
 * content identifier it is opened with. The tests write raw words into a block, open the page,
 * step through its four sub-pages and compare both the texts shown and the words stored after OK
 * or Cancel. Stored words that match no choice have to survive a visit, and the scanner's length
 * limits can arrive while the page is already open. Lines already waiting are taken out first
 * wherever a test checks what the page itself sends.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/shutter/CPageCfgDlgShutter.h"
#include "ui/controls/CPageKeypadNum01.h"
#include "ui/pages/CPageListbox.h"

#include <climits>

namespace pagetest {
namespace {

using Block = std::array<std::int32_t, CProfileData::kBlockFields>;
using Shutter = CPageCfgDlgShutter;

// Packs the two settings of a patch code into one word. Side 0 shows as top and 1 as rear; the
// functions run from 0 to 5.
constexpr std::int32_t Patch(std::int32_t side, std::int32_t function) { return Shutter::PatchWord(side, function); }

class ShutterPageTest : public ConfigPageTest {
protected:
    Block& Words(CProfileData& data, Shutter::Block block) { return Shutter::BlockOf(data, block); }
    // Discards the length query that opening sends, so that lines read later come from what the
    // test did. A test that wants to see the query has to open the page itself.
    Shutter* OpenShutter(Shutter::Block block = Shutter::Block::Shutter)
    {
        auto* page = Open<Shutter>(block == Shutter::Block::Shutter ? Cid::PageShutter : Cid::PageSortRun);
        (void)h.TakeLines();  // "RSXLEN"
        return page;
    }
    // A block in sort mode with patch 1 to the rear and its function "all top".
    static Block SortBlock()
    {
        // Words not set here are zero, so both short-document modes start switched off. The
        // lengths are in tenths of a millimetre: 30000 is 3 m and 800 is 8 cm.
        Block words{};
        words[ProfileBlock::Mode] = 2;
        words[ProfileBlock::Patch1] = Patch(1, 3);
        words[ProfileBlock::MaxLength] = 30000;
        words[ProfileBlock::MinLength] = 800;
        return words;
    }
};

TEST_F(ShutterPageTest, ShowsTheBlockOfItsFunctionAndWritesItBackUnchanged)
{
    for (const Shutter::Block block : {Shutter::Block::Shutter, Shutter::Block::SortRun}) {
        SCOPED_TRACE(block == Shutter::Block::Shutter ? "shutter" : "sort run");
        const Shutter::Block other = block == Shutter::Block::Shutter ? Shutter::Block::SortRun : Shutter::Block::Shutter;
        Words(Current(), block) = SortBlock();
        const Block untouched = Words(Current(), other);
        // Sends the block just written before the page opens. Otherwise OK would push that change,
        // and the empty list expected below would prove nothing about the page.
        h.System().SendSettings(PushScope::ChangedOnly);
        (void)h.TakeLines();

        Shutter* page = OpenShutter(block);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->EditedBlock(), block);
        EXPECT_EQ(ValueText(1002), u"Sort");
        EXPECT_EQ(ValueText(1004), u"Top");
        // Controls are read on the sub-page that holds them: mode and default side on the first,
        // patch sides on the second, patch functions on the third, short documents on the fourth.
        NextSubPage();
        EXPECT_EQ(ValueText(1008), u"Rear");
        EXPECT_EQ(ValueText(1010), u"Top");
        NextSubPage();
        EXPECT_EQ(ValueText(1020), u"From here to the top");
        EXPECT_EQ(ValueText(1022), u"No function");
        EXPECT_EQ(Ok(), Lines{});
        EXPECT_EQ(Words(Current(), block), SortBlock());
        EXPECT_EQ(Words(Current(), other), untouched);
    }
}

// Values that none of a field's choices has show empty and go back as they were; a tap moves them
// to the first choice.
TEST_F(ShutterPageTest, StoredValuesOutsideTheChoicesStayUnlessTouched)
{
    Block odd = SortBlock();
    // Neither half is a choice: the sides are 0 and 1, and the functions end at 5. Both the side
    // and the function of this code therefore show empty.
    odd[ProfileBlock::Patch2] = Patch(5, 9);
    odd[ProfileBlock::Patch3] = -1;  // both halves 0xFFFF
    odd[ProfileBlock::DoublePaper] = 3;
    odd[ProfileBlock::LengthMode] = 4;
    odd[ProfileBlock::LengthLimitMode] = 2;
    // The low half 1 gives the side shown as rear. The 7 in the upper half shows nowhere and is
    // gone after OK, which stores plain 1.
    odd[ProfileBlock::BT] = 0x00070001;
    Current().m_shutter = odd;
    ASSERT_NE(OpenShutter(), nullptr);
    EXPECT_EQ(ValueText(1006), u"");
    EXPECT_EQ(ValueText(1004), u"Rear") << "any side but 0 in the low half";
    NextSubPage();
    EXPECT_EQ(ValueText(1010), u"");
    EXPECT_EQ(ValueText(1012), u"");
    NextSubPage();
    EXPECT_EQ(ValueText(1022), u"");
    NextSubPage();
    EXPECT_EQ(ValueText(1032), u"");
    EXPECT_EQ(ValueText(1034), u"");
    (void)Ok();
    Block expected = odd;
    expected[ProfileBlock::BT] = 1;  // the sheet word is written whole
    EXPECT_EQ(Current().m_shutter, expected);

    ASSERT_NE(OpenShutter(), nullptr);
    ASSERT_TRUE(h.Tap(1006));
    EXPECT_EQ(ValueText(1006), u"Default");
    NextSubPage();
    // The side goes from 5 to the first choice, 0, while function 9 in the same word has to stay.
    // The two halves are edited separately.
    ASSERT_TRUE(h.Tap(1010));
    EXPECT_EQ(ValueText(1010), u"Top");
    NextSubPage(2);
    ASSERT_TRUE(h.Tap(1032));
    // Without short documents their limit mode is out of reach: a tap leaves its stored value.
    ASSERT_TRUE(h.TapExpectingNothing(1034));
    EXPECT_EQ(ValueText(1032), u"No");
    (void)Ok();
    EXPECT_EQ(Current().m_shutter[ProfileBlock::DoublePaper], 0);
    EXPECT_EQ(Current().m_shutter[ProfileBlock::Patch2], Patch(0, 9)) << "the function half stays";
    EXPECT_EQ(Current().m_shutter[ProfileBlock::LengthMode], 0);
    EXPECT_EQ(Current().m_shutter[ProfileBlock::LengthLimitMode], 2);
}

TEST_F(ShutterPageTest, ModeCyclesAndOnlySortingReachesSidesAndFunctions)
{
    // No choice has the value 7, so the first tap leads to choice 0 and not to a successor of 7.
    // The four taps run 7, 0, 1, 2, 0, which is why OK stores 0.
    Current().m_shutter[ProfileBlock::Mode] = 7;
    ASSERT_NE(OpenShutter(), nullptr);
    EXPECT_EQ(ValueText(1002), u"");
    EXPECT_FALSE(Enabled(1004));
    EXPECT_FALSE(h.IsEnabled(h.FindControl(2005)));
    const struct {
        const char16_t* shown;
        bool sorting;
    } steps[] = {{u"Everything to the top", false}, {u"Everything to the rear", false}, {u"Sort", true},
                 {u"Everything to the top", false}};
    for (const auto& step : steps) {
        ASSERT_TRUE(h.Tap(1002));
        EXPECT_EQ(ValueText(1002), step.shown);
        EXPECT_EQ(Enabled(1004), step.sorting);
        // Control 2005 has to follow the mode after each tap, not just when the page opens.
        EXPECT_EQ(h.IsEnabled(h.FindControl(2005)), step.sorting);
    }
    (void)Ok();
    EXPECT_EQ(Current().m_shutter[ProfileBlock::Mode], 0);
}

TEST_F(ShutterPageTest, ShortLengthFieldsFollowTheShortModes)
{
    const struct {
        std::int32_t mode, lengthMode;
        bool lengthModeOn, maximumOn, minimumOn;
    } rows[] = {
        {0, 0, false, false, false}, {0, 1, false, false, false}, {1, 0, true, true, false},
        {1, 1, true, true, true},    {2, 1, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("short mode " + std::to_string(row.mode) + ", length mode " + std::to_string(row.lengthMode));
        Current().m_shutter = SortBlock();
        // The column names differ from the words they fill: mode goes into LengthMode, and
        // lengthMode goes into LengthLimitMode.
        Current().m_shutter[ProfileBlock::LengthMode] = row.mode;
        Current().m_shutter[ProfileBlock::LengthLimitMode] = row.lengthMode;
        ASSERT_NE(OpenShutter(), nullptr);
        NextSubPage(3);
        EXPECT_EQ(Enabled(1034), row.lengthModeOn);
        // The maximum needs only a short mode other than 0, while the minimum also needs the limit
        // mode. With modes 1 and 0 the maximum is enabled and the minimum is not.
        EXPECT_EQ(Enabled(1036), row.maximumOn);
        EXPECT_EQ(Enabled(1038), row.minimumOn);
        (void)Cancel();
    }
    // The taps refresh: short mode 0 -> 1 enables, length mode 0 -> 1 adds the minimum.
    Current().m_shutter = SortBlock();
    ASSERT_NE(OpenShutter(), nullptr);
    NextSubPage(3);
    ASSERT_TRUE(h.Tap(1032));
    EXPECT_EQ(ValueText(1032), u"Top");
    EXPECT_TRUE(Enabled(1036));
    EXPECT_FALSE(Enabled(1038));
    ASSERT_TRUE(h.Tap(1034));
    EXPECT_TRUE(Enabled(1038));
}

TEST_F(ShutterPageTest, LengthLimitsOfTheScanner)
{
    // The answer is in millimetres, and minimum and maximum are the page's limits in tenths, so
    // 100 to 400 becomes 1000 to 4000. The last two columns are the stored lengths after OK.
    // INT_MAX / 10 is 214748364, and ten times that still fits an int, whereas one more would
    // overflow. Such an answer is dropped, like a reversed or negative one, and 800 to 30000 stays
    // in force.
    const struct {
        const char* name;
        std::optional<CLengthLimits> answer;
        std::int32_t minimum, maximum, longest, shortest;
    } rows[] = {
        {"100 to 400 mm", CLengthLimits{{100, 400}}, 1000, 4000, 4000, 1000},
        {"no answer", std::nullopt, 800, 30000, 30000, 800},
        {"reversed", CLengthLimits{{400, 100}}, 800, 30000, 30000, 800},
        {"negative", CLengthLimits{{-1, 100}}, 800, 30000, 30000, 800},
        {"too large", CLengthLimits{{0, INT_MAX / 10 + 1}}, 800, 30000, 30000, 800},
        {"largest that fits", CLengthLimits{{0, INT_MAX / 10}}, 0, INT_MAX / 10 * 10, 30000, 800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Current().m_shutter = SortBlock();
        Current().m_shutter[ProfileBlock::LengthMode] = 1;
        Current().m_shutter[ProfileBlock::LengthLimitMode] = 1;
        (void)h.TakeLines();
        // Opened without OpenShutter, which would throw away the very query counted below.
        auto* page = dynamic_cast<Shutter*>(
            CPageBase::FindRegistered(h.Ui().Factory().Open(Cid::PageShutter, h.MainWindow().Handle())));
        ASSERT_NE(page, nullptr);
        h.RunUntilIdle();
        const Lines sent = SettingsLines();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "RSXLEN"), 1);
        if (row.answer) {
            // The answer comes only after the page has opened, so the page has to take over new
            // limits while it is showing.
            h.SetAnswer(h.System().Values().lengthLimits, *row.answer);
        }
        EXPECT_EQ(page->MinimumLength(), row.minimum);
        EXPECT_EQ(page->MaximumLength(), row.maximum);
        NextSubPage(3);
        (void)Ok();
        // OK stores the lengths pulled into the limits although no field was touched: with 100 to
        // 400 mm, 30000 becomes 4000 and 800 becomes 1000.
        EXPECT_EQ(Current().m_shutter[ProfileBlock::MaxLength], row.longest);
        EXPECT_EQ(Current().m_shutter[ProfileBlock::MinLength], row.shortest);
    }
}

TEST_F(ShutterPageTest, LengthsShowInCoarseUnitsAndTheKeypadKeepsTheLimits)
{
    Current().m_shutter = SortBlock();
    Current().m_shutter[ProfileBlock::LengthMode] = 1;
    Current().m_shutter[ProfileBlock::LengthLimitMode] = 1;
    ASSERT_NE(OpenShutter(), nullptr);
    h.SetAnswer(h.System().Values().lengthLimits, CLengthLimits{{100, 400}});
    NextSubPage(3);
    // The stored 30000 has been cut to the new maximum of 4000, and 100 tenths of a millimetre
    // make one centimetre, hence 40.
    EXPECT_EQ(ValueText(1036), u"40 cm");
    EXPECT_EQ(ValueText(1038), u"10 cm");
    for (const int id : {1036, 1038}) {
        h.AnswerModalWith(CPageKeypad::kDialogId, [id](CPageBase& page) {
            auto& keypad = dynamic_cast<CPageKeypadNum01&>(page);
            EXPECT_EQ(keypad.InfoText(), u"Allowed:\nfrom 10\nto 40");
            EXPECT_EQ(keypad.InitialText(), id == 1036 ? u"40" : u"10") << "Clear gives the limit of its side";
            keypad.SetValueText(id == 1036 ? u"25" : u"15");
            keypad.EndModal(kModalOk);
        });
        ASSERT_TRUE(h.Tap(id));
        EXPECT_EQ(h.ModalRuns().back().title,
                  id == 1036 ? u"Longest sheet that counts as short" : u"Shortest sheet that counts as short");
    }
    EXPECT_EQ(ValueText(1036), u"25 cm");
    EXPECT_EQ(ValueText(1038), u"15 cm");
    (void)Ok();
    // The keypad works in centimetres and the profile in tenths of a millimetre: 25 becomes 2500
    // and 15 becomes 1500.
    EXPECT_EQ(Current().m_shutter[ProfileBlock::MaxLength], 2500);
    EXPECT_EQ(Current().m_shutter[ProfileBlock::MinLength], 1500);
}

TEST_F(ShutterPageTest, FunctionListAndPushOnOkCancelLeavesTheBlock)
{
    Current().m_shutter = SortBlock();
    h.System().SendSettings(PushScope::ChangedOnly);
    (void)h.TakeLines();
    ASSERT_NE(OpenShutter(), nullptr);
    NextSubPage(2);
    std::vector<std::int32_t> values;
    // Starts with a number that is no list position, so an answer that never ran cannot pass for a
    // result.
    int selected = -2;
    h.AnswerModalWith(kFieldListDialogId, [&values, &selected](CPageBase& page) {
        auto& list = dynamic_cast<CPageListbox&>(page).List();
        for (int i = 0; i < list.Count(); ++i) {
            values.push_back(list.EntryAt(i)->Value());
        }
        // Taken before the selection moves to 5. It must be 3, the function SortBlock gives patch
        // code 1.
        selected = list.GetSelectedIndex();
        list.SetSelection(5);
        page.EndModal(kModalOk);
    });
    ASSERT_TRUE(h.Tap(1020));
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(h.ModalRuns().back().title, u"Function of patch code 1");
    EXPECT_EQ(ValueText(1020), u"Stop the scanner");
    NextSubPage(2);  // back to the first
    ASSERT_TRUE(h.Tap(1002));
    // Both a function and the mode were changed by now, and Cancel has to drop the two together,
    // without sending a line.
    EXPECT_EQ(Cancel(), Lines{});
    EXPECT_EQ(Current().m_shutter, SortBlock());

    ASSERT_NE(OpenShutter(), nullptr);
    NextSubPage(2);
    h.AnswerModalWith(kFieldListDialogId, [](CPageBase& page) {
        dynamic_cast<CPageListbox&>(page).List().SetSelection(5);
        page.EndModal(kModalOk);
    });
    ASSERT_TRUE(h.Tap(1020));
    const Lines lines = Ok();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("WSHUTTER:")) << lines[0];
    // Only the function half went from 3 to 5; side 1 stays in the word.
    EXPECT_EQ(Current().m_shutter[ProfileBlock::Patch1], Patch(1, 5));
}

// The page writes the profile that was current when it opened, found again at OK.
TEST_F(ShutterPageTest, OkWritesTheProfileOfOpeningOrNothingWhenItIsGone)
{
    CProfileList& profiles = h.System().Profiles();
    h.System().SelectProfile(3);
    (void)h.TakeLines();
    ASSERT_NE(OpenShutter(), nullptr);
    ASSERT_TRUE(h.Tap(1002));  // mode 0 -> 1
    h.System().SelectProfile(5);  // as the scanner's "WPROF" does
    (void)h.TakeLines();
    (void)Ok();
    EXPECT_EQ(profiles.GetProfile(3)->Current().m_shutter[ProfileBlock::Mode], 1);
    EXPECT_EQ(profiles.GetProfile(5)->Current().m_shutter[ProfileBlock::Mode], 0);
    // Profile 3 was edited while profile 5 was current, so its change is still unsent. Selecting
    // it again and sending only changes has to bring the block out.
    h.System().SelectProfile(3);
    h.System().SendSettings(PushScope::ChangedOnly);  // as the main window does on 504
    const Lines lines = SettingsLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("WSHUTTER:"); }),
              lines.end())
        << "the edited profile goes out when it is selected again";

    // A user's own profile, whose pair goes while the page is open: nothing is written.
    ASSERT_TRUE(profiles.AddUserProfiles(u"Anna"));
    ASSERT_TRUE(profiles.Select(9, u"Anna"));
    ASSERT_NE(OpenShutter(), nullptr);
    ASSERT_TRUE(h.Tap(1002));
    // Another profile is made current before Anna's are removed. The three users added afterwards
    // refill and move the array, so a pointer or position kept from opening would now meet a
    // different profile.
    ASSERT_TRUE(profiles.Select(3, u""));
    ASSERT_TRUE(profiles.RemoveUserProfiles(u"Anna"));
    for (const char16_t* user : {u"Bert", u"Carl", u"Dora"}) {
        (void)profiles.AddUserProfiles(user);  // the array grows and moves
    }
    (void)Ok();
    for (std::int32_t i = 0; i < profiles.Count(); ++i) {
        const CProfile& profile = profiles.At(i);
        // Number and owner together identify a profile, so the number alone would not do. The 1 in
        // the unowned profile 3 comes from the first half of this test; a 1 anywhere else means
        // the last OK wrote into a wrong profile.
        const bool edited = profile.GetNumber() == 3 && profile.GetOwnerName().empty();
        EXPECT_EQ(profile.Current().m_shutter[ProfileBlock::Mode], edited ? 1 : 0) << "element " << i;
    }
}

}  // namespace
}  // namespace pagetest
