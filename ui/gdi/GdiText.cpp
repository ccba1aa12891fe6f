#include "ui/gdi/GdiText.h"

#include "foundation/util/AlignRect.h"
#include "ui/theme/CTextStyle.h"

#include <algorithm>
#include <vector>

namespace {

constexpr WChar kLineFeed = u'\n';
constexpr WChar kBlank = u' ';
constexpr WChar kTab = u'\t';
constexpr std::uint32_t kFormatBits = 0xFFFFF;

// The extent after every character in the selected size; false without one.
bool Extents(CGdiTextContext& context, WStringView text, std::vector<int>& prefix)
{
    SIZE size{};
    return context.DC().GetTextExtentExPoint(text, &prefix, size);
}

// The width of text[begin, end) from the prefix extents.
int Span(const std::vector<int>& prefix, std::size_t begin, std::size_t end)
{
    const int through = end > 0 ? prefix[end - 1] : 0;
    const int before = begin > 0 ? prefix[begin - 1] : 0;
    return through - before;
}

// The two characters of the current line (from `lineStart` of `out`) before the cut give way to
// the ellipsis, which ends the text.
void CutWithEllipsis(WString& out, std::size_t lineStart)
{
    const std::size_t drop = std::min<std::size_t>(2, out.size() - lineStart);
    out.erase(out.size() - drop);
    out.push_back(kEllipsis);
}

// Draws lines with the spacing that MeasureTextLines counts (line height plus external leading).
void DrawLines(CGdiTextContext& context, WStringView text, RECT rect, std::uint32_t format)
{
    (void)context.DC().DrawText(text, rect, (format & kFormatBits) | DT_NOCLIP | DT_NOPREFIX | DT_EXTERNALLEADING);
}

// The measure moved to the rectangle's top-left corner and placed in it by the alignment word.
RECT Place(const RECT& measure, const RECT& rect, std::uint32_t alignment)
{
    RECT placed = platform::OffsetRect(measure, rect.left, rect.top);
    AlignRect(rect, placed, alignment);
    return placed;
}

bool Fits(const RECT& measure, const RECT& rect)
{
    return platform::RectWidth(measure) <= platform::RectWidth(rect) &&
           platform::RectHeight(measure) <= platform::RectHeight(rect);
}

// The line limit of a rectangle in the selected size.
int LinesThatFit(const CGdiTextContext& context, const RECT& rect)
{
    const int spacing = context.LineSpacing();
    return spacing > 0 ? platform::RectHeight(rect) / spacing : 0;
}

// Block mode: the whole text in the first size whose measure fits; a tab splits it into a part
// at the left edge and a part at the right edge, both at the height the alignment gives the
// whole block.
void DrawBlock(CGdiTextContext& context, const WString& text, const RECT& rect, std::uint32_t flags,
               std::uint32_t alignment, RECT& last)
{
    for (int size = 0; size < CGdiTextContext::kSizes; ++size) {
        if (!context.SelectStyleFont(size))
            return;
        last = MeasureTextLines(context, text);
        if (!Fits(last, rect))
            continue;
        const std::size_t tab = text.find(kTab);
        if (tab != WString::npos) {
            const RECT placed = Place(last, rect, alignment);
            const RECT band{rect.left, placed.top, rect.right, placed.bottom};
            DrawLines(context, WStringView(text).substr(0, tab), band, flags & ~(DT_CENTER | DT_RIGHT | DT_BOTTOM));
            DrawLines(context, WStringView(text).substr(tab + 1), band, (flags & ~DT_CENTER) | DT_RIGHT);
            last = rect;
        } else {
            last = Place(last, rect, alignment);
            DrawLines(context, text, last, flags);
        }
        return;
    }
    last = rect;
    (void)context.DC().DrawText(text, last, DT_NOCLIP | DT_NOPREFIX);
}

// Word-wrapped and one-line texts: sizes 0 to 2 without a line limit, then size 3 with the
// limit that `lastLimit` gives for it; with AlignNoAdjust only size 0 with that limit.
bool DrawInLargestSize(CGdiTextContext& context, WStringView text, const RECT& rect, std::uint32_t flags,
                       std::uint32_t alignment, RECT& last, int (*lastLimit)(const CGdiTextContext&, const RECT&))
{
    if ((flags & AlignNoAdjust) != 0) {
        return context.SelectStyleFont(0) &&
               DrawWrappedText(context, text, rect, &last, lastLimit(context, rect), alignment, flags);
    }
    for (int size = 0; size < CGdiTextContext::kSizes; ++size) {
        if (!context.SelectStyleFont(size))
            return false;
        const int limit = size + 1 < CGdiTextContext::kSizes ? 0 : lastLimit(context, rect);
        if (DrawWrappedText(context, text, rect, &last, limit, alignment, flags))
            return true;
    }
    return false;
}

// A single-line text (DT_SINGLELINE): a size fits only when the whole text fits on one line,
// since the platform draws such a text on one line whatever breaks a wrap put into it; size 3
// (or size 0 with AlignNoAdjust) cuts it with the ellipsis.
void DrawSingleLine(CGdiTextContext& context, const WString& text, const RECT& rect, std::uint32_t flags,
                    std::uint32_t alignment, RECT& last)
{
    const int lastSize = (flags & AlignNoAdjust) != 0 ? 0 : CGdiTextContext::kSizes - 1;
    for (int size = 0; size <= lastSize; ++size) {
        if (!context.SelectStyleFont(size))
            return;
        if (size < lastSize) {
            last = MeasureTextLines(context, text);
            if (platform::RectWidth(last) >= platform::RectWidth(rect) || !Fits(last, rect))
                continue;
        }
        if (DrawWrappedText(context, text, rect, &last, 1, alignment, flags))
            return;
    }
}

}  // namespace

WString RemoveOptionalHyphens(WStringView text)
{
    WString out;
    out.reserve(text.size());
    for (const WChar c : text) {
        if (c != kOptionalHyphen)
            out.push_back(c);
    }
    return out;
}

RECT MeasureTextLines(CGdiTextContext& context, WStringView text)
{
    std::vector<int> prefix;
    if (!Extents(context, text, prefix))
        return RECT{};
    int lines = 1;
    int widest = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kLineFeed) {
            widest = std::max(widest, Span(prefix, start, i));
            start = i + 1;
            ++lines;
        }
    }
    widest = std::max(widest, Span(prefix, start, text.size()));
    const TEXTMETRIC& metrics = context.Metrics();
    return RECT{0, 0, widest, lines * metrics.tmHeight + (lines - 1) * metrics.tmExternalLeading};
}

bool WrapText(CGdiTextContext& context, WString& text, int width, int lineLimit)
{
    std::vector<int> prefix;
    if (text.empty() || !Extents(context, text, prefix)) {
        text = RemoveOptionalHyphens(text);
        return true;
    }

    WString out;
    out.reserve(text.size() + 1);
    int linesLeft = lineLimit > 0 ? lineLimit : 0;  // 0: no limit
    std::size_t lineStart = 0;                      // where the current line starts in `out`
    int lineWidth = 0;
    std::ptrdiff_t opportunity = -1;  // the line's last blank or optional hyphen in `text`
    std::size_t opportunityOut = 0;   // where it stands (or would stand) in `out`
    const auto newLine = [&] {
        out.push_back(kLineFeed);
        if (linesLeft > 0)
            --linesLeft;
        lineStart = out.size();
        lineWidth = 0;
        opportunity = -1;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const WChar c = text[i];
        if (c == kLineFeed) {
            if (linesLeft == 1) {
                CutWithEllipsis(out, lineStart);
                text = std::move(out);
                return true;
            }
            newLine();
            ++i;
            continue;
        }
        if (c == kOptionalHyphen) {
            // Invisible and without width unless the line breaks here.
            opportunity = std::ptrdiff_t(i);
            opportunityOut = out.size();
            ++i;
            continue;
        }
        const int w = Span(prefix, i, i + 1);
        if (lineWidth + w < width) {
            if (c == kBlank) {
                opportunity = std::ptrdiff_t(i);
                opportunityOut = out.size();
            }
            out.push_back(c);
            lineWidth += w;
            ++i;
            continue;
        }

        // `c` overflows the line.
        if (linesLeft == 1) {
            if (i < 2)
                out.clear();
            else
                CutWithEllipsis(out, lineStart);
            text = std::move(out);
            return true;
        }
        if (c == kBlank) {
            newLine();
            ++i;
            continue;
        }
        if (opportunity < 0)
            return false;
        const bool hyphen = text[std::size_t(opportunity)] == kOptionalHyphen;
        out.resize(opportunityOut);
        if (hyphen)
            out.push_back(u'-');
        i = std::size_t(opportunity) + 1;
        newLine();
    }
    text = std::move(out);
    return true;
}

bool DrawWrappedText(CGdiTextContext& context, WStringView text, const RECT& rect, RECT* drawn, int lineLimit,
                     std::uint32_t alignment, std::uint32_t format)
{
    WString wrapped(text);
    if (!WrapText(context, wrapped, platform::RectWidth(rect), lineLimit))
        return false;
    RECT measure = MeasureTextLines(context, wrapped);
    const bool fits = Fits(measure, rect);
    if (fits) {
        measure = Place(measure, rect, alignment);
        DrawLines(context, wrapped, measure, format);
    }
    if (drawn != nullptr)
        *drawn = measure;
    return fits;
}

void DrawTextFitted(CGdiTextContext& context, WStringView text, RECT& rect, std::uint32_t flags,
                    std::uint32_t alignment, RECT* drawn)
{
    if (text.empty()) {
        if (drawn != nullptr)
            *drawn = RECT{rect.left, rect.top, rect.left, rect.bottom};
        return;
    }
    platform::CDC& dc = context.DC();
    const int bkMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF color = dc.SetTextColor(context.Color());

    WString work(text);
    if ((flags & DT_SINGLELINE) != 0) {
        flags &= ~DT_WORDBREAK;
        std::replace(work.begin(), work.end(), kLineFeed, kBlank);
    }
    if (alignment == 0) {
        alignment = flags & kFormatBits;
        if ((flags & (DT_CENTER | DT_RIGHT)) == 0)
            alignment |= AlignLeft;
        if ((flags & (DT_VCENTER | DT_BOTTOM)) == 0)
            alignment |= AlignTop;
    }

    RECT last = rect;
    if ((flags & DT_CALCRECT) != 0) {
        if (context.SelectStyleFont(0)) {
            last = platform::OffsetRect(MeasureTextLines(context, RemoveOptionalHyphens(work)), rect.left, rect.top);
            rect = last;
        }
    } else if ((flags & AlignBlock) != 0) {
        DrawBlock(context, RemoveOptionalHyphens(work), rect, flags, alignment, last);
    } else if ((flags & DT_WORDBREAK) != 0) {
        flags &= ~DT_VCENTER;
        if (!DrawInLargestSize(context, work, rect, flags, alignment, last, LinesThatFit)) {
            // A word wider than the rectangle even in the smallest size: one line, cut with the
            // ellipsis, rather than no caption at all.
            (void)DrawWrappedText(context, work, rect, &last, 1, alignment, flags);
        }
    } else if ((flags & DT_SINGLELINE) != 0) {
        DrawSingleLine(context, RemoveOptionalHyphens(work), rect, flags, alignment, last);
    } else {
        const auto oneLine = [](const CGdiTextContext&, const RECT&) { return 1; };
        (void)DrawInLargestSize(context, RemoveOptionalHyphens(work), rect, flags, alignment, last, oneLine);
    }
    if (drawn != nullptr)
        *drawn = last;
    (void)dc.SetTextColor(color);
    (void)dc.SetBkMode(bkMode);
}

int ScrollTextToCaret(CGdiTextContext& context, WStringView text, int width, int caret, int& first, int& visible,
                      int suffix)
{
    std::vector<int> prefix;
    if (!context.SelectStyleFont(0) || !Extents(context, text, prefix)) {
        visible = 0;
        return 0;
    }
    const int length = int(text.size());
    // e(k): the width of the first k characters.
    const auto e = [&](int k) { return k > 0 ? prefix[std::size_t(k - 1)] : 0; };
    suffix = std::clamp(suffix, 0, length);
    caret = std::clamp(caret, 0, length);
    first = std::clamp(first, 0, length);

    const int available = width - (e(length) - e(length - suffix));
    if (first < caret) {
        while (first < caret && e(caret) - e(first) > available)
            ++first;
    } else {
        first = std::max(caret - 1, 0);
    }
    int end = length - suffix;
    while (end > first && e(end) - e(first) >= available)
        --end;
    visible = std::max(end - first, 0);
    return e(caret) - e(first);
}
