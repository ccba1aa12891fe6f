// The owner-drawn button's drawing, read by pixel probes of flat-coloured cells: the look chosen
// by the behaviour bits, the check look and the pushed state; progress; animation; cells past
// the strip; the paint hold; the edit field's caret; and the core's refresh and image symbols.

#include "ui/controls/CGdiButton.h"

#include "core/ContentIdTable.h"
#include "core/ContentIds.h"
#include "foundation/files/CThemeNode.h"
#include "ui/controls/CListRowButton.h"
#include "ui/theme/CThemeLayouts.h"
#include "platform/gdi/CFontTable.h"
#include "support/DejaVuFonts.h"
#include "support/FixtureTheme.h"
#include "support/ImageFixture.h"
#include "support/PageHarness.h"
#include "ui/controls/ControlTestPage.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"

#include <gtest/gtest.h>

#include <initializer_list>

using image_fixture::Pixel;

namespace {

constexpr WStringView kTheme = u"\\NandFlash\\Brindlewick\\Themes\\Controls\\";
constexpr int kX = 100;
constexpr int kY = 100;
constexpr COLORREF kPageColor = RGB(0, 0, 255);

using controltest::CellColour;
using controltest::CellOfPixel;

// A cell has one flat colour, so CellOfPixel can name the cell from a single probed pixel.
image_fixture::Picture Strip(int cellWidth, int height, int cells)
{
    return controltest::FlatCells(cellWidth, height, cells);
}

// Sets up a theme, its picture strips and a visible page for each test; the tests create buttons
// on that page, let the harness run until it is idle and read pixels back. The fonts are loaded
// once for the whole suite.
class ButtonDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testfonts::LoadDejaVuSansAndMono(); }
    static void TearDownTestSuite() { testfonts::UnloadFonts(); }

    // Style 0: 60 x 40 from a nine-cell strip; style 14: a 99 x 20 two-cell progress strip;
    // style 8: an edit field whose value text is DejaVu Sans Mono.
    void SetUp() override
    {
        FixtureTheme theme;
        theme.Pair("Button.Btn02.Frame.Size", 60, 40)
            .Text("Button.Btn02.Image.File", "Btn.vod")
            .I32("Button.Btn02.Image.Count", 9)
            .Pair("Button.ProgressBtn01.Frame.Size", 99, 20)
            .Rect("Button.ProgressBtn01.Height.0.Default.Text.Rect", 0, 0, 1, 1)
            .Text("Button.ProgressBtn01.Image.File", "Progress.vod")
            .I32("Button.ProgressBtn01.Image.Count", 2)
            .Pair("Button.TextEdit.Frame.Size", 100, 30)
            .Text("Button.TextEdit.Height.0.Default.Text.Font.Name", "DejaVu Sans Mono")
            .I32("Button.TextEdit.Height.0.Default.Text.Font.Height", -12)
            .U32("Button.TextEdit.Height.0.Default.Text.Color", 0xFFFFFF)
            .U32("Button.Btn02.Height.0.Default.Text.Color", 0x111111)
            .I32("Button.Btn02.Height.0.Default.Text.Align", 0x5)
            .Rect("Layout.Test.Field.Rect", 5, 6, 65, 46)
            .U32("Layout.Test.Field.Default.Text.Color", 0x123456)
            .I32("Layout.Test.Field.Image.Count", 4)
            .U32("Layout.Test.Endorser.Pressed.Text.Color", 0x00FF00)
            .Pair("Button.TextBtn02.Frame.Size", 100, 30)
            .Text("Button.TextBtn02.Height.0.Default.Text.Font.Name", "DejaVu Sans")
            .I32("Button.TextBtn02.Height.0.Default.Text.Font.Height", -12);
        // The theme goes to disk before Load reads it, and the layouts are loaded before a test
        // makes a button, because a button takes its size and strip from them as early as its
        // constructor.
        ASSERT_TRUE(theme.WriteTo(h.Root(), WString(kTheme) + u"Cfg.thm"));
        Write(u"Btn.vod", Strip(60, 40, 9));
        Write(u"Progress.vod", Strip(99, 20, 2));
        Write(u"Tall.vod", Strip(20, 99, 2));
        Write(u"Anim12.vod", Strip(60, 40, 12));
        Write(u"Anim3.vod", Strip(60, 40, 3));
        ASSERT_TRUE(h.System().ThemeLayouts()->Load(u"Controls", u"Cfg.thm"));
        m_page.SetBackgroundColor(kPageColor);
        ASSERT_TRUE(m_page.Create(h.MainWindow().Handle(), 100, u"", WS_CHILD | WS_VISIBLE));
    }

    void Write(WStringView name, const image_fixture::Picture& picture)
    {
        ASSERT_TRUE(image_fixture::WriteVod(h.Root(), WString(kTheme) + WString(name), picture));
    }
    // CellAt adds kX and kY to its point, and its default of 30, 20 is the centre of a 60 x 40
    // cell.
    Pixel At(int x, int y) { return h.PixelAt(x, y); }
    // The cell shown at a point of the button at (kX, kY).
    int CellAt(int x = 30, int y = 20) { return CellOfPixel(At(kX + x, kY + y)); }

    // A strip of the theme folder as a button's own.
    static CImageRef OwnStrip(WStringView name, int cells, RECT rect)
    {
        CImageRef strip;
        strip.SetFile(WString(kTheme) + WString(name));
        strip.cellCount = cells;
        strip.rect = rect;
        strip.setBits |= CImageRef::kCellCountBit | CImageRef::kRectBit;
        return strip;
    }

    // Declared before the page, so the page is destroyed first, while the harness and the window
    // it hangs on still exist.
    pagetest::PageHarness h;
    controltest::CRecordingPage m_page;
};

TEST_F(ButtonDrawTest, EachVariantTakesItsRectangleAndLaysItsOwnKeysOverTheStyle)
{
    const CGdiButton plain(0);
    EXPECT_EQ(plain.Rect(), (RECT{0, 0, 60, 40}));
    EXPECT_EQ(plain.BackgroundStrip().cellCount, 9);

    const CThemeNode node(static_cast<CThemeLayouts*>(h.System().ThemeLayouts())->Database(), "Layout.Test.Field");
    // The merge is per key: the node's count of 4 replaces the style's 9 while the file name stays
    // the style's, and further down the colour comes from the node and the alignment from the
    // style. The node's rectangle also sets the position, not just the size.
    const CGdiButton fromNode(0, node);
    EXPECT_EQ(fromNode.Rect(), (RECT{5, 6, 65, 46}));
    EXPECT_EQ(fromNode.BackgroundStrip().cellCount, 4);                  // the node's
    EXPECT_TRUE(fromNode.BackgroundStrip().file.ends_with(u"Btn.vod"));  // the style's
    const CTextStyle& text = fromNode.HeightStyle().State(ButtonState::Default).text;
    EXPECT_EQ(text.color, 0x123456u);
    EXPECT_EQ(text.align, 0x5u);

    // The image's own rectangle decides the size, 70 x 30, although its cells are 60 x 40.
    const CGdiButton fromImage(0, OwnStrip(u"Anim3.vod", 3, {0, 0, 70, 30}));
    EXPECT_EQ(fromImage.Rect(), (RECT{0, 0, 70, 30}));
    EXPECT_EQ(fromImage.BackgroundStrip().cellCount, 3);
    EXPECT_TRUE(fromImage.BackgroundStrip().file.ends_with(u"Anim3.vod"));

    // Own state text styles over left and vcenter (endorser texts).
    CGdiButton endorser(0);
    // These state texts start afresh and are not laid over the style's: the default state loses
    // the style's colour 0x111111 and alignment 0x5, because the node names nothing but the
    // pressed colour.
    endorser.ReadStateTextStyles(
        CThemeNode(static_cast<CThemeLayouts*>(h.System().ThemeLayouts())->Database(), "Layout.Test.Endorser"));
    EXPECT_EQ(endorser.HeightStyle().State(ButtonState::Pressed).text.color, 0x00FF00u);
    EXPECT_EQ(endorser.HeightStyle().State(ButtonState::Default).text.align, AlignDefault);
    EXPECT_EQ(endorser.HeightStyle().State(ButtonState::Default).text.color, 0u);

    // A content identifier without a row keeps what the button was made with.
    CGdiButton kept(ButtonStyle::Visible, OwnStrip(u"Anim3.vod", 3, {0, 0, 70, 30}));
    kept.SetBehaviour(ButtonBehaviour::ClickOnPress);
    ASSERT_TRUE(kept.CreateAt(m_page, kX, kY, 1234));
    EXPECT_TRUE(kept.BackgroundStrip().file.ends_with(u"Anim3.vod"));
    EXPECT_EQ(kept.Behaviour(), ButtonBehaviour::ClickOnPress);
    EXPECT_EQ(kept.CaptionKey(), u"");
}

TEST_F(ButtonDrawTest, TheCaptionIsTheLabelKeyElseTheRowsTextKey)
{
    controltest::LoadLanguage(h.System(), h.Root(), "@Label = Own label\n");
    CGdiButton withRow(ButtonStyle::Visible);
    ASSERT_TRUE(withRow.CreateAt(m_page, kX, kY, Cid::PageSensors));
    const ContentIdInfo* row = FindContentId(Cid::PageSensors);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->labelKey, nullptr);
    EXPECT_EQ(withRow.CaptionKey(), row->labelKey);
    withRow.SetLabelKey(u"@Label");
    EXPECT_EQ(withRow.CaptionText(), u"Own label");
    withRow.SetLabelKey(u"Night Shift");  // a plain text shows unchanged
    EXPECT_EQ(withRow.CaptionText(), u"Night Shift");
    withRow.SetLabelText(u"@Label");  // a name as the command state sets it is never looked up
    EXPECT_EQ(withRow.CaptionText(), u"@Label");
    // SetLabelKey has to undo what SetLabelText set: the same string is looked up again.
    withRow.SetLabelKey(u"@Label");
    EXPECT_EQ(withRow.CaptionText(), u"Own label");
    withRow.SetLabelKey(u"");
    EXPECT_EQ(withRow.CaptionKey(), row->labelKey);

    CGdiButton withoutText(ButtonStyle::Visible);
    ASSERT_TRUE(withoutText.CreateAt(m_page, kX, kY, ListButton::ScrollUp));
    EXPECT_EQ(withoutText.CaptionText(), u"");
}

TEST_F(ButtonDrawTest, TheLookFollowsTheBehaviourTheCheckAndThePushedState)
{
    struct Case {
        std::uint32_t behaviour;
        ButtonCheck check;
        bool pushed;
        int look;
    };
    // Without check bits the pushed state decides; 0x08 and 0x10 show the check look alone; 0x20
    // adds the pushed state to it. The check's disabled look wins.
    std::vector<Case> cases;
    for (const std::uint32_t behaviour : {0u, 0x08u, 0x10u, 0x20u}) {
        for (const ButtonCheck check : {ButtonCheck::Normal, ButtonCheck::On, ButtonCheck::DisabledLook}) {
            for (const bool pushed : {false, true}) {
                const int checkLook = check == ButtonCheck::Normal ? 0 : (check == ButtonCheck::On ? 1 : 2);
                // Behaviour 0 keeps this value, so a check set on such a button does not show.
                int look = pushed ? 1 : 0;
                if (behaviour == 0x08 || behaviour == 0x10) {
                    look = checkLook;
                } else if (behaviour == 0x20) {
                    // With 0x20, a pushed button with a normal check shows 1, as does one that is
                    // on and not pushed; one with the disabled look stays at 2 even while pushed.
                    look = checkLook == 2 ? 2 : (pushed || checkLook == 1 ? 1 : 0);
                }
                cases.push_back(Case{behaviour, check, pushed, look});
            }
        }
    }
    for (const Case& c : cases) {
        CGdiButton button(ButtonStyle::Visible);
        button.SetBehaviour(c.behaviour);
        ASSERT_TRUE(button.CreateAt(m_page, kX, kY, 1234, 1001));
        // The offset picks the group and the look picks the cell in it, so the strip must show
        // cell 3, 4 or 5. SetCheck comes afterwards and has to leave the offset alone.
        button.SetCheckAndImageOffset(ButtonCheck::Normal, 3);  // the second group of three cells
        button.SetCheck(c.check);
        platform::SendMessage(button.GetSafeHwnd(), BM_SETSTATE, c.pushed ? 1 : 0, 0);
        h.RunUntilIdle();
        EXPECT_EQ(CellAt(), 3 + c.look) << c.behaviour << " check " << int(c.check) << " pushed " << c.pushed;
        // The disabled look is a matter of drawing; the window itself stays enabled.
        EXPECT_TRUE(platform::IsWindowEnabled(button.GetSafeHwnd()));
    }
}

TEST_F(ButtonDrawTest, ProgressSplitsTheStripAtTheFill)
{
    struct Case {
        int percent;
        const char16_t* text;
        bool vertical;
        int split;  // horizontal: the first plain column; vertical: the first filled row
    };
    // 150 and -5 are cut to 100 and 0. 99% of 99 columns is 98.01 and already fills all 99, and
    // 50% gives 50 columns, not 49. Upright, those 50 rows are counted from the bottom, so the
    // first filled row is 99 - 50 = 49.
    const Case cases[] = {
        {150, u"100%", false, 99}, {-5, u"0%", false, 0},  {99, u"99%", false, 99},
        {50, u"50%", false, 50},   {50, u"50%", true, 49},
    };
    for (const Case& c : cases) {
        auto button = c.vertical ? std::make_unique<CGdiButton>(14 | ButtonStyle::Visible,
                                                                OwnStrip(u"Tall.vod", 2, {0, 0, 20, 99}))
                                 : std::make_unique<CGdiButton>(14 | ButtonStyle::Visible);
        button->Options().verticalProgress = c.vertical;
        ASSERT_TRUE(button->CreateAt(m_page, kX, kY, 1234, 1001));
        button->SetProgress(c.percent, 1);
        h.RunUntilIdle();
        EXPECT_EQ(button->GetText(), c.text);
        const std::string label = std::to_string(c.percent) + (c.vertical ? " vertical" : "");
        if (c.vertical) {
            // Cell 0 is the empty bar and cell 1 the full one; the fill reaches from the split
            // down to the last row, 98.
            EXPECT_EQ(CellAt(10, c.split - 1), 0) << label;
            EXPECT_EQ(CellAt(10, c.split), 1) << label;
            EXPECT_EQ(CellAt(10, 98), 1) << label;
        } else {
            // The probes read row 1, clear of the caption, which the theme keeps in the single
            // pixel at 0, 0.
            EXPECT_EQ(CellAt(0, 1), c.split > 0 ? 1 : 0) << label;
            if (c.split > 0 && c.split < 99) {
                EXPECT_EQ(CellAt(c.split - 1, 1), 1) << label;
                EXPECT_EQ(CellAt(c.split, 1), 0) << label;
            }
            EXPECT_EQ(CellAt(98, 1), c.split == 99 ? 1 : 0) << label;
        }
    }
}

TEST_F(ButtonDrawTest, AnAnimatedStripShowsEveryThirdCellEvery200Ms)
{
    // Twelve cells are four groups of three. Each 200 ms moves on by one group, 0, 3, 6, 9, and
    // the next step would be 12, past the strip, so it starts again at 0.
    CGdiButton button(ButtonStyle::Visible, OwnStrip(u"Anim12.vod", 12, {0, 0, 60, 40}));
    button.SetBehaviour(ButtonBehaviour::Animated);
    ASSERT_TRUE(button.CreateAt(m_page, kX, kY, 1234, 1001));
    h.RunUntilIdle();
    std::vector<int> cells{CellAt()};
    for (int step = 0; step < 4; ++step) {
        h.Advance(200);
        cells.push_back(CellAt());
    }
    EXPECT_EQ(cells, (std::vector<int>{0, 3, 6, 9, 0}));
    // The next button takes the same place, so the first window has to go before the probes there
    // can be read as the new one's.
    platform::DestroyWindow(button.GetSafeHwnd());

    // Three cells make one group, so there is nothing to move on to: after 600 ms, time for three
    // steps, the frame is still 0.
    CGdiButton still(ButtonStyle::Visible, OwnStrip(u"Anim3.vod", 3, {0, 0, 60, 40}));
    still.SetBehaviour(ButtonBehaviour::Animated);
    ASSERT_TRUE(still.CreateAt(m_page, kX, kY, 1234, 1001));
    h.Advance(600);
    EXPECT_EQ(CellAt(), 0);
    EXPECT_EQ(still.BackgroundFrame(), 0);
}

TEST_F(ButtonDrawTest, ACellPastTheStripDrawsNothingOutsideTheImage)
{
    CGdiButton button(ButtonStyle::Visible, OwnStrip(u"Anim3.vod", 3, {0, 0, 60, 40}));
    ASSERT_TRUE(button.CreateAt(m_page, kX, kY, 1234, 1001));
    // Leave keeps the check while the offset changes. Cell 20 of a three-cell strip is not
    // clamped: DrawnCell reports 20, and the page's colour shows where the picture would be.
    button.SetCheckAndImageOffset(ButtonCheck::Leave, 20);
    h.RunUntilIdle();
    EXPECT_EQ(button.DrawnCell(), 20);
    EXPECT_EQ(At(kX + 30, kY + 20), platform::ColorToPixel(kPageColor));
}

TEST_F(ButtonDrawTest, UnderThePaintHoldThePagePaintsTheButtonItself)
{
    CGdiButton button(ButtonStyle::Visible);
    button.SetBehaviour(ButtonBehaviour::CheckLook);
    ASSERT_TRUE(button.CreateAt(m_page, kX, kY, 1234, 1001));
    h.RunUntilIdle();
    ASSERT_EQ(CellAt(), 0);

    // SetCheck still runs under the hold, but its new look is not drawn, so the probe goes on
    // finding cell 0.
    h.System().RaisePaintHold();
    button.SetCheck(ButtonCheck::On);
    h.RunUntilIdle();
    EXPECT_EQ(CellAt(), 0) << "a draw request was acted on under the hold";
    h.System().LowerPaintHold();

    // No idle run follows this change, so cell 2 has to reach the screen through the direct Paint
    // below. The DC lives in its own block and is released before the pixel is read.
    button.SetCheck(ButtonCheck::DisabledLook);
    {
        auto dc = platform::GetDC(m_page.GetSafeHwnd());
        ASSERT_NE(dc, nullptr);
        button.Paint(*dc);
    }
    EXPECT_EQ(CellAt(), 2);
    RECT pending{};
    // GetUpdateRect returns zero when the window has no invalid area, so Paint must also settle
    // any repaint still due.
    EXPECT_FALSE(platform::GetUpdateRect(button.GetSafeHwnd(), &pending)) << "Paint leaves a repaint behind";

    // The command-state refresh under the hold: the separation toggle takes its check, the
    // profile button its profile's name; the toggle paints once afterwards.
    platform::DestroyWindow(button.GetSafeHwnd());
    CGdiButton separation(ButtonStyle::Visible);
    ASSERT_TRUE(separation.CreateAt(m_page, kX, kY, Cid::Separation));
    CGdiButton profile(ButtonStyle::Visible);
    ASSERT_TRUE(profile.CreateAt(m_page, 300, kY, Cid::Profile1));
    h.RunUntilIdle();
    for (const std::int32_t on : {1, 0}) {
        h.System().CurrentProfile()->Current().m_separation = on;
        // The refresh raises the hold and lowers it again itself, so the count must be back at 0;
        // a leftover hold would keep the toggle from drawing in the idle run that follows.
        h.System().RefreshCommandButtons(PaintHold::Hold);
        EXPECT_EQ(separation.CheckLook(), on != 0 ? CGdiButton::kLookPressed : 0u);
        EXPECT_EQ(h.System().PaintHoldCount(), 0);
        h.RunUntilIdle();
        EXPECT_EQ(CellAt(), on) << on;
    }
    EXPECT_EQ(profile.LabelKey(), h.System().Profiles().GetDisplayName(0, 2));
    // A name that reads like a text key shows as typed, not as that key's (here missing) text.
    h.System().Profiles().GetProfile(0)->SetName(u"@Label");
    h.System().RefreshCommandButtons(PaintHold::Off);
    EXPECT_EQ(profile.CaptionText(), u"@Label");
}

TEST_F(ButtonDrawTest, AWaitingPictureButtonGetsTheNoImageSymbolWhenTheTransferFails)
{
    CGdiButton button(12 | ButtonStyle::Visible);
    ASSERT_TRUE(button.CreateAt(m_page, kX, kY, Cid::ImageScanFront));
    button.SetImageWaiting(true);
    // Serial() ties the request to this button. The first OnImageAvailable leaves it waiting; the
    // one with 0 ends the wait and puts the symbol in.
    h.System().QueueImageRequest(button.Serial(), 1, 0);
    h.System().OnImageAvailable(1);  // the painted waiting cell asks: the request goes out
    EXPECT_TRUE(button.IsImageWaiting());
    h.System().OnImageAvailable(0);  // the guard ran out
    EXPECT_FALSE(button.IsImageWaiting());
    EXPECT_TRUE(button.SymbolStrip().file.ends_with(u"PicBtn_Cancel"))
        << platform::WideToUtf8(button.SymbolStrip().file);
    EXPECT_EQ(button.SymbolStrip().cellCount, 3);
}

TEST_F(ButtonDrawTest, ASymbolImageIsDrawnCentredOverTheBackground)
{
    using image_fixture::kRed;
    using image_fixture::kWhite;
    Write(u"Symbol.vod", image_fixture::FlatStrip(20, 10, {kRed, kWhite}));
    CGdiButton button(ButtonStyle::Visible);
    ASSERT_TRUE(button.CreateAt(m_page, kX, kY, 1234, 1001));
    // A file that cannot be loaded is refused with false, and a later call with a good file still
    // works.
    EXPECT_FALSE(button.SetSymbolImage(WString(kTheme) + u"Missing.vod", u"", 1));
    ASSERT_TRUE(button.SetSymbolImage(WString(kTheme) + u"Symbol.vod", u"", 2));
    h.RunUntilIdle();
    EXPECT_EQ(button.SymbolPosition().x, 20);  // (60 - 20) / 2
    EXPECT_EQ(button.SymbolPosition().y, 15);  // (40 - 10) / 2
    // The symbol covers columns 20 to 39 and rows 15 to 24, so the centre shows its first cell,
    // while 10, 20 lies to the left of it and 30, 10 above.
    EXPECT_EQ(At(kX + 30, kY + 20), kRed);
    EXPECT_EQ(CellAt(10, 20), 0);  // the background cell beside it
    EXPECT_EQ(CellAt(30, 10), 0);
}

TEST_F(ButtonDrawTest, TheEditFieldScrollsToItsCaret)
{
    CGdiButton probe(8 | ButtonStyle::Visible);
    int cell = 0;
    {
        auto dc = platform::GetDC(m_page.GetSafeHwnd());
        CGdiTextContext context(*dc,
                                h.System().ThemeLayouts() != nullptr
                                    ? probe.HeightStyle().State(ButtonState::Default).text.font.logFont
                                    : LOGFONT{},
                                0);
        ASSERT_TRUE(context.SelectStyleFont(0));
        // In a fixed-width font the width of M is that of any letter, so a caret position is a
        // multiple of it.
        cell = platform::RectWidth(MeasureTextLines(context, u"M"));
    }
    ASSERT_GT(cell, 0);
    const int fit = 100 / cell;  // characters that fit the 100 pixels of the field

    CGdiButton field(8 | ButtonStyle::Visible);
    field.Options().editMode = true;
    ASSERT_TRUE(field.CreateWithText(m_page, 1002, WStringView(u"abcdefghijklmnopqrstuvwxyz")));
    struct Case {
        int caret;
        int first;
        int x;
    };
    // The cases build on one another, as the field scrolls from where the last one left it. With a
    // cell of 7 pixels fit is 14: caret 26 gives first 12 and x 98, and from there caret 3 moves
    // back to first 2. Starting from first 0, caret 3 would not scroll at all.
    const Case cases[] = {
        {0, 0, 0},
        {5, 0, 5 * cell},
        {26, 26 - fit, fit * cell},  // scrolled right until the caret fits
        {3, 2, cell},                // back left: one character before the caret stays in view
        {40, 26 - fit, fit * cell},  // clamped to the text's length
    };
    for (const Case& c : cases) {
        field.SetTextAndNumber(field.GetText(), c.caret);
        h.RunUntilIdle();
        EXPECT_EQ(field.FirstVisible(), c.first) << c.caret;
        EXPECT_EQ(field.CaretPosition().x, c.x) << c.caret;
        // The caret keeps 5 pixels free above and below: 30 - 2 * 5 is the height of 20 checked
        // after the loop.
        EXPECT_EQ(field.CaretPosition().y, 5);
    }
    EXPECT_EQ(field.CaretIndex(), 26);
    EXPECT_EQ(field.CaretHeight(), 20);

    // A masked entry places the caret by its stars, in a proportional font.
    CGdiButton masked(7 | ButtonStyle::Visible);
    masked.Options().editMode = true;
    masked.Options().password = true;
    ASSERT_TRUE(masked.CreateWithText(m_page, 1004, WStringView(u"iiii")));
    masked.SetTextAndNumber(u"iiii", 4);
    h.RunUntilIdle();
    int stars = 0;
    int plain = 0;
    {
        auto dc = platform::GetDC(m_page.GetSafeHwnd());
        CGdiTextContext context(*dc, masked.HeightStyle().State(ButtonState::Default).text.font.logFont, 0);
        ASSERT_TRUE(context.SelectStyleFont(0));
        stars = platform::RectWidth(MeasureTextLines(context, u"****"));
        plain = platform::RectWidth(MeasureTextLines(context, u"iiii"));
    }
    // If both widths were equal, the caret could not tell whether stars or letters were measured.
    ASSERT_NE(stars, plain);
    EXPECT_EQ(masked.CaretPosition().x, stars);

    // A button lower than the caret's margins shows no caret.
    CGdiButton low(8 | ButtonStyle::Visible, OwnStrip(u"Btn.vod", 9, {0, 0, 100, 8}));
    low.Options().editMode = true;
    ASSERT_TRUE(low.CreateWithText(m_page, 1006, WStringView(u"ab")));
    h.RunUntilIdle();
    // 8 - 2 * 5 is below zero, which gives a height of 0 and not a negative one.
    EXPECT_EQ(low.CaretHeight(), 0);
}

}  // namespace
