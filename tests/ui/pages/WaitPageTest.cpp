/*
 * Checks the wait page that covers the screen during long work: its show delay, the count of
 * nested shows, its icon animation and the frozen picture behind it. The tests move the harness
 * clock with Advance() and judge the result by window state and by pixels of the fixture theme.
 */
#include "support/PageHarness.h"

#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/pages/CPageWait.h"

namespace pagetest {
namespace {

class WaitPageTest : public ::testing::Test {
protected:
    CPageWait* Page() { return dynamic_cast<CPageWait*>(CPageBase::FromWindow(h.Ui().WaitPage())); }
    // Samples a point 5 pixels inside the icon, whose colour tells which frame is drawn.
    platform::Pixel Icon() { return h.PixelAt(fixture::kWaitIcon.x + 5, fixture::kWaitIcon.y + 5); }

    PageHarness h;
};

TEST_F(WaitPageTest, AWaitShorterThanTheDelayShowsNothing)
{
    h.Ui().ShowWaitPage(200);
    const HWND page = h.Ui().WaitPage();
    ASSERT_NE(page, 0u);
    h.Advance(150);
    EXPECT_FALSE(h.IsVisible(page));
    h.Ui().HideWaitPage();
    EXPECT_FALSE(platform::IsWindow(page));
    // 150 + 100 ms pass the 200 ms delay, so a timer left over from the hidden page would show
    // here.
    h.Advance(100);
    EXPECT_NE(h.PixelAt(5, 5), fixture::kWaitCorner);

    // Past the delay it shows.
    h.Ui().ShowWaitPage(200);
    h.Advance(200);
    EXPECT_TRUE(h.IsVisible(h.Ui().WaitPage()));
    EXPECT_EQ(h.PixelAt(5, 5), fixture::kWaitCorner);
}

TEST_F(WaitPageTest, ShowsNestAndTheLastHideCloses)
{
    for (int i = 0; i < 3; ++i) {
        h.Ui().ShowWaitPage(0);
    }
    const HWND page = h.Ui().WaitPage();
    h.Ui().HideWaitPage();
    h.Ui().HideWaitPage();
    EXPECT_TRUE(platform::IsWindow(page));
    // Three shows share one page; two hides leave a count of 1 and the page open.
    EXPECT_EQ(h.Ui().WaitNesting(), 1);
    h.Ui().HideWaitPage();
    EXPECT_FALSE(platform::IsWindow(page));
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
    h.Ui().HideWaitPage();  // none open: only the count
    EXPECT_EQ(h.Ui().WaitNesting(), 0);
}

TEST_F(WaitPageTest, TheIconStepsThroughTwelveFrames)
{
    h.Ui().ShowWaitPage(0);
    h.RunUntilIdle();
    std::vector<int> frames{Page()->Frame()};
    EXPECT_EQ(Icon(), fixture::WaitFrameColour(0));
    // Thirteen steps pass the wrap: step 12 is back at frame 0 and step 13 at frame 1.
    for (int step = 1; step <= 13; ++step) {
        h.Advance(120);
        frames.push_back(Page()->Frame());
        EXPECT_EQ(Icon(), fixture::WaitFrameColour(Page()->Frame())) << step;
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
    EXPECT_EQ(Page()->Level(), kPageLevelWait);
}

TEST_F(WaitPageTest, TheFrozenScreenHoldsAPaintThatWasPending)
{
    auto* dialog = new CPageCfgDlgBase(0, 2512, 0, u"Below");
    ASSERT_TRUE(dialog->CreateModeless(h.MainWindow().Handle(), true));
    // No run in between: the dialog's first paint is still pending.
    h.Ui().ShowWaitPage(0);
    h.RunUntilIdle();
    // The dialog's colour can appear here only if its pending paint was done before the screen was
    // frozen.
    EXPECT_EQ(h.PixelAt(320, 240), fixture::kDialog);
    EXPECT_EQ(h.PixelAt(5, 5), fixture::kWaitCorner);
}

}  // namespace
}  // namespace pagetest
