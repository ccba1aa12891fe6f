/*
 * Builds list entries and puts them in order. The factories build on each other, and those that
 * take a sort kind set it last, when the text is final. SortListEntries asks Less about
 * neighbouring entries, and Less picks the comparison by the left entry's kind. Natural order
 * works on a cached key that holds positions within m_text, so text and key must change together;
 * SetText and SetSortKind see to that.
 */
#include "ui/controls/CListEntry.h"

#include "core/ContentIdTable.h"
#include "core/texts/Texts.h"
#include "foundation/util/CFolderTable.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Format.h"
#include "ui/theme/CThemeLayouts.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxFontFace = 31;

bool IsDigit(WChar ch) { return ch >= u'0' && ch <= u'9'; }

// The numeric order of two runs of digits of any length: leading zeros dropped, then the longer
// is larger, then the digits decide.
int CompareDigits(WStringView a, WStringView b)
{
    // A run of zeros trims to nothing, so "0" and "000" count as equal.
    const auto trim = [](WStringView digits) {
        const std::size_t first = digits.find_first_not_of(u'0');
        return first == WStringView::npos ? WStringView() : digits.substr(first);
    };
    a = trim(a);
    b = trim(b);
    // Without leading zeros the longer run is the larger number: "007" against "12" compares 7
    // with 12 and gives -1. Nothing is converted to an integer, so long runs cannot overflow.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

// Splits the text where digits and other characters meet; spaces and punctuation count as letters.
// "Row12b" gives runs starting at 0, 3 and 5 with lengths 3, 2 and 1, and runKinds 0x121.
NaturalKey NaturalKey::Of(WStringView text)
{
    NaturalKey key;
    std::size_t position = 0;
    for (std::size_t run = 0; run < kMaxRuns && position < text.size(); ++run) {
        const bool digits = IsDigit(text[position]);
        std::size_t end = position + 1;
        while (end < text.size() && IsDigit(text[end]) == digits) {
            ++end;
        }
        key.runKinds |= (digits ? kDigits : kLetters) << (4 * run);
        key.starts[run] = static_cast<std::uint32_t>(position);
        key.lengths[run] = static_cast<std::uint32_t>(end - position);
        position = end;
    }
    return key;
}

// Both kinds are non-zero, so the first zero group of four bits marks the end and no count has to
// be stored. An empty text has no runs.
std::size_t NaturalKey::RunCount() const
{
    std::size_t count = 0;
    while (count < kMaxRuns && KindOf(count) != 0) {
        ++count;
    }
    return count;
}

CListEntry::CListEntry(WString text, std::int32_t value) : m_value(value), m_text(std::move(text)) {}

std::unique_ptr<CListEntry> CListEntry::WithSymbol(WString text, std::int32_t value, const CImageRef& strip,
                                                   int cellBase)
{
    auto entry = std::make_unique<CListEntry>(std::move(text), value);
    entry->m_symbol.Overlay(strip);
    entry->m_symbolCellBase = cellBase;
    return entry;
}

std::unique_ptr<CListEntry> CListEntry::WithNumber(WString text, std::int32_t value, const CImageRef& strip,
                                                   int cellBase, std::int32_t number, ListSortKind kind)
{
    auto entry = WithSymbol(std::move(text), value, strip, cellBase);
    entry->m_number = number;
    entry->SetSortKind(kind);
    return entry;
}

std::unique_ptr<CListEntry> CListEntry::FromCidText(std::uint32_t contentId, int buttonStyle, std::int32_t value,
                                                    WStringView textKey)
{
    const ContentIdInfo* row = FindContentId(contentId);
    WString text;
    // A given text key wins over the row's label. A row without a label gives an empty text, and
    // the "Unknown CID" text is left for ids without a row.
    if (!textKey.empty()) {
        text = GetText(textKey);
    } else if (row != nullptr) {
        text = row->labelKey != nullptr ? GetText(row->labelKey) : WString();
    } else {
        text = platform::Format(u"Unknown CID: %d", std::int32_t(contentId)).value_or(WString());
    }
    auto entry = std::make_unique<CListEntry>(std::move(text), value);
    // The style's image settings come first, so that the row's files and cell count replace them;
    // an id without a row keeps the style's image.
    entry->m_symbol = ThemeLayouts().ButtonStyle(buttonStyle).image;
    if (row != nullptr) {
        const WString folder = BuildFolderPath(Folder::Theme);
        entry->m_symbol.SetFile(row->image != nullptr ? folder + WString(row->image) : WString());
        entry->m_symbol.SetMask(row->maskImage != nullptr ? folder + WString(row->maskImage) : WString());
        entry->m_symbol.cellCount = row->cellCount;
        // cellCount is assigned directly, so its bit has to be raised here to mark the field as
        // set.
        entry->m_symbol.setBits |= CImageRef::kCellCountBit;
    }
    return entry;
}

std::unique_ptr<CListEntry> CListEntry::FromCid(std::uint32_t contentId, int buttonStyle, std::int32_t value)
{
    auto entry = FromCidText(contentId, buttonStyle, value, {});
    entry->SetSortKind(ListSortKind::Natural);
    return entry;
}

void CListEntry::SetFit(const RECT& fitted, const RECT& iconRect, bool scaled)
{
    m_fitRect = fitted;
    m_fitFor = iconRect;
    m_scaled = scaled;
    m_fitted = true;
}

void CListEntry::SetText(WString text)
{
    m_text = std::move(text);
    // The old key's starts and lengths refer to the old text and could reach past the end of a
    // shorter one.
    if (m_sortKind == ListSortKind::Natural) {
        m_key = NaturalKey::Of(m_text);
    }
}

void CListEntry::SetSortKind(ListSortKind kind)
{
    m_sortKind = kind;
    m_key = kind == ListSortKind::Natural ? NaturalKey::Of(m_text) : NaturalKey{};
}

// A longer name is cut without notice.
void CListEntry::SetFontFace(WStringView face) { m_fontFace = WString(face.substr(0, kMaxFontFace)); }

bool CListEntry::Less(const CListEntry& other) const
{
    switch (m_sortKind) {
    case ListSortKind::Number:
        return m_number < other.m_number;
    case ListSortKind::NumberThenText:
        if (m_number != other.m_number) {
            return m_number < other.m_number;
        }
        return m_text < other.m_text;
    case ListSortKind::Natural:
        return NaturalLess(other);
    case ListSortKind::Plain:
        break;
    }
    return m_text < other.m_text;
}

// Compares run by run when both texts have the same pattern of runs, and whole texts ignoring case
// otherwise. A letter difference decides at once, while a digit difference is just remembered, so
// later letters outrank earlier numbers: "A10b" sorts before "A2x", although 2 is below 10.
bool CListEntry::NaturalLess(const CListEntry& other) const
{
    // Another entry's key is made only for natural-kind entries: take its runs as they are now.
    const NaturalKey otherKey = other.m_sortKind == ListSortKind::Natural ? other.m_key : NaturalKey::Of(other.m_text);
    if (m_key.runKinds != otherKey.runKinds) {
        return platform::CompareNoCase(m_text, other.m_text) < 0;
    }
    const WStringView a(m_text);
    const WStringView b(other.m_text);
    int provisional = 0;  // -1 less, 1 not less, 0 undecided
    const std::size_t runs = m_key.RunCount();
    for (std::size_t run = 0; run < runs; ++run) {
        const WStringView runA = a.substr(m_key.starts[run], m_key.lengths[run]);
        const WStringView runB = b.substr(otherKey.starts[run], otherKey.lengths[run]);
        if (m_key.KindOf(run) == NaturalKey::kLetters) {
            // Just the common length is compared, so "ab1" and "abc1" tie on their letters and
            // their digits decide.
            const std::size_t length = std::min(runA.size(), runB.size());
            const int order = platform::CompareNoCase(runA.substr(0, length), runB.substr(0, length));
            if (order != 0) {
                return order < 0;
            }
        } else if (provisional == 0) {
            // The first digit run that differs settles the provisional order; later digit runs are
            // then skipped.
            int order = CompareDigits(runA, runB);
            // "10 x" against "9 x" compares as 1 and is turned to -1, so 10 comes first.
            if (run == 0) {
                order = -order;  // leading numbers sort in descending order
            }
            provisional = order;
        }
    }
    // A full tie gives false, also for texts that differ only after the fifth run, so the sort
    // leaves such neighbours in place.
    return provisional < 0;
}

int SortListEntries(ListEntries& entries)
{
    int passes = 0;
    if (entries.size() < 2) {
        return passes;
    }
    bool swapped = true;
    while (swapped) {
        swapped = false;
        ++passes;
        // Walking from the end carries a small entry to the front in one pass. Sort numbers 3, 1,
        // 2 become 1, 3, 2, then 1, 2, 3; a third pass finds nothing to swap, and the result is 3.
        for (std::size_t i = entries.size() - 1; i > 0; --i) {
            if (entries[i]->Less(*entries[i - 1])) {
                std::swap(entries[i], entries[i - 1]);
                swapped = true;
            }
        }
    }
    return passes;
}
