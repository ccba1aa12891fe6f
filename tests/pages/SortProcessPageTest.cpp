#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/shutter/CPageCfgDlgSortProcess.h"

namespace pagetest {
namespace {

using Sort = CPageCfgDlgSortProcess;

class SortProcessPageTest : public ConfigPageTest {
protected:
    // What the main window does on a reported sort start: asks the factory for the page.
    Sort* OnSortStart()
    {
        const HWND window = h.Ui().Factory().Open(Sort::kDialogId, h.MainWindow().Handle());
        h.RunUntilIdle();
        return window != 0 ? dynamic_cast<Sort*>(CPageBase::FindRegistered(window)) : nullptr;
    }
    void Report(std::int32_t state, std::int32_t top, std::int32_t rear)
    {
        h.SetAnswer(h.System().Values().sortCounts, CSortCounts{{state, top, rear}});
    }
    int SortPages() const
    {
        int count = 0;
        for (const StackEntry& entry : h.PageStack()) {
            count += entry.id == Sort::kDialogId ? 1 : 0;
        }
        return count;
    }
    bool OkShown() { return h.IsVisible(h.FindControl(2004)); }
    bool CancelShown() { return h.IsVisible(h.FindControl(2003)); }
};

TEST_F(SortProcessPageTest, CountsFollowTheReportsAndTheEndSwapsCancelForOk)
{
    struct Step {
        std::int32_t state, top, rear;
        const char16_t* topText;
        const char16_t* rearText;
        bool ended;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } runs[] = {
        {"runs, then ends with final counts",
         {{3, 120, 7, u"Sheets to the top\t120", u"Sheets to the rear\t7", false},
          {0, 130, 9, u"Sheets to the top\t130", u"Sheets to the rear\t9", true}}},
        {"10 still counts, above 10 ends without counts",
         {{2, 5, 6, u"Sheets to the top\t5", u"Sheets to the rear\t6", false},
          {10, 8, 9, u"Sheets to the top\t8", u"Sheets to the rear\t9", false},
          {11, 99, 99, u"Sheets to the top\t8", u"Sheets to the rear\t9", true}}},
        {"a negative state only counts", {{-1, 4, 2, u"Sheets to the top\t4", u"Sheets to the rear\t2", false}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        Sort* page = OnSortStart();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->TopText(), u"Sheets to the top\t0");
        EXPECT_EQ(page->RearText(), u"Sheets to the rear\t0");
        EXPECT_FALSE(OkShown());
        EXPECT_TRUE(CancelShown());
        for (const Step& step : run.steps) {
            Report(step.state, step.top, step.rear);
            EXPECT_EQ(page->TopText(), step.topText);
            EXPECT_EQ(page->RearText(), step.rearText);
            EXPECT_EQ(OkShown(), step.ended);
            EXPECT_EQ(CancelShown(), !step.ended);
        }
        const bool ended = run.steps.back().ended;
        ASSERT_TRUE(h.Tap(ended ? 2004 : 2003));
        h.RunUntilIdle();
        EXPECT_EQ(SortPages(), 0);
        EXPECT_EQ(SettingsLines(), ended ? Lines{} : Lines{"SORT"});
        h.Advance(2000);  // past the stop's answer
    }
}

TEST_F(SortProcessPageTest, CancelStaysOpenWhenTheStopCannotBeSent)
{
    ASSERT_NE(OnSortStart(), nullptr);
    h.Sender().SetRefusing(true);
    ASSERT_TRUE(h.Tap(2003));
    h.RunUntilIdle();
    EXPECT_EQ(SortPages(), 1);
    h.Sender().SetRefusing(false);
    ASSERT_TRUE(h.Tap(2003));
    h.RunUntilIdle();
    EXPECT_EQ(SortPages(), 0);
    EXPECT_EQ(SettingsLines(), Lines{"SORT"});
}

// One page at most, and the answer to the stop opens none; later starts open one again.
TEST_F(SortProcessPageTest, OnePageAndNoPageForTheAnswerToTheStop)
{
    ASSERT_NE(OnSortStart(), nullptr);
    EXPECT_EQ(OnSortStart(), nullptr) << "a second start while the page is open";
    EXPECT_EQ(SortPages(), 1);

    // A tap moves the clock past the buttons' debounce after its release, when Cancel sent the stop.
    const std::uint32_t settled = std::uint32_t(h.System().SystemData().Record().debounceTime) + 1;
    const struct {
        std::uint32_t after;  // ms from the stop to the reported start
        bool opens;
    } rows[] = {{settled, false}, {1500, false}, {1501, true}, {60000, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("start " + std::to_string(row.after) + " ms after the stop");
        ASSERT_EQ(SortPages(), 1);
        ASSERT_TRUE(h.Tap(2003));
        h.RunUntilIdle();
        ASSERT_EQ(SortPages(), 0);
        ASSERT_GE(row.after, settled);
        h.Advance(row.after - settled);
        Sort* page = OnSortStart();
        EXPECT_EQ(page != nullptr, row.opens);
        if (page == nullptr) {
            ASSERT_NE(OnSortStart(), nullptr) << "the next start after the stop's answer opens a page";
        }
    }
}

// The push when the page goes sends what changed meanwhile, also while another dialog stays open
// (so the count of open dialogs does not push).
TEST_F(SortProcessPageTest, ClosingPushesChangedSettings)
{
    const HWND other = h.Ui().Factory().Open(Cid::PageShutter, h.MainWindow().Handle());
    ASSERT_NE(other, HWND(0));
    h.RunUntilIdle();
    ASSERT_NE(OnSortStart(), nullptr);
    (void)h.TakeLines();
    Current().m_preFeed = 0;
    Report(0, 1, 1);
    ASSERT_TRUE(h.Tap(2004));
    h.RunUntilIdle();
    const Lines lines = SettingsLines();
    EXPECT_EQ(SortPages(), 0);
    EXPECT_EQ(lines, Lines{"WPFEED:0"});
}

// The tab sets the count off at the right edge of the text area; the label starts at its left.
TEST_F(SortProcessPageTest, LabelAtTheLeftEdgeCountAtTheRightEdge)
{
    Sort* page = OnSortStart();
    ASSERT_NE(page, nullptr);
    Report(3, 120, 7);
    for (CGdiButton* button : {&page->TopButton(), &page->RearButton()}) {
        RECT r{};
        ASSERT_TRUE(platform::GetWindowRect(button->GetSafeHwnd(), r));
        const platform::Pixel background = h.PixelAt(r.left + 1, r.top + 1);
        int first = -1, last = -1;
        for (int x = r.left; x < r.right; ++x) {
            for (int y = r.top; y < r.bottom; ++y) {
                if (h.PixelAt(x, y) != background) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        // The text area is the button less its 4-pixel border on either side.
        EXPECT_GE(first, r.left + 4);
        EXPECT_LE(first, r.left + 6) << "the label starts at the left";
        EXPECT_LE(last, r.right - 5);
        EXPECT_GE(last, r.right - 7) << "the count ends at the right";
    }
    EXPECT_FALSE(h.Screenshot("sort-process").empty());
}

}  // namespace
}  // namespace pagetest
