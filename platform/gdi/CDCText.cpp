// Text output of CDC: metrics, extents, TextOut and DrawText.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CDCAccess.h"
#include "platform/gdi/CFont.h"

#include <mutex>

namespace platform {
namespace {

// One laid-out line: its characters (prefix marks removed, ellipsis added) and the positions of
// the characters to underline.
struct Line {
    WString text;
    std::vector<int> underline;
    int width = 0;
};

// Only the space counts: a line never breaks at a tab or a no-break space.
bool IsBlank(WChar c) { return c == u' '; }

// Removes the prefix marks: "&x" underlines x, "&&" is one "&", a final "&" is dropped.
void StripPrefixes(WStringView text, WString& shown, std::vector<int>& underline)
{
    // Positions index `shown`, not the input: "A&&B&C" becomes "A&BC" with position 3 underlined.
    shown.clear();
    underline.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 >= text.size())
                break;
            ++i;
            if (text[i] != u'&')
                underline.push_back(int(shown.size()));
        }
        shown.push_back(text[i]);
    }
}

void AppendLine(std::vector<Line>& lines, const WString& shown, const std::vector<int>& underline, std::size_t begin,
                std::size_t end, int width)
{
    Line line;
    line.text.assign(shown, begin, end - begin);
    // Positions are made relative to the line: with begin 6 and end 11, position 8 becomes 2.
    // Marks outside the range, such as on a blank dropped at a break, are left out.
    for (int u : underline) {
        if (std::size_t(u) >= begin && std::size_t(u) < end)
            line.underline.push_back(int(std::size_t(u) - begin));
    }
    line.width = width;
    lines.push_back(std::move(line));
}

// Width of shown[begin, end) from the prefix extents.
int Span(const std::vector<int>& prefix, std::size_t begin, std::size_t end)
{
    if (end <= begin)
        return 0;
    // Each prefix entry is the extent after its character: with {5, 9, 15}, the span [1, 3) is 15
    // - 5 = 10.
    return prefix[end - 1] - (begin > 0 ? prefix[begin - 1] : 0);
}

// Breaks one paragraph shown[begin, end) into lines no wider than `width` where blanks allow.
void WrapParagraph(std::vector<Line>& lines, const WString& shown, const std::vector<int>& underline,
                   const std::vector<int>& prefix, std::size_t begin, std::size_t end, int width)
{
    std::size_t start = begin;
    // Lets an empty paragraph still produce one empty line, so blank lines keep their height.
    bool first = true;
    while (start < end || first) {
        first = false;
        std::size_t lineEnd = start;  // end of the line's last word
        std::size_t next = end;       // where the following line starts
        std::size_t i = start;
        bool broke = false;
        while (i < end) {
            // The next word and the blanks behind it.
            std::size_t wordEnd = i;
            while (wordEnd < end && !IsBlank(shown[wordEnd]))
                ++wordEnd;
            // Until a word has been accepted lineEnd equals start, so the first word is taken
            // however wide it is. That also makes every line move forward and the outer loop end.
            // At 10 units a character and width 50, "aa bb cc" breaks into "aa bb" and "cc".
            if (lineEnd > start && Span(prefix, start, wordEnd) > width) {
                next = i;
                broke = true;
                break;
            }
            lineEnd = wordEnd;
            std::size_t blanksEnd = wordEnd;
            while (blanksEnd < end && IsBlank(shown[blanksEnd]))
                ++blanksEnd;
            i = blanksEnd;
        }
        if (!broke)
            next = end;
        // The line stops at its last word, so the blanks at a break or at the paragraph's end are
        // neither drawn nor measured.
        AppendLine(lines, shown, underline, start, lineEnd, Span(prefix, start, lineEnd));
        start = next;
    }
}

}  // namespace

bool CDC::GetTextMetrics(TEXTMETRIC& metrics) const
{
    if (m_state.font == nullptr)
        return false;
    metrics = m_state.font->Metrics();
    return true;
}

bool CDC::GetTextExtentExPoint(WStringView text, std::vector<int>* prefix, SIZE& size)
{
    if (m_state.font == nullptr)
        return false;
    size.cx = m_state.font->MeasurePrefixes(text, prefix);
    size.cy = m_state.font->Metrics().tmHeight;
    return true;
}

SIZE CDC::GetTextExtent(WStringView text)
{
    // Stays zero when no font is selected, as the call below then leaves it untouched.
    SIZE size{};
    (void)GetTextExtentExPoint(text, nullptr, size);
    return size;
}

// Needs a selected font and a target, which callers check. The position is logical, while `clip`
// is in target coordinates.
void CDC::DrawGlyphRun(int x, int y, WStringView text, const std::vector<int>* underline, const RECT* clip)
{
    CFont& font = *m_state.font;
    const TEXTMETRIC& metrics = font.Metrics();
    std::vector<RECT> clips;
    const RECT bounds = m_surface->Bounds();
    for (const RECT& r : m_state.clip.Rects()) {
        // Cutting to the surface here lets the loops below write through raw row pointers.
        const RECT part = IntersectRect(clip != nullptr ? IntersectRect(r, *clip) : r, bounds);
        if (!IsRectEmpty(part))
            clips.push_back(part);
    }
    if (clips.empty())
        return;

    const LONG left = x + m_origin.x;
    const LONG top = y + m_origin.y;
    const LONG baseline = top + metrics.tmAscent;
    const Pixel ink = ColorToPixel(m_state.textColor);
    const Pixel paper = ColorToPixel(m_state.bkColor);
    std::vector<int> prefix;
    const int width = font.MeasurePrefixes(text, &prefix);

    // One Access spans background, glyphs and underlines, so a shared surface is locked throughout
    // and receives a single change report.
    Access access(*this);
    // The background goes first; painted later it would cover the glyphs.
    if (m_state.bkMode == OPAQUE) {
        const RECT box{left, top, left + width, top + metrics.tmHeight};
        access.ForEachPart(clips, box, [&](const RECT& part) {
            for (LONG row = part.top; row < part.bottom; ++row)
                std::fill(m_surface->Row(row) + part.left, m_surface->Row(row) + part.right, paper);
        });
    }

    LONG pen = left;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. An unpaired surrogate is looked up as it is.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        const CFont::Glyph& glyph = font.GetGlyph(cp);
        if (!glyph.bits.empty()) {
            // glyph.top counts upwards from the baseline to the bitmap's first row: baseline 20,
            // top 12 and 14 rows cover rows 8 to 21.
            const RECT box{pen + glyph.left, baseline - glyph.top, pen + glyph.left + glyph.width,
                           baseline - glyph.top + glyph.rows};
            const int pitch = glyph.Pitch();
            access.ForEachPart(clips, box, [&](const RECT& part) {
                for (LONG row = part.top; row < part.bottom; ++row) {
                    const std::uint8_t* bits = glyph.bits.data() + std::size_t(row - box.top) * std::size_t(pitch);
                    Pixel* out = m_surface->Row(row);
                    for (LONG col = part.left; col < part.right; ++col) {
                        // Counted from the glyph's own left edge, not the part's, so a clipped
                        // glyph still reads the right bits. The highest bit is leftmost: bx = 10
                        // tests 0x20 in byte 1.
                        const LONG bx = col - box.left;
                        if (bits[bx >> 3] & (0x80 >> (bx & 7)))
                            out[col] = ink;
                    }
                }
            });
        }
        // Glyphs without a bitmap still move the pen.
        pen += glyph.advance;
    }

    if (underline != nullptr) {
        const LONG row = baseline + 1;
        for (int u : *underline) {
            if (u < 0 || std::size_t(u) >= text.size())
                continue;
            // Runs from the extent before the character to the extent after it: with {7, 13},
            // position 1 is underlined from 7 to 13.
            const LONG from = left + (u > 0 ? prefix[std::size_t(u) - 1] : 0);
            const RECT line{from, row, left + prefix[std::size_t(u)], row + 1};
            access.ForEachPart(clips, line, [&](const RECT& part) {
                std::fill(m_surface->Row(part.top) + part.left, m_surface->Row(part.top) + part.right, ink);
            });
        }
    }
}

bool CDC::TextOut(int x, int y, WStringView text)
{
    if (m_state.font == nullptr || !HasTarget())
        return false;
    DrawGlyphRun(x, y, text, nullptr, nullptr);
    return true;
}

int CDC::DrawText(WStringView text, RECT& rect, std::uint32_t format)
{
    if (m_state.font == nullptr)
        return 0;
    const bool calc = (format & DT_CALCRECT) != 0;
    // Measuring needs a font but no target.
    if (!calc && !HasTarget())
        return 0;
    if (text.empty()) {
        if (calc) {
            rect.right = rect.left;
            rect.bottom = rect.top;
        }
        return 0;
    }
    CFont& font = *m_state.font;
    const TEXTMETRIC& metrics = font.Metrics();

    WString shown;
    std::vector<int> underline;
    if (format & DT_NOPREFIX)
        shown.assign(text);
    else
        StripPrefixes(text, shown, underline);

    std::vector<int> prefix;
    // Measured once over the whole text, line breaks included, so Span can give the width of any
    // stretch of it.
    font.MeasurePrefixes(shown, &prefix);
    const int width = RectWidth(rect);
    const bool single = (format & DT_SINGLELINE) != 0;

    std::vector<Line> lines;
    std::size_t begin = 0;
    // The last paragraph sets next to size + 1, which ends the loop. The `<=` admits the empty
    // paragraph behind a final line feed, so "a\n" has two lines.
    while (begin <= shown.size()) {
        std::size_t end = shown.size();
        std::size_t next = end + 1;
        if (!single) {
            for (std::size_t i = begin; i < shown.size(); ++i) {
                if (shown[i] == u'\r' || shown[i] == u'\n') {
                    end = i;
                    next = i + 1;
                    if (shown[i] == u'\r' && i + 1 < shown.size() && shown[i + 1] == u'\n')
                        ++next;
                    break;
                }
            }
        }
        if (format & DT_WORDBREAK)
            WrapParagraph(lines, shown, underline, prefix, begin, end, width);
        else
            AppendLine(lines, shown, underline, begin, end, Span(prefix, begin, end));
        begin = next;
    }

    if (format & DT_END_ELLIPSIS) {
        static constexpr WStringView kEllipsis = u"...";
        const int ellipsisWidth = font.MeasurePrefixes(kEllipsis, nullptr);
        for (Line& line : lines) {
            if (line.width <= width)
                continue;
            std::vector<int> linePrefix;
            // Measured afresh, as `prefix` counts from the start of the whole text, not of this
            // line.
            font.MeasurePrefixes(line.text, &linePrefix);
            std::size_t keep = line.text.size();
            // With extents {10, 20, 30, 40}, an ellipsis of 9 and width 30, two characters stay
            // and the line is 29 wide. If not even the ellipsis fits, it stands alone and exceeds
            // the width.
            while (keep > 0 && linePrefix[keep - 1] + ellipsisWidth > width)
                --keep;
            line.text.resize(keep);
            line.text.append(kEllipsis);
            // Marks on removed characters must go, or the dots would be underlined.
            std::erase_if(line.underline, [&](int u) { return std::size_t(u) >= keep; });
            line.width = (keep > 0 ? linePrefix[keep - 1] : 0) + ellipsisWidth;
        }
    }

    const int lineHeight = metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
    const int total = lineHeight * int(lines.size());
    // Comes after the ellipsis step, so the measured width is that of the shortened lines.
    if (calc) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }

    LONG y = rect.top;
    // A height of 50 and a line of 16 put the text 17 below the top. A line taller than the
    // rectangle starts above it.
    if (single && (format & DT_VCENTER))
        y = rect.top + (RectHeight(rect) - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect.bottom - lineHeight;
    const LONG firstLine = y;
    // Moved to target coordinates, as DrawGlyphRun intersects it with the clipping region.
    const RECT deviceClip = OffsetRect(rect, m_origin.x, m_origin.y);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &deviceClip;
    for (const Line& line : lines) {
        LONG x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (width - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - line.width;
        // An empty line draws nothing but still moves y down.
        if (!line.text.empty())
            DrawGlyphRun(x, y, line.text, line.underline.empty() ? nullptr : &line.underline, clip);
        y += lineHeight;
    }
    // Measured from the rectangle's top: in the centred example above, 17 + 16 = 33.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return firstLine + lineHeight - rect.top;
    return total;
}

}  // namespace platform
