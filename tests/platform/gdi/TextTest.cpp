// Font resources, the choice of a face, metrics, extents, TextOut and DrawText with the fonts of
// Debian's DejaVu package.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontTable.h"

#include "support/TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace platform;

namespace {

// The slash at the end is needed, as file names are appended directly.
const std::string kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr COLORREF kInk = RGB(255, 255, 255);

// Gives each test three loaded DejaVu faces and a context that draws white text on a black 200 x
// 60 surface. The font table is one shared instance, so it is emptied both before and after a
// test; the fallback and the number of families depend on exactly what is loaded.
class GdiTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFontTable& table = CFontTable::Instance();
        // A face left over from elsewhere would change which one is picked as the fallback.
        table.RemoveAll();
        ASSERT_EQ(table.AddFontFile(kFontFolder + "DejaVuSans.ttf"), 1) << "fonts-dejavu-core is needed";
        ASSERT_EQ(table.AddFontFile(kFontFolder + "DejaVuSans-Bold.ttf"), 1);
        ASSERT_EQ(table.AddFontFile(kFontFolder + "DejaVuSansMono.ttf"), 1);
        m_font = Font(-14);
        ASSERT_TRUE(m_font);
        ASSERT_TRUE(m_surface.Create(200, 60));
        m_dc.SelectSurface(&m_surface);
        m_dc.SelectFont(m_font.get());
        m_dc.SetTextColor(kInk);
        // Without a filled background only the glyphs change pixels, which is what Ink() measures.
        m_dc.SetBkMode(TRANSPARENT);
    }
    void TearDown() override { CFontTable::Instance().RemoveAll(); }

    // Creates a font through a LOGFONT. A negative height asks for a character height and a
    // positive one for a cell height. The result is null when no face is loaded at all.
    static std::unique_ptr<CFont> Font(LONG height, WStringView face = u"DejaVu Sans", LONG weight = FW_NORMAL,
                                       BYTE pitch = DEFAULT_PITCH)
    {
        LOGFONT lf;
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfPitchAndFamily = pitch;
        SetFaceName(lf, face);
        return CreateFontIndirect(lf);
    }

    // The bounding box of every pixel of the ink colour.
    RECT Ink() const
    {
        // The box starts empty and relies on UnionRect ignoring an empty rectangle; otherwise (0,
        // 0) would always be part of the result. Without any ink the box stays empty.
        RECT box{};
        for (int y = 0; y < m_surface.Height(); ++y)
            for (int x = 0; x < m_surface.Width(); ++x)
                if (m_surface.GetPixel(x, y) == ColorToPixel(kInk))
                    box = UnionRect(box, RECT{x, y, x + 1, y + 1});
        return box;
    }

    void Clear() { m_surface.Fill(0); }

    // The font and the surface are declared before the context that is given pointers to them.
    // Members are destroyed in reverse order, so the context goes first.
    std::unique_ptr<CFont> m_font;
    CSurface m_surface;
    CDC m_dc;
};

TEST_F(GdiTextTest, FaceChoiceWithFallbackAndRemoval)
{
    struct Case {
        const char* what;
        WStringView face;
        LONG weight;
        BYTE pitch;
        // The family the chosen face reports in its own spelling, not the name that was asked for.
        WStringView family;
        bool bold;
    };
    const Case cases[] = {
        {"the face by name, without regard to case", u"dejavu sans", FW_NORMAL, DEFAULT_PITCH, u"DejaVu Sans", false},
        {"the bold style of the face", u"DejaVu Sans", FW_BOLD, DEFAULT_PITCH, u"DejaVu Sans", true},
        {"an unknown face falls back to a proportional one", u"Thahoma", FW_NORMAL, DEFAULT_PITCH, u"DejaVu Sans",
         false},
        {"an unknown fixed-pitch face falls back to a fixed one", u"Courier", FW_NORMAL, FIXED_PITCH,
         u"DejaVu Sans Mono", false},
        {"no face name at all", u"", FW_BOLD, VARIABLE_PITCH, u"DejaVu Sans", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto font = Font(-12, c.face, c.weight, c.pitch);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->FamilyName(), c.family);
        // FW_SEMIBOLD lies between FW_NORMAL and FW_BOLD, so the check does not depend on the
        // exact weight the font reports.
        EXPECT_EQ(font->Metrics().tmWeight >= FW_SEMIBOLD, c.bold);
    }
    // The bold face is wider than the regular one.
    EXPECT_GT(Font(-20, u"DejaVu Sans", FW_BOLD)->MeasurePrefixes(u"Wwww", nullptr),
              Font(-20, u"DejaVu Sans", FW_NORMAL)->MeasurePrefixes(u"Wwww", nullptr));

    CFontTable& table = CFontTable::Instance();
    // The fixture has added this file once already. The count is now two, so the first removal
    // only lowers it, the second takes the face out and the third finds nothing.
    EXPECT_EQ(table.AddFontFile(kFontFolder + "DejaVuSans.ttf"), 1);  // added twice ...
    EXPECT_TRUE(table.RemoveFontFile(kFontFolder + "DejaVuSans.ttf"));
    // The list has one entry for each loaded face: the regular and the bold face share the family
    // name DejaVu Sans and still count as two, next to the mono face.
    EXPECT_EQ(table.FamilyNames().size(), 3u);  // ... still there after one removal
    EXPECT_TRUE(table.RemoveFontFile(kFontFolder + "DejaVuSans.ttf"));
    EXPECT_FALSE(table.RemoveFontFile(kFontFolder + "DejaVuSans.ttf"));
    EXPECT_EQ(table.FamilyNames().size(), 2u);
    EXPECT_EQ(table.AddFontFile(kFontFolder + "NoSuchFont.ttf"), 0);
    // A font made before keeps working.
    EXPECT_GT(m_font->MeasurePrefixes(u"abc", nullptr), 0);
    table.RemoveAll();
    // With an empty table there is nothing to fall back to, so no font is made.
    EXPECT_EQ(Font(-12), nullptr);
}

TEST_F(GdiTextTest, FontResourcesFromTheProgramsFontsFolder)
{
    // AddFontResource takes panel paths, which are looked up below the storage root, so the font
    // file is first copied into a temporary one.
    TempRoot root;
    ASSERT_TRUE(root.Valid());
    std::ifstream file(kFontFolder + "DejaVuSansMono.ttf", std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened also yields an empty string, so this catches a missing font
    // too.
    ASSERT_FALSE(bytes.empty());
    const WStringView path = u"\\NandFlash\\Brindlewick\\Fonts\\Mono.ttf";
    ASSERT_TRUE(root.MakeFile(path, bytes));
    ASSERT_TRUE(root.MakeFile(u"\\NandFlash\\Brindlewick\\Fonts\\Broken.ttf", "not a font"));
    CFontTable& table = CFontTable::Instance();
    // The fixture's faces would hide whether the one from the storage root was loaded.
    table.RemoveAll();
    EXPECT_EQ(AddFontResource(path), 1);
    // A file that exists but is no font gives the same count of 0 as a missing one.
    EXPECT_EQ(AddFontResource(u"\\NandFlash\\Brindlewick\\Fonts\\Broken.ttf"), 0);
    EXPECT_EQ(AddFontResource(u"\\NandFlash\\Brindlewick\\Fonts\\Missing.ttf"), 0);
    ASSERT_EQ(table.FamilyNames(), (std::vector<WString>{u"DejaVu Sans Mono"}));
    auto font = Font(-12, u"Anything");  // the only face is the fallback
    ASSERT_TRUE(font);
    EXPECT_EQ(font->FamilyName(), u"DejaVu Sans Mono");
    EXPECT_TRUE(RemoveFontResource(u"\\nandflash\\brindlewick\\fonts\\mono.ttf"));  // names without regard to case
    EXPECT_TRUE(table.FamilyNames().empty());
}

TEST_F(GdiTextTest, HeightRuleAndMetrics)
{
    struct Case {
        LONG height;
        LONG cell;  // expected cell height; 0: only "at least the character height"
    };
    for (const Case& c : {Case{-12, 0}, Case{-21, 0}, Case{20, 20}, Case{33, 33}}) {
        SCOPED_TRACE(c.height);
        auto font = Font(c.height);
        const TEXTMETRIC& m = font->Metrics();
        EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
        // A height of 20 fixes the whole cell at 20. A height of -12 leaves the cell open and
        // fixes only the cell less its internal leading, at 12.
        if (c.cell != 0)
            EXPECT_EQ(m.tmHeight, c.cell);  // a positive height is the cell height
        else
            EXPECT_EQ(m.tmHeight - m.tmInternalLeading, -c.height);  // a negative one the character height
        EXPECT_GE(m.tmExternalLeading, 0);
    }
    // The argument is in tenths of a point and a point is 1/72 inch: 16 * 96 / 72 = 21.3, rounded
    // to 21, and 9 * 96 / 72 = 12. The sign marks a character height.
    EXPECT_EQ(PointSizeToHeight(160), -21);  // 16 points at 96 dots per inch
    EXPECT_EQ(PointSizeToHeight(90), -12);
    TEXTMETRIC m;
    ASSERT_TRUE(m_dc.GetTextMetrics(m));
    CDC noFont(&m_surface);
    // Without a selected font there are no metrics to report, and the call fails.
    EXPECT_FALSE(noFont.GetTextMetrics(m));
}

TEST_F(GdiTextTest, ExtentAfterEveryCharacter)
{
    std::vector<int> prefix;
    SIZE size;
    // The vector receives one running total for each UTF-16 unit, the width of the text up to and
    // including that unit.
    ASSERT_TRUE(m_dc.GetTextExtentExPoint(u"Wi\nx", &prefix, size));
    ASSERT_EQ(prefix.size(), 4u);
    EXPECT_EQ(prefix[0], m_font->Advance(U'W'));
    // The totals are plain sums of advances. Kerning between W and i would break this equality.
    EXPECT_EQ(prefix[1], prefix[0] + m_font->Advance(U'i'));
    EXPECT_EQ(prefix[2], prefix[1]);  // a line feed has no width
    EXPECT_EQ(size.cx, prefix[3]);
    EXPECT_EQ(size.cy, m_font->Metrics().tmHeight);
    // A surrogate pair: the first unit carries nothing, the second the pair's width.
    ASSERT_TRUE(m_dc.GetTextExtentExPoint(u"a\U0001D400", &prefix, size));
    // One unit for the "a" and two for the character above U+FFFF. The vector is used a second
    // time, so the size also shows that old entries are replaced and not added to.
    ASSERT_EQ(prefix.size(), 3u);
    EXPECT_EQ(prefix[1], prefix[0]);
    EXPECT_GT(prefix[2], prefix[1]);
}

TEST_F(GdiTextTest, GlyphCacheStaysBoundedForTextsOfManyCharacters)
{
    // Texts from outside may hold any characters: the cache of the glyphs from 256 up starts
    // again once it holds too many glyphs or too many bitmap bytes, and measuring stays right.
    struct Case {
        const char* what;
        LONG height;
        char32_t first;
        int count;
        std::size_t most;  // the cache holds at most this many glyphs afterwards
    };
    // The first row goes for the limit on the number of glyphs, the second for the one on bitmap
    // bytes. Its text has 256 different characters, so at most 255 cached glyphs means that the
    // cache started again on the way.
    const Case cases[] = {
        {"many small glyphs", -14, 0x4E00, 5000, CFont::kMaxOtherGlyphs},
        {"fewer glyphs, but large ones", -480, 0x0400, 256, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto font = Font(c.height);
        ASSERT_TRUE(font);
        // The euro sign lies above 255 and so belongs to the bounded cache. It is measured before
        // and after the long text, and a glyph that was dropped and loaded again must have the
        // same width.
        const int euro = font->MeasurePrefixes(u"\u20AC", nullptr);
        ASSERT_GT(euro, 0);
        WString text;
        // Both ranges end below the surrogates at 0xD800, so every character fits into one unit;
        // the larger one ends at 0x4E00 + 4999 = 0x6187.
        for (int i = 0; i < c.count; ++i)
            text.push_back(WChar(c.first + char32_t(i)));
        const int width = font->MeasurePrefixes(text, nullptr);
        EXPECT_LE(font->CachedOtherGlyphs(), c.most);
        // The second pass starts with the cache as the first one left it and must still come to
        // the same width.
        EXPECT_EQ(font->MeasurePrefixes(text, nullptr), width);
        EXPECT_EQ(font->MeasurePrefixes(u"\u20AC", nullptr), euro);
    }
}

TEST_F(GdiTextTest, DrawTextAlignment)
{
    const RECT box{10, 5, 190, 55};
    const int width = m_dc.GetTextExtent(u"Label").cx;
    const int height = m_font->Metrics().tmHeight;
    struct Case {
        const char* what;
        std::uint32_t flags;
        LONG left;  // where the text's extent begins and ends
        LONG top;
    };
    // The box is 180 wide and 50 high, which gives the two centring sums. The last row leaves out
    // DT_SINGLELINE, and the vertical flag then has no effect.
    const Case cases[] = {
        {"left top", DT_LEFT | DT_TOP | DT_SINGLELINE, box.left, box.top},
        {"centre", DT_CENTER | DT_SINGLELINE, box.left + (180 - width) / 2, box.top},
        {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, box.right - width, box.bottom - height},
        {"vertical centre", DT_VCENTER | DT_SINGLELINE, box.left, box.top + (50 - height) / 2},
        {"vertical centre needs a single line", DT_VCENTER, box.left, box.top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        // DrawText takes the rectangle by reference and may write to it, so every case gets a
        // fresh copy.
        RECT r = box;
        const int result = m_dc.DrawText(u"Label", r, c.flags);
        const RECT ink = Ink();
        EXPECT_GE(ink.left, c.left);
        EXPECT_LE(ink.right, c.left + width + 1);
        EXPECT_LE(ink.left - c.left, 2);  // the glyphs begin at their pen position
        EXPECT_GE(ink.top, c.top);
        EXPECT_LE(ink.bottom, c.top + height);
        // For a single line placed by DT_VCENTER or DT_BOTTOM the result is the distance from the
        // top of the box to the bottom of the text. At the bottom that is (55 - height) + height -
        // 5 = 50, the whole box. Otherwise it is just the text height.
        EXPECT_EQ(result, (c.flags & DT_SINGLELINE) && (c.flags & (DT_VCENTER | DT_BOTTOM)) ? c.top + height - box.top
                                                                                            : height);
    }
}

TEST_F(GdiTextTest, DrawTextWordBreaksAndLineFeeds)
{
    const int lineHeight = m_font->Metrics().tmHeight;
    const int hello = m_dc.GetTextExtent(u"Hello").cx;
    const int world = m_dc.GetTextExtent(u"World").cx;
    const int both = m_dc.GetTextExtent(u"Hello World").cx;
    struct Case {
        const char* what;
        WStringView text;
        std::uint32_t flags;
        LONG width;
        LONG expectedWidth;
        int lines;
    };
    // The measured width is that of the longest line, whether the given width was larger, as with
    // 500, or smaller, as with 5. In the single-line case the line feed has no width, so the
    // result is "Hello World" less its blank.
    const Case cases[] = {
        {"fits on one line", u"Hello World", DT_WORDBREAK, both, both, 1},
        {"one pixel too narrow breaks at the blank", u"Hello World", DT_WORDBREAK, both - 1, std::max(hello, world), 2},
        {"a word wider than the line stays whole", u"Hello World", DT_WORDBREAK, 5, std::max(hello, world), 2},
        {"blanks at the break are not carried", u"Hello     World", DT_WORDBREAK, hello + 2, std::max(hello, world), 2},
        {"a line feed breaks", u"Hello\nWorld", 0, 500, std::max(hello, world), 2},
        {"CR LF is one break", u"Hello\r\nWorld", 0, 500, std::max(hello, world), 2},
        {"single line ignores line feeds", u"Hello\nWorld", DT_SINGLELINE, 500, both - m_font->Advance(U' '), 1},
        {"without word breaks a long line stays", u"Hello World", 0, 10, both, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rectangle is only one pixel high, so the expected bottom can come only from the
        // measured lines. Left and top must stay where they are.
        RECT r{20, 10, 20 + c.width, 11};
        EXPECT_EQ(m_dc.DrawText(c.text, r, c.flags | DT_CALCRECT), lineHeight * c.lines);
        EXPECT_EQ(r, (RECT{20, 10, 20 + c.expectedWidth, 10 + lineHeight * c.lines}));
    }
    // Drawn: the second line lies one line height below the first.
    Clear();
    RECT r{0, 0, both - 1, 60};
    m_dc.DrawText(u"Hello World", r, DT_WORDBREAK | DT_NOCLIP);
    const RECT ink = Ink();
    // Text on one line could not leave ink below lineHeight; reaching 8 pixels further proves that
    // the second line was drawn.
    EXPECT_GE(ink.bottom, lineHeight + 8);
    EXPECT_LE(ink.right, std::max(hello, world) + 1);
}

TEST_F(GdiTextTest, DrawTextEllipsisPrefixesAndClipping)
{
    const RECT narrow{0, 0, 60, 20};
    // The cut text with its ellipsis looks exactly like the shorter text drawn directly.
    RECT r = narrow;
    Clear();
    m_dc.DrawText(u"Hello wonderful world", r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // A copy of the picture, as the same surface is cleared and drawn on again below.
    CSurface cut = m_surface;
    RECT calc = narrow;
    m_dc.DrawText(u"Hello wonderful world", calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(calc.right, narrow.right);
    int keep = 0;
    std::vector<int> prefix;
    SIZE size;
    ASSERT_TRUE(m_dc.GetTextExtentExPoint(u"Hello wonderful world", &prefix, size));
    const int dots = m_dc.GetTextExtent(u"...").cx;
    // prefix[i] is the width of i + 1 characters, so when the loop stops, keep is the largest
    // number of characters that fits into 60 pixels together with the dots.
    while (keep < int(prefix.size()) && prefix[std::size_t(keep)] + dots <= 60)
        ++keep;
    const WString expected = WString(u"Hello wonderful world").substr(0, std::size_t(keep)) + u"...";
    Clear();
    r = narrow;
    m_dc.DrawText(expected, r, DT_SINGLELINE);
    // A pixel has two bytes, hence the division. Rows of 200 pixels need no padding, so only real
    // pixels are compared.
    EXPECT_EQ(std::vector<Pixel>(cut.Data(), cut.Data() + cut.SizeBytes() / 2),
              std::vector<Pixel>(m_surface.Data(), m_surface.Data() + m_surface.SizeBytes() / 2));
    // A text that fits gets no ellipsis.
    calc = RECT{0, 0, 200, 20};
    m_dc.DrawText(u"Hi", calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // The rectangle shrinks from 200 to the width of the text alone; dots would make it wider.
    EXPECT_EQ(calc.right, m_dc.GetTextExtent(u"Hi").cx);

    // Prefix marks: "&F" underlines F and is as wide as "F"; with DT_NOPREFIX the "&" shows.
    calc = RECT{0, 0, 200, 20};
    m_dc.DrawText(u"&File", calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, m_dc.GetTextExtent(u"File").cx);
    calc = RECT{0, 0, 200, 20};
    m_dc.DrawText(u"&File", calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, m_dc.GetTextExtent(u"&File").cx);
    calc = RECT{0, 0, 200, 20};
    m_dc.DrawText(u"A&&B", calc, DT_SINGLELINE | DT_CALCRECT);
    // A doubled "&" is shown as a single one and marks no prefix.
    EXPECT_EQ(calc.right, m_dc.GetTextExtent(u"A&B").cx);
    Clear();
    r = RECT{0, 0, 200, 40};
    m_dc.DrawText(u"&F", r, DT_SINGLELINE);
    // The baseline lies tmAscent below the top of the text, and the underline is looked for one
    // pixel below it, where the F itself has no ink.
    const LONG underline = m_font->Metrics().tmAscent + 1;
    EXPECT_EQ(m_surface.GetPixel(1, underline), ColorToPixel(kInk));

    // Clipping to the rectangle unless DT_NOCLIP.
    Clear();
    // 20 x 8 is smaller than the text in both directions, so the right and the bottom edge both
    // have something to cut off.
    r = RECT{0, 0, 20, 8};
    m_dc.DrawText(u"Wide text", r, DT_SINGLELINE);
    EXPECT_LE(Ink().right, 20);
    EXPECT_LE(Ink().bottom, 8);
    Clear();
    r = RECT{0, 0, 20, 8};
    m_dc.DrawText(u"Wide text", r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink().right, 20);
}

TEST_F(GdiTextTest, BackgroundModesAndTextOut)
{
    Clear();
    m_dc.SetBkMode(OPAQUE);
    m_dc.SetBkColor(RGB(0, 0, 255));
    ASSERT_TRUE(m_dc.TextOut(5, 5, u"Hi"));
    const SIZE size = m_dc.GetTextExtent(u"Hi");
    EXPECT_EQ(m_surface.GetPixel(5, 5), ColorToPixel(RGB(0, 0, 255)));  // the text box is filled
    // The filled box is as large as the text extent. This is its last pixel, and the column after
    // it must still hold the 0 from Clear().
    EXPECT_EQ(m_surface.GetPixel(5 + size.cx - 1, 5 + size.cy - 1), ColorToPixel(RGB(0, 0, 255)));
    EXPECT_EQ(m_surface.GetPixel(5 + size.cx, 5), 0);
    Clear();
    m_dc.SetBkMode(TRANSPARENT);
    ASSERT_TRUE(m_dc.TextOut(5, 5, u"Hi"));
    // No glyph touches the corner of the text box, so only a filled background could have changed
    // this pixel.
    EXPECT_EQ(m_surface.GetPixel(5, 5), 0);
    const RECT ink = Ink();
    EXPECT_FALSE(IsRectEmpty(ink));
    EXPECT_GE(ink.top, 5 + m_font->Metrics().tmAscent - m_font->Metrics().tmHeight);
    // Without a font TextOut reports false, and DrawText returns a height of 0.
    m_dc.SelectFont(nullptr);
    EXPECT_FALSE(m_dc.TextOut(0, 0, u"x"));
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(m_dc.DrawText(u"x", r, 0), 0);
}

}  // namespace
