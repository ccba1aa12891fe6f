// The list entries' sort order and the list's neighbour-swap sort.

#include "ui/controls/CListEntry.h"

#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::unique_ptr<CListEntry> Entry(std::u16string text, ListSortKind kind, std::int32_t number = 0,
                                  std::int32_t value = 0)
{
    auto entry = std::make_unique<CListEntry>(std::move(text), value);
    entry->SetSortKind(kind);
    entry->SetNumber(number);
    return entry;
}

struct LessCase {
    const char16_t* a;
    const char16_t* b;
    ListSortKind kind;
    int numberA;
    int numberB;
    bool aLess;
    bool bLess;
};

TEST(ListEntryTest, OrderOfEachSortKind)
{
    constexpr ListSortKind N = ListSortKind::Natural;
    constexpr ListSortKind P = ListSortKind::Plain;
    const LessCase cases[] = {
        // A later number run orders ascending, a leading one descending.
        {u"X 2", u"X 10", N, 0, 0, true, false},
        {u"10 X", u"2 X", N, 0, 0, true, false},
        {u"007 X", u"7 X", N, 0, 0, false, false},
        // Different run patterns compare whole texts ignoring case.
        {u"Word", u"WORD1", N, 0, 0, true, false},
        {u"word2", u"WORD", N, 0, 0, false, true},
        // Letter runs ignore case and compare over the shorter run; a letter run decides at once,
        // even after a number run set the provisional order.
        {u"abc", u"ABD", N, 0, 0, true, false},
        {u"Ab", u"ab", N, 0, 0, false, false},
        {u"x1a", u"x2b", N, 0, 0, true, false},
        {u"x2a", u"x1b", N, 0, 0, true, false},
        // Only the first number difference counts.
        {u"a1b5", u"a2b3", N, 0, 0, true, false},
        // Runs after the fifth are not part of the key.
        {u"a1b1c9", u"a1b1c2", N, 0, 0, false, false},
        // Numbers longer than any integer.
        {u"x 123456789012345678901", u"x 123456789012345678902", N, 0, 0, true, false},
        {u"", u"", N, 0, 0, false, false},
        // Plain: character codes.
        {u"B", u"a", P, 0, 0, true, false},
        {u"X 10", u"X 2", P, 0, 0, true, false},
        // Numbers, and numbers then case-sensitive text.
        {u"z", u"a", ListSortKind::Number, 1, 2, true, false},
        {u"a", u"a", ListSortKind::Number, 3, 3, false, false},
        {u"b", u"a", ListSortKind::NumberThenText, 1, 2, true, false},
        {u"B", u"a", ListSortKind::NumberThenText, 5, 5, true, false},
        {u"a", u"B", ListSortKind::NumberThenText, 5, 5, false, true},
    };
    for (const LessCase& c : cases) {
        const auto a = Entry(c.a, c.kind, c.numberA);
        const auto b = Entry(c.b, c.kind, c.numberB);
        const std::string label = platform::WideToUtf8(c.a) + " / " + platform::WideToUtf8(c.b);
        EXPECT_EQ(a->Less(*b), c.aLess) << label;
        EXPECT_EQ(b->Less(*a), c.bLess) << label;
    }
}

TEST(ListEntryTest, NaturalKeyCutsAtMostFiveRuns)
{
    const NaturalKey key = NaturalKey::Of(u"ab12cd3ef45");
    EXPECT_EQ(key.RunCount(), 5u);
    EXPECT_EQ(key.runKinds, 0x12121u);
    EXPECT_EQ(key.starts[4], 7u);
    EXPECT_EQ(key.lengths[4], 2u);
    EXPECT_EQ(NaturalKey::Of(u"").RunCount(), 0u);
}

TEST(ListEntryTest, SetTextRenewsTheNaturalKey)
{
    auto entry = Entry(u"X 10", ListSortKind::Natural);
    const auto other = Entry(u"X 2", ListSortKind::Natural);
    EXPECT_FALSE(entry->Less(*other));
    entry->SetText(u"X 1");
    EXPECT_TRUE(entry->Less(*other));
}

std::vector<std::int32_t> Values(const ListEntries& entries)
{
    std::vector<std::int32_t> values;
    for (const auto& entry : entries) {
        values.push_back(entry->Value());
    }
    return values;
}

TEST(ListEntryTest, SortKeepsEqualEntriesInTheirOrder)
{
    ListEntries entries;
    const char16_t* texts[] = {u"Page 10", u"page 2", u"Page 2", u"Alpha", u"PAGE 2", u"Page 1"};
    std::int32_t value = 0;
    for (const char16_t* text : texts) {
        entries.push_back(Entry(text, ListSortKind::Natural, 0, value++));
    }
    SortListEntries(entries);
    EXPECT_EQ(Values(entries), (std::vector<std::int32_t>{3, 5, 1, 2, 4, 0}));

    // Already in order: one pass; empty and single lists are left alone.
    EXPECT_EQ(SortListEntries(entries), 1);
    ListEntries none;
    EXPECT_EQ(SortListEntries(none), 0);
}

TEST(ListEntryTest, FontFaceKeepsThirtyOneCharacters)
{
    CListEntry entry(u"x", 1);
    entry.SetFontFace(std::u16string(40, u'F'));
    EXPECT_EQ(entry.FontFace().size(), 31u);
}

}  // namespace

namespace {

TEST(ListEntryTest, EntriesOfContentIdentifiersAndWithSymbols)
{
    const auto unknown = CListEntry::FromCid(1234, 1, 7);
    EXPECT_EQ(unknown->Text(), u"Unknown CID: 1234");
    EXPECT_EQ(unknown->Value(), 7);
    EXPECT_EQ(unknown->SortKind(), ListSortKind::Natural);
    EXPECT_FALSE(unknown->Symbol().HasFile());

    // The wait symbol's row: its strip in the theme folder with its cell count.
    const auto wait = CListEntry::FromCid(2020, 1, 2020);
    EXPECT_TRUE(wait->Symbol().HasFile());
    EXPECT_TRUE(wait->Symbol().file.ends_with(u"CidBtn_Wait"));
    EXPECT_TRUE(wait->Symbol().mask.ends_with(u"CidBtn_WaitM"));
    EXPECT_EQ(wait->Symbol().cellCount, 36);

    const auto plain = CListEntry::FromCidText(1234, 1, 7, u"Plain name");
    EXPECT_EQ(plain->Text(), u"Plain name");
    EXPECT_EQ(plain->SortKind(), ListSortKind::Plain);

    CImageRef strip;
    strip.SetFile(u"\\x\\Sym.vod");
    strip.cellCount = 4;  // its bit is not set: not laid over
    const auto symbol = CListEntry::WithNumber(u"s", 1, strip, 2, 9, ListSortKind::Number);
    EXPECT_EQ(symbol->Symbol().file, u"\\x\\Sym.vod");
    EXPECT_EQ(symbol->Symbol().cellCount, 0);
    EXPECT_EQ(symbol->SymbolCellBase(), 2);
    EXPECT_EQ(symbol->Number(), 9);
    EXPECT_EQ(symbol->SortKind(), ListSortKind::Number);
}

}  // namespace
