// The font cache, the text context's four sizes and the text functions, drawn with Debian's
// DejaVu fonts; DejaVu Sans Mono where widths are counted in characters.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFontTable.h"
#include "platform/gdi/CSurface.h"
#include "ui/gdi/CFontCache.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"
#include "ui/theme/CTextStyle.h"
#include "support/DejaVuFonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using platform::CDC;
using platform::CSurface;

namespace {

// Checks font lookup, wrapping, measuring, fitted drawing and caret scrolling by drawing white
// text on a small black surface. A text context scales one font description to four sizes, and the
// text functions select among them and leave the chosen one selected, so its metrics can be read
// afterwards. Expected widths are measured with the same fonts: multiples of one character cell
// for the monospaced face, a separate context for the proportional one. Fonts have to be loaded
// before the first fixture is built.
constexpr COLORREF kInk = RGB(255, 255, 255);

LOGFONT Description(LONG height, WStringView face)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 1;
    font.lfQuality = 3;
    platform::SetFaceName(font, face);
    return font;
}

class TextTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the fixture's constructor can already
    // select a font.
    static void SetUpTestSuite() { testfonts::LoadDejaVuSansAndMono(); }
    static void TearDownTestSuite() { testfonts::UnloadFonts(); }

    TextTest()
    {
        EXPECT_TRUE(m_surface.Create(240, 80));
        (void)m_dc.SelectSurface(&m_surface);
        // The font must be selected before the extent is taken, since the extent depends on the
        // context's current font. In a monospaced face the width of "M" then stands for that of
        // any ordinary character.
        EXPECT_TRUE(m_mono.SelectStyleFont(0));
        m_cell = m_dc.GetTextExtent(u"M").cx;
        EXPECT_GT(m_cell, 0);
    }

    // The bounding box of the ink within `area` (the whole surface by default).
    RECT Ink(RECT area = RECT{0, 0, 240, 80}) const
    {
        // Starts empty, and a union with an empty rectangle yields the other one, so the first ink
        // pixel sets the box. Without ink the result stays empty. Right and bottom are one past
        // the last ink pixel.
        RECT box{};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (m_surface.GetPixel(x, y) != 0)
                    box = platform::UnionRect(box, RECT{x, y, x + 1, y + 1});
        return box;
    }

    // The width of a text in size `index` of a context like `m_sans`.
    int WidthInSize(WStringView text, int index)
    {
        // A separate context is used, so the size recorded in the caller's own context is not
        // changed by measuring.
        CGdiTextContext context(m_dc, Description(-20, u"DejaVu Sans"), kInk);
        EXPECT_TRUE(context.SelectStyleFont(index));
        return platform::RectWidth(MeasureTextLines(context, text));
    }

    CSurface m_surface;
    CDC m_dc;
    // Built from the device context, which therefore has to be declared before it.
    CGdiTextContext m_mono{m_dc, Description(-12, u"DejaVu Sans Mono"), kInk};
    int m_cell = 0;
};

TEST(TextContextTest, TheFourSizesAreComputedInSinglePrecision)
{
    // The rows fit factors of 1, 0.9, 0.8 and 0.7 with the fraction cut off toward zero: 12 * 0.9
    // = 10.8 gives 10. In single precision 30 * 0.7f rounds to exactly 21; multiplied in double
    // precision the same factor gives 20.9999996, which would be cut to 20.
    const struct {
        LONG base;
        LONG sizes[4];
    } rows[] = {
        {-12, {-12, -10, -9, -8}},
        {-20, {-20, -18, -16, -14}},
        {30, {30, 27, 24, 21}},
    };
    for (const auto& row : rows)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CGdiTextContext::ScaledHeight(row.base, i), row.sizes[i]) << row.base << " size " << i;
}

TEST_F(TextTest, DescriptionsDifferingBehindTheFaceGiveTwoEntries)
{
    CFontCache cache;
    LOGFONT a = Description(-12, u"DejaVu Sans");
    LOGFONT b = a;
    // Both descriptions name the same face, as the string ends at index 11, but the cache compares
    // the whole field and keeps them apart.
    b.lfFaceName[20] = u'x';  // behind the terminator
    platform::CFont* first = cache.GetFont(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetFont(a), first);
    EXPECT_NE(cache.GetFont(b), first);
    EXPECT_EQ(cache.GetFont(Description(-30, u"DejaVu Sans")), cache.GetFont(Description(-30, u"DejaVu Sans")));
    // One entry each for a, b and the height of -30; the repeated lookups added none.
    EXPECT_EQ(cache.Size(), 3u);

    // A face handed to a context replaces the description's whole face field.
    CGdiTextContext context(m_dc, b, kInk, u"DejaVu Sans");
    // Comparing the raw bytes proves that the character behind the terminator is gone as well.
    EXPECT_EQ(std::memcmp(&context.Description(), &a, sizeof a), 0);
}

TEST_F(TextTest, WrapText)
{
    const int c = m_cell;
    // A line fits only if it is narrower than the width, not equal to it. On the last allowed line
    // the text is cut two characters before the point where it breaks off, then gets the ellipsis:
    // in "Hello World" at 8 * c + 1 the character at index 8 overflows, so six stay, "Hello " plus
    // the ellipsis. A line feed at index 5 leaves "Hel". A break at index 0 or 1 has no two
    // characters to give up and yields the empty text.
    const struct {
        const char* what;
        WString text;
        int width;
        int limit;
        bool wrapped;
        WString expected;
    } rows[] = {
        {"one line, room for eight", u"Hello World", 8 * c + 1, 1, true, u"Hello \u2026"},
        {"two lines", u"Hello World", 8 * c + 1, 2, true, u"Hello\nWorld"},
        {"no limit", u"Hello World", 8 * c + 1, 0, true, u"Hello\nWorld"},
        {"a line exactly as wide as the room breaks early", u"Hello World", 11 * c, 0, true, u"Hello\nWorld"},
        {"one pixel more keeps it whole", u"Hello World", 11 * c + 1, 0, true, u"Hello World"},
        {"an optional hyphen breaks", u"Auto\u00B6mat", 6 * c, 0, true, u"Auto-\nmat"},
        {"an optional hyphen that fits vanishes", u"Auto\u00B6mat", 8 * c, 0, true, u"Automat"},
        {"an unbreakable word fails", u"Automatic", 5 * c, 0, false, u"Automatic"},
        {"overflow at the first character", u"Hello", c, 1, true, u""},
        {"overflow at the second character", u"Hello", 2 * c, 1, true, u""},
        {"overflow at the third character", u"Hello", 3 * c, 1, true, u"\u2026"},
        {"a line feed on the last line", u"Hello\nWorld", 20 * c, 1, true, u"Hel\u2026"},
        {"a line feed before it", u"Hi\nWorld", 20 * c, 2, true, u"Hi\nWorld"},
        {"a blank overflowing breaks there", u"Abcd efg", 4 * c + 1, 0, true, u"Abcd\nefg"},
        {"the empty text", u"", 10, 1, true, u""},
    };
    for (const auto& row : rows) {
        // WrapText rewrites its argument, so each row works on a copy. When a word cannot be
        // broken, the text comes back unchanged.
        WString text = row.text;
        EXPECT_EQ(WrapText(m_mono, text, row.width, row.limit), row.wrapped) << row.what;
        EXPECT_EQ(text, row.expected) << row.what;
    }
}

TEST_F(TextTest, MeasureTextLinesCountsTheLeadingBetweenLines)
{
    const TEXTMETRIC& metrics = m_mono.Metrics();
    // The width is that of the longest line, three cells. Two lines have one gap, so the external
    // leading counts once.
    EXPECT_EQ(MeasureTextLines(m_mono, u"Ab\nCde"),
              (RECT{0, 0, 3 * m_cell, 2 * metrics.tmHeight + metrics.tmExternalLeading}));
    // An empty first line takes up a full line height.
    EXPECT_EQ(MeasureTextLines(m_mono, u"\nAb"),
              (RECT{0, 0, 2 * m_cell, 2 * metrics.tmHeight + metrics.tmExternalLeading}));
    CDC empty;
    CGdiTextContext noFont(empty, Description(-12, u"DejaVu Sans"), kInk);
    // No size was selected in this context, so there is nothing to measure with and the result is
    // the empty rectangle.
    EXPECT_EQ(MeasureTextLines(noFont, u"Ab"), RECT{});
}

TEST_F(TextTest, DrawTextFittedTakesTheLargestSizeThatFits)
{
    CGdiTextContext sans(m_dc, Description(-20, u"DejaVu Sans"), kInk);
    const WString label = u"Calibration";
    const int w0 = WidthInSize(label, 0);
    const int w1 = WidthInSize(label, 1);
    const int w2 = WidthInSize(label, 2);
    // The widths must differ strictly; otherwise the drawn width could not tell which size was
    // chosen.
    ASSERT_LT(w2, w1);
    ASSERT_LT(w1, w0);
    // In the second row the room equals the width of size 1. As a text must be narrower than its
    // room, size 1 is refused and size 2 taken.
    const struct {
        const char* what;
        int width;
        int expectedWidth;
    } rows[] = {
        {"fits in size 0", w0 + 5, w0},
        {"fits only in size 2", w1, w2},
    };
    for (const auto& row : rows) {
        RECT rect{0, 0, row.width, 40};
        RECT drawn{};
        DrawTextFitted(sans, label, rect, DT_SINGLELINE, 0, &drawn);
        EXPECT_EQ(platform::RectWidth(drawn), row.expectedWidth) << row.what;
        EXPECT_EQ(drawn.left, 0) << row.what;  // left and top without alignment bits
        EXPECT_EQ(drawn.top, 0) << row.what;
    }
    // Nothing fits: size 3 on one line, cut with the ellipsis.
    RECT narrow{0, 0, 40, 40};
    RECT drawn{};
    DrawTextFitted(sans, label, narrow, DT_SINGLELINE, 0, &drawn);
    EXPECT_LT(platform::RectWidth(drawn), 40);
    EXPECT_EQ(platform::RectHeight(drawn), sans.Metrics().tmHeight);
    // The reference height comes from a fresh context set to size 3, which shows that the call
    // left its own context at the smallest size.
    EXPECT_EQ(sans.Metrics().tmHeight, [&] {
        CGdiTextContext smallest(m_dc, Description(-20, u"DejaVu Sans"), kInk);
        EXPECT_TRUE(smallest.SelectStyleFont(3));
        return smallest.Metrics().tmHeight;
    }());
}

TEST_F(TextTest, ASingleLineTextIsNeverWrappedInATallRectangle)
{
    // Two lines of size 0 would fit the height; a single-line text takes a smaller size instead,
    // since the platform would draw the wrapped lines run together on one line.
    CGdiTextContext sans(m_dc, Description(-20, u"DejaVu Sans"), kInk);
    const WString label = u"Paper calibration";
    const int w0 = WidthInSize(label, 0);
    const int w2 = WidthInSize(label, 2);
    // Makes sure that size 0 is clearly too wide for the room, so keeping it would require
    // wrapping.
    ASSERT_LT(w2 + 1, w0 - 10);
    RECT rect{0, 0, w2 + 1, 79};
    RECT drawn{};
    DrawTextFitted(sans, label, rect, DT_SINGLELINE | DT_VCENTER, 0, &drawn);
    // The room is one pixel more than size 2 needs. Size 1 is expected only if it happens to be
    // narrower than that too; otherwise size 2.
    EXPECT_EQ(platform::RectWidth(drawn), WidthInSize(label, 1) < w2 + 1 ? WidthInSize(label, 1) : w2);
    EXPECT_EQ(platform::RectHeight(drawn), sans.Metrics().tmHeight);
    // Ink no taller than one line rules out a second line, whatever the reported rectangle says.
    const RECT ink = Ink();
    EXPECT_LE(platform::RectHeight(ink), sans.Metrics().tmHeight);
}

TEST_F(TextTest, AWordTooWideForEverySizeIsStillDrawnOnOneLine)
{
    CGdiTextContext sans(m_dc, Description(-20, u"DejaVu Sans"), kInk);
    // The room is 50 wide and starts at 10, so ink outside columns 10 to 59 would show text
    // running over either edge.
    RECT rect{10, 10, 60, 70};
    RECT drawn{};
    DrawTextFitted(sans, u"Transportation", rect, DT_WORDBREAK, 0, &drawn);
    const RECT ink = Ink();
    EXPECT_FALSE(platform::IsRectEmpty(ink));
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 60);
    EXPECT_EQ(platform::RectHeight(drawn), sans.Metrics().tmHeight);
}

TEST_F(TextTest, BlockModeSplitsAtTheTabAndCalcRectDrawsNothing)
{
    // With DT_CALCRECT the rectangle is also the result: left and top stay, right and bottom
    // shrink to the text. The optional hyphen takes no width, so five characters measure four
    // cells.
    RECT calc{5, 6, 200, 70};
    DrawTextFitted(m_mono, u"Ab\u00B6cd", calc, DT_CALCRECT, 0);
    EXPECT_EQ(calc, (RECT{5, 6, 5 + 4 * m_cell, 6 + m_mono.Metrics().tmHeight}));
    EXPECT_TRUE(platform::IsRectEmpty(Ink()));

    RECT rect{0, 0, 240, 30};
    // The part before the tab goes to the left edge and the part after it to the right. "Right"
    // has five characters, so its ink starts no further left than 240 - 5 * m_cell, give or take a
    // pixel.
    DrawTextFitted(m_mono, u"Left\tRight", rect, AlignBlock, 0);
    const RECT left = Ink(RECT{0, 0, 120, 30});
    const RECT right = Ink(RECT{120, 0, 240, 30});
    EXPECT_LE(left.left, 1);
    EXPECT_LE(left.right, 4 * m_cell + 1);
    EXPECT_GE(right.left, 240 - 5 * m_cell - 1);
    EXPECT_GE(right.right, 240 - 2);
}

// Centred vertically, both parts of a split block sit in the middle of a tall rectangle, at one
// height.
TEST_F(TextTest, BlockModeCentresBothPartsOfTheSplit)
{
    RECT tall{0, 0, 240, 80};
    DrawTextFitted(m_mono, u"Left\tRight", tall, AlignBlock | DT_VCENTER, 0);
    const RECT left = Ink(RECT{0, 0, 120, 80});
    const RECT right = Ink(RECT{120, 0, 240, 80});
    // One line in the middle of 80 rows keeps clear of the top and bottom 20; drawn at the top it
    // would start above them.
    EXPECT_GT(left.top, 20);
    EXPECT_LT(left.bottom, 60);
    EXPECT_EQ(left.top, right.top);
    EXPECT_GE(right.right, 240 - 2);
}

TEST_F(TextTest, AnEmptyTextDrawsNothingAndGivesAnEmptyRectangle)
{
    RECT rect{10, 20, 100, 40};
    // Filled with ones to show that the result is written even when nothing is drawn: zero width
    // at the left edge, with the full height kept.
    RECT drawn{1, 1, 1, 1};
    DrawTextFitted(m_mono, u"", rect, DT_WORDBREAK, 0, &drawn);
    EXPECT_EQ(drawn, (RECT{10, 20, 10, 40}));
    EXPECT_TRUE(platform::IsRectEmpty(Ink()));
}

TEST_F(TextTest, ScrollTextToCaret)
{
    const int c = m_cell;
    // The view is five cells wide, but only four characters count as visible because they must be
    // narrower than it. The returned position is the caret's distance from the first visible
    // character: with caret 10 and first 5 it is 5 * c. A caret left of the view scrolls to one
    // character before it, so caret 3 gives first 2. A suffix of two takes 2 * c off the room,
    // leaving two visible characters.
    const struct {
        const char* what;
        WString text;
        int caret;
        int first;
        int suffix;
        int expectedFirst;
        int expectedVisible;
        int expectedX;
    } rows[] = {
        {"caret at the end scrolls right", u"0123456789", 10, 0, 0, 5, 4, 5 * c},
        {"caret before the first visible", u"0123456789", 3, 5, 0, 2, 4, c},
        {"caret at the start", u"0123456789", 0, 0, 0, 0, 4, 0},
        {"caret inside the view stays", u"0123456789", 2, 0, 0, 0, 4, 2 * c},
        {"the suffix is always shown", u"1234kg", 4, 0, 2, 1, 2, 3 * c},
    };
    for (const auto& row : rows) {
        // This index is read and updated by the call, so the row's value is copied. The count is
        // output only, and -1 would reveal that it was never written.
        int first = row.first;
        int visible = -1;
        EXPECT_EQ(ScrollTextToCaret(m_mono, row.text, 5 * c, row.caret, first, visible, row.suffix), row.expectedX)
            << row.what;
        EXPECT_EQ(first, row.expectedFirst) << row.what;
        EXPECT_EQ(visible, row.expectedVisible) << row.what;
    }
}

}  // namespace
