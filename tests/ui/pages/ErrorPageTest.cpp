/*
 * Shows error pages through the page harness and checks what the operator would see. Most tests
 * empty the current profile's layout list, add layouts of their own and pass the interface two
 * error numbers and an info text; the first one takes the profile's layouts as they are.
 * CPageError::ChooseLayout picks from that same shared list, so the list must be ready before an
 * error is shown. The page is then judged by its window, controls, pixels and the lines it sends.
 */
#include "support/PageHarness.h"

#include "core/profiles/CProfile.h"
#include "support/ImageFixture.h"
#include "ui/pages/CPageError.h"

namespace pagetest {
namespace {

class ErrorPageTest : public ::testing::Test {
protected:
    CGrowArray<CErrorLayout>& Layouts() { return h.System().CurrentProfile()->Current().m_errorLayouts; }
    // A layout for `codes` (none: any code) with `sets` cell sets and the given title.
    CErrorLayout& AddLayout(std::initializer_list<std::uint32_t> codes, int sets, WStringView title)
    {
        // The entry is filled in place in the profile's array. The returned reference points into
        // that array, so callers finish changing a layout before they add or remove another.
        CErrorLayout& layout = *Layouts().Append();
        for (const std::uint32_t code : codes) {
            *layout.m_codes.Append() = code;
        }
        // Set i holds the single cell 4003 + i, so two sets hold 4003 and 4004 and the cell's
        // number tells which set is on show.
        for (int i = 0; i < sets; ++i) {
            *layout.m_pages.Append() = CContentCells{std::uint32_t(4003 + i)};
        }
        layout.m_title = WString(title);
        return layout;
    }
    // Gives null when the window's page is of another class; tests that use the result unchecked
    // need an open error page.
    CPageError* Shown() { return dynamic_cast<CPageError*>(CPageBase::FromWindow(h.Ui().ErrorPage())); }

    PageHarness h;
};

TEST_F(ErrorPageTest, ACornersRepaintKeepsTheButtonsRepaints)
{
    h.Ui().ShowErrorPage(12, 3, u"");
    h.RunUntilIdle();
    ASSERT_NE(h.Ui().ErrorPage(), 0u);
    // Painting only the 8 by 8 corner must leave the other windows' pending repaints in place, so
    // the list of losers has to be empty.
    EXPECT_EQ(h.RepaintsLostToAPartialPaint(h.Ui().ErrorPage(), RECT{0, 0, 8, 8}), std::vector<HWND>{});
    h.Ui().CloseErrorPage();
}

TEST_F(ErrorPageTest, TheSameErrorKeepsThePageAndItsCellSet)
{
    Layouts().RemoveAll();
    (void)AddLayout({12}, 2, u"Jam");
    h.Ui().ShowErrorPage(12, 3, u"");
    h.RunUntilIdle();
    const HWND page = h.Ui().ErrorPage();
    ASSERT_NE(page, 0u);
    // Button 2005 steps from cell set 0 to set 1, whose cell is 4003 + 1 = 4004.
    ASSERT_TRUE(h.Tap(2005));
    EXPECT_EQ(Shown()->CurrentCellSet(), 1);
    // A rebuilt page would start at set 0 again, so the same window with set 1 still showing
    // proves that nothing was rebuilt.
    h.Ui().ShowErrorPage(12, 3, u"");
    EXPECT_EQ(h.Ui().ErrorPage(), page);
    EXPECT_EQ(Shown()->CurrentCellSet(), 1);
    EXPECT_EQ(Shown()->Cells().Content()[0], 4004u);

    // One changed number, here the second, is enough to replace the page.
    h.Ui().ShowErrorPage(12, 4, u"");
    EXPECT_NE(h.Ui().ErrorPage(), page);
    EXPECT_FALSE(platform::IsWindow(page));
    EXPECT_EQ(Shown()->CurrentCellSet(), 0);
    h.Ui().CloseErrorPage();
    EXPECT_EQ(h.Ui().ErrorPage(), 0u);
}

// The title is the layout's title as typed with the code, also when it reads like a text key.
TEST_F(ErrorPageTest, TheTitleShowsTheLayoutsTitleAsTyped)
{
    Layouts().RemoveAll();
    (void)AddLayout({12}, 1, u"@Label");
    h.Ui().ShowErrorPage(12, 3, u"");
    h.RunUntilIdle();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetCaptionText(), u"@Label: 12.3");
    h.Ui().CloseErrorPage();
}

TEST_F(ErrorPageTest, ALaterExactLayoutWinsAndAnyCodeOnlyWhenNothingMatched)
{
    Layouts().RemoveAll();
    (void)AddLayout({}, 1, u"any first");
    (void)AddLayout({5, 6}, 1, u"five");
    (void)AddLayout({5}, 1, u"five again");
    (void)AddLayout({}, 1, u"any later");
    // Code 5 is in two layouts and the later one wins; 6 is only in "five"; 7 is in none, so the
    // layouts without codes come into play, and of these the first wins.
    const struct {
        std::uint32_t code;
        const char16_t* title;
    } rows[] = {{5, u"five again"}, {6, u"five"}, {7, u"any first"}};
    for (const auto& row : rows) {
        const std::optional<CErrorLayout> chosen = CPageError::ChooseLayout(row.code);
        ASSERT_TRUE(chosen.has_value()) << row.code;
        EXPECT_EQ(chosen->m_title, row.title) << row.code;
    }
    // With no any-code layout left there is nothing to fall back on, and code 7 gets an empty
    // result.
    Layouts().RemoveAll();
    (void)AddLayout({5}, 1, u"five");
    EXPECT_FALSE(CPageError::ChooseLayout(7).has_value());
}

TEST_F(ErrorPageTest, OneCellSetHidesTheSwitchAndNoLayoutShowsNoButtons)
{
    Layouts().RemoveAll();
    CErrorLayout& layout = AddLayout({20}, 1, u"One set");
    // Both buttons are asked for, but with a single set 2005 would have nothing to switch to and
    // is left out.
    layout.m_menuButtons = {2005, 2004};
    h.Ui().ShowErrorPage(20, 0, u"");
    h.RunUntilIdle();
    EXPECT_EQ(h.FindControl(2005), 0u);
    EXPECT_NE(h.FindControl(2004), 0u);
    EXPECT_NE(h.FindControl(4003), 0u);  // the cell
    EXPECT_EQ(h.PixelAt(320, 470), fixture::kErrorPage);

    // Code 21 has no layout. The page still opens, with the info text as its content and without
    // cells or buttons.
    h.Ui().ShowErrorPage(21, 0, u"Something");
    h.RunUntilIdle();
    const HWND page = h.Ui().ErrorPage();
    EXPECT_FALSE(Shown()->ErrorLayout().has_value());
    for (const int id : {2004, 2005, 4003, 4804}) {
        EXPECT_EQ(h.FindControlIn(page, id), 0u) << id;
    }
    EXPECT_NE(h.FindControlIn(page, int(kErrorInfoId)), 0u);
    EXPECT_EQ(Shown()->InfoText(), u"Something");
}

TEST_F(ErrorPageTest, AnErrorPictureCellShowsThePictureOfTheCode)
{
    constexpr platform::Pixel kPicture = 0x1234;
    // The picture's file name joins both error numbers: error 30, 1 looks for 30_1.
    ASSERT_TRUE(image_fixture::WriteVod(h.Root(), u"\\NandFlash\\Brindlewick\\Errors\\30_1.vod",
                                        image_fixture::Flat(50, 50, kPicture)));
    Layouts().RemoveAll();
    CErrorLayout& layout = AddLayout({30}, 1, u"Picture");
    layout.m_pages[0] = CContentCells{4721};
    h.Ui().ShowErrorPage(30, 1, u"");
    h.RunUntilIdle();
    // Cell 0 lies at (10, 50), 150 x 120; the picture is centred in it.
    EXPECT_EQ(h.PixelAt(85, 110), kPicture);
    // The cell's centre is (10 + 75, 50 + 60) = (85, 110). The 50 by 50 picture reaches 25 pixels
    // to each side, so (15, 55) is in the cell but still shows the page's background.
    EXPECT_EQ(h.PixelAt(15, 55), fixture::kErrorPage);
}

TEST_F(ErrorPageTest, OkAcknowledgesTheError)
{
    Layouts().RemoveAll();
    (void)AddLayout({}, 2, u"Any");
    h.Ui().ShowErrorPage(30, 1, u"");
    h.RunUntilIdle();
    (void)h.TakeLines();
    // Earlier lines were taken just before, so the line checked next comes from this tap alone.
    ASSERT_TRUE(h.Tap(2004));
    EXPECT_EQ(h.TakeLines(), std::vector<std::string>{"SERROR:1"});
    EXPECT_FALSE(h.Screenshot("error-page").empty());
}

}  // namespace
}  // namespace pagetest
