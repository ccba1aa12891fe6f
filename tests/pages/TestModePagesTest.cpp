/*
 * Drives the two test mode pages from opening to closing and checks the lines sent to the scanner,
 * then checks which account gets the service pages. A test mode page opens hidden and asks for the
 * names of its tests; an entry with an empty name ends the listing and brings the page into view.
 * A test therefore has to open the page, deliver the names and their end, and only then choose or
 * tap. The access test stands apart from the fixture and builds a harness of its own for each
 * account.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/service/CPageCfgDlgTestModeComponent.h"
#include "core/users/CUserAccount.h"
#include "pages/service/CPageCfgDlgTestModeScan.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

#include <limits>

namespace pagetest {
namespace {

class TestModePagesTest : public ConfigPageTest {
protected:
    template <class Page>
    Page* OpenHidden(std::uint32_t id, Lines& sent)
    {
        // Asks the factory directly, not through the command dispatcher. The lines sent on opening
        // are handed out in `sent`, so that later checks start from an empty record. A wrong page
        // type gives null, which callers have to assert.
        window = h.Ui().Factory().Open(id, h.MainWindow().Handle());
        h.RunUntilIdle();
        sent = SettingsLines();
        auto* page = dynamic_cast<Page*>(CPageBase::FindRegistered(window));
        EXPECT_NE(page, nullptr);
        return page;
    }
    void Names(CSharedQueue<CTestText>& queue, std::initializer_list<CTestText> names)
    {
        // All names are queued before the page gets to run, so it may find several entries at
        // once.
        for (const CTestText& name : names) {
            queue.Append(name);
        }
        h.RunUntilIdle();
    }
    void Info(std::int32_t number, const char16_t* text)
    {
        h.System().Values().componentTestInfo.Append(CTestInfoText{number, text});
        h.RunUntilIdle();
    }
    // The next list page of the mode field: the entries' keys are kept, `pick` chosen and OK.
    void Choose(std::int32_t pick)
    {
        // Has to be in place before the tap, because the list runs as a modal page and this lambda
        // is what ends it.
        h.AnswerModalWith(kFieldListDialogId, [this, pick](CPageBase& shown) {
            auto& list = dynamic_cast<CPageListbox&>(shown).List();
            listed.clear();
            for (int i = 0; i < list.Count(); ++i) {
                listed.push_back(list.EntryAt(i)->Value());
            }
            (void)list.SelectValue(pick);
            shown.EndModal(kModalOk);
        });
        ASSERT_TRUE(h.Tap(1002));
    }
    bool Shown() { return h.IsVisible(window); }
    AnswerValues& Values() { return h.System().Values(); }

    // Set by OpenHidden; Shown() asks about this window, so a page must have been opened first.
    HWND window = 0;
    std::vector<std::int32_t> listed;
};

// The keys have a gap, so a key cannot be mistaken for a position: Lamps is third in the list but
// has key 5.
const std::initializer_list<CTestText> kComponentTests{{0, u"Transport motor"}, {1, u"Feeder motor"}, {5, u"Lamps"}};

TEST_F(TestModePagesTest, ComponentPageShowsAfterTheListingWithItsTests)
{
    Lines sent;
    auto* page = OpenHidden<CPageCfgDlgTestModeComponent>(Cid::PageTestComponent, sent);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sent, Lines{"TMCTEXT:0"});
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(Values().componentTestInfo.HasSubscriber()) << "the scanner may send lines now";
    Names(Values().componentTestNames, kComponentTests);
    EXPECT_FALSE(Shown());
    // The wait that began on opening is still on, since three names have come but not the end.
    EXPECT_EQ(h.Ui().WaitNesting(), 1);
    // The end entry is not a test itself: the field still counts 3 and its key 3 is missing from
    // the list.
    Names(Values().componentTestNames, {{3, u""}});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
    EXPECT_EQ(page->ModeField().Count(), 3);
    EXPECT_EQ(page->ModeField().GetValueText(), u"Transport motor");
    Choose(5);
    EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 1, 5}));
    EXPECT_EQ(h.ModalRuns().back().title, u"Choose a component test");
    EXPECT_EQ(page->ModeField().GetValueText(), u"Lamps");
}

TEST_F(TestModePagesTest, StartStopAndTheClosingButtons)
{
    struct Case {
        const char* what;
        int tap;
        Lines sent;
        bool closes;
    };
    // Start sends the key of the chosen test, here 5. Stop and Cancel both send 0, while OK closes
    // the page without sending anything.
    for (const Case& c : {Case{"start", 1004, {"WTMC:5"}, false}, Case{"stop", 1006, {"WTMC:0"}, false},
                          Case{"ok", 2004, {}, true}, Case{"cancel", 2003, {"WTMC:0"}, true}}) {
        SCOPED_TRACE(c.what);
        Lines sent;
        auto* page = OpenHidden<CPageCfgDlgTestModeComponent>(Cid::PageTestComponent, sent);
        ASSERT_NE(page, nullptr);
        Names(Values().componentTestNames, kComponentTests);
        Names(Values().componentTestNames, {{3, u""}});
        Choose(5);
        ASSERT_TRUE(h.Tap(c.tap));
        h.RunUntilIdle();
        EXPECT_EQ(SettingsLines(), c.sent);
        EXPECT_EQ(h.FindPage(CPageCfgDlgTestModeComponent::kDialogId) == nullptr, c.closes);
        // Start and Stop leave the page open, so OK closes it here and the next case begins
        // without one.
        if (!c.closes) {
            ASSERT_TRUE(h.Tap(2004));
            h.RunUntilIdle();
        }
        // However the page was closed, it must have given up its subscription to the information
        // lines.
        EXPECT_FALSE(Values().componentTestInfo.HasSubscriber());
        (void)SettingsLines();
    }
}

// The ink rows of the information label, as bands of consecutive rows that differ from `blank`.
std::vector<std::pair<int, int>> InkBands(PageHarness& h, const RECT& r, const std::vector<platform::Pixel>& blank)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = r.top; y < r.bottom; ++y) {
        bool ink = false;
        for (int x = r.left; x < r.right && !ink; ++x) {
            // `blank` holds the label's pixels row by row from its top left corner. With a width
            // of 100, the third pixel of the second row is at 1 * 100 + 2 = 102.
            ink = h.PixelAt(x, y) != blank[std::size_t((y - r.top) * (r.right - r.left) + (x - r.left))];
        }
        // A band ends one past its last row, so a row that equals this end continues it. Ink in
        // rows 10, 11 and 14 gives the bands 10 to 12 and 14 to 15.
        if (ink && !bands.empty() && bands.back().second == y) {
            bands.back().second = y + 1;
        } else if (ink) {
            bands.emplace_back(y, y + 1);
        }
    }
    return bands;
}

TEST_F(TestModePagesTest, InformationLinesAreShownLineByLine)
{
    Lines sent;
    auto* page = OpenHidden<CPageCfgDlgTestModeComponent>(Cid::PageTestComponent, sent);
    ASSERT_NE(page, nullptr);
    Names(Values().componentTestNames, kComponentTests);
    Names(Values().componentTestNames, {{3, u""}});
    // Eight empty lines joined by seven line feeds.
    EXPECT_EQ(page->InfoText(), u"\n\n\n\n\n\n\n");
    const RECT r = page->InfoLabel().Rect();
    // Taken before the first information line arrives, and in the row order that InkBands expects.
    std::vector<platform::Pixel> blank;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            blank.push_back(h.PixelAt(x, y));
        }
    }

    Info(0, u"l0");
    Info(2, u"l2");
    EXPECT_EQ(page->InfoLabel().GetText(), u"l0\n\nl2\n\n\n\n\n");
    const auto twoLines = InkBands(h, r, blank);
    Info(1, u"l1");
    const auto threeLines = InkBands(h, r, blank);
    ASSERT_EQ(twoLines.size(), 2u) << "line feeds are line breaks, not blanks";
    ASSERT_EQ(threeLines.size(), 3u);
    EXPECT_EQ(twoLines[0], threeLines[0]);
    EXPECT_EQ(twoLines[1], threeLines[2]) << "line 2 keeps its place below the empty line 1";

    // Numbers outside 0 to 63 are dropped; 63 grows the lines to 64.
    for (const std::int32_t number : {-1, 64, std::numeric_limits<std::int32_t>::max()}) {
        Info(number, u"bad");
    }
    // The three numbers outside the range have neither grown the lines nor changed their count of
    // 8.
    EXPECT_EQ(page->Lines().size(), 8u);
    Info(63, u"last");
    EXPECT_EQ(page->Lines().size(), 64u);
    EXPECT_EQ(page->Lines()[63], u"last");

    // Another test empties the lines.
    Choose(1);
    // The lines are emptied but not cut back: 64 empty lines are joined by 63 line feeds.
    EXPECT_EQ(page->InfoLabel().GetText(), WString(63, u'\n'));
}

TEST_F(TestModePagesTest, ScanPageWritesTheChoiceOrTheModeItHad)
{
    struct Case {
        const char* what;
        bool answered;
        std::int32_t pick;
        int tap;
        Lines sent;
    };
    // The scanner reports mode 2 and the user picks 3, so Cancel writes 2 back and OK writes 3. In
    // the last case no answer comes, and Cancel writes 0 although the earlier cases had reported
    // 2.
    for (const Case& c : {Case{"cancel", true, 3, 2003, {"WTMS:2"}}, Case{"ok", true, 3, 2004, {"WTMS:3"}},
                          Case{"cancel without an answer", false, 3, 2003, {"WTMS:0"}}}) {
        SCOPED_TRACE(c.what);
        Lines sent;
        auto* page = OpenHidden<CPageCfgDlgTestModeScan>(Cid::PageTestScan, sent);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(sent, (Lines{"RTMS", "TMSTEXT:0"}));
        EXPECT_FALSE(Shown());
        if (c.answered) {
            // The answer comes before the end of the listing, so the mode is known by the time the
            // page appears.
            h.SetAnswer(Values().scanTestState, 2);
        }
        Names(Values().scanTestNames, {{0, u"Off"}, {2, u"Black reference"}, {3, u"White reference"}, {4, u""}});
        EXPECT_TRUE(Shown());
        EXPECT_EQ(page->ModeField().GetValue(), c.answered ? 2 : 0);
        Choose(c.pick);
        EXPECT_EQ(h.ModalRuns().back().title, u"Choose a scan test mode");
        ASSERT_TRUE(h.Tap(c.tap));
        h.RunUntilIdle();
        EXPECT_EQ(SettingsLines(), c.sent);
        EXPECT_EQ(h.FindPage(CPageCfgDlgTestModeScan::kDialogId), nullptr);
        EXPECT_EQ(h.Ui().WaitNesting(), 0);
    }
}

}  // namespace
}  // namespace pagetest

namespace pagetest {
namespace {

// The service pages open through the dispatcher for the service account only.
TEST(ServicePageAccess, OnlyTheServiceAccountOpensThem)
{
    struct Page {
        std::uint32_t id;
        int dialogId;
    };
    // Each command is paired with the dialog number under which its page can be found afterwards.
    constexpr Page kPages[] = {{Cid::PageHardwareConfig, 2552},
                               {Cid::PageSensors, 2539},
                               {Cid::PageTestComponent, 2541},
                               {Cid::PageTestScan, 2540}};
    for (const bool service : {false, true}) {
        SCOPED_TRACE(service ? "service" : "administrator");
        // A new harness for each account, so that no logon or open page carries over.
        PageHarness h;
        ASSERT_TRUE(h.UseShippedData(9));
        if (service) {
            ASSERT_EQ(h.System().LogOnService(), 1);
        } else {
            ASSERT_TRUE(h.System().Users().AddUser(u"Admin", u"", USER_TYPE_ADMINISTRATOR));
            ASSERT_EQ(h.System().LogOn(u"Admin", u"", u""), 1);
        }
        for (const Page& page : kPages) {
            SCOPED_TRACE(page.id);
            // Goes through the dispatcher as a click would, because the account is checked there.
            h.System().OnCommand(page.id, &h.MainWindow(), CommandNotify::Click);
            h.RunUntilIdle();
            CPageBase* opened = h.FindPage(page.dialogId);
            EXPECT_EQ(opened != nullptr, service);
            if (opened != nullptr) {
                (void)platform::DestroyWindow(opened->GetSafeHwnd());
                h.RunUntilIdle();
            }
            // The test mode pages start a wait when they open. It must be over once the page is
            // destroyed, though no names ever came, and a refused page must not leave one behind.
            EXPECT_EQ(h.Ui().WaitNesting(), 0);
        }
    }
}

}  // namespace
}  // namespace pagetest
