// The list box: rows per page, selection and scrolling, taps on rows and check boxes, the scroll
// buttons' repeat, the row-button notifications and the entries of content identifiers.

#include "ui/controls/CGdiListbox.h"

#include "core/ContentIdTable.h"

#include "support/FixtureTheme.h"
#include "support/PageHarness.h"
#include "ui/controls/ControlTestPage.h"
#include "ui/theme/CThemeLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using controltest::CRecordingPage;
using controltest::Note;

namespace {

// Shows the list box on a recording page with a small theme whose strips have one flat colour per
// cell, so a single pixel tells which cell was drawn. Taps, held scroll buttons and direct calls
// change the selection and the first visible row, and the tests compare these with what the page
// was told. Selection and check changes reach the page as codes; a tap on a row button reaches it
// later, as a posted record describing the selected entry. Time comes from the harness, so repeat
// steps are exact to the millisecond.
constexpr int kListX = 20;
constexpr int kListY = 30;
constexpr UINT kListId = 1200;
constexpr WStringView kTheme = u"\\NandFlash\\Brindlewick\\Themes\\Lists\\";
constexpr COLORREF kPageColor = RGB(0, 0, 255);

// Listbox01: 300 x 210, rows from y 10, 40 high and 40 apart: five rows. Listbox02 has no
// item offset.
void AddListStyles(FixtureTheme& theme)
{
    // Both styles get the same geometry, and only Listbox01 gets the row distance further down.
    // Its rows start at 10 in a height of 210, so (210 - 10) / 40 = 5 fit. Style index 0 selects
    // Listbox01 and index 1 Listbox02.
    for (const char* node : {"Listbox.Listbox01", "Listbox.Listbox02"}) {
        const std::string n = node;
        theme.Pair(n + ".Size", 300, 210)
            .Rect(n + ".Item.Rect", 0, 10, 250, 50)
            .Rect(n + ".Item.Icon.Rect", 4, 14, 36, 46)
            .Text(n + ".Bkgnd.Image.File", "ListBg.vod")
            .I32(n + ".Bkgnd.Image.Count", 3)
            .Text(n + ".Btn.Image.File", "ListBtn.vod")
            .Pair(n + ".Btn.Scroll.Up.TopLeft", 260, 0)
            .Pair(n + ".Btn.Scroll.Down.TopLeft", 260, 170)
            .Pair(n + ".Btn.Edit.TopLeft", 200, 10)
            .I32(n + ".Btn.Edit.Offset", 45)
            .Rect(n + ".Btn.Image.Rect", 0, 0, 40, 40)
            .I32(n + ".Btn.Image.Count", 21);
    }
    theme.I32("Listbox.Listbox01.Item.Offset", 40);
}

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixtureTheme theme;
        AddListStyles(theme);
        ASSERT_TRUE(theme.WriteTo(h.Root(), WString(kTheme) + u"Cfg.thm"));
        // Each cell has a flat colour of its own, which CellOfPixel turns back into the cell's
        // number.
        ASSERT_TRUE(
            image_fixture::WriteVod(h.Root(), WString(kTheme) + u"ListBg.vod", controltest::FlatCells(300, 210, 3)));
        ASSERT_TRUE(
            image_fixture::WriteVod(h.Root(), WString(kTheme) + u"ListBtn.vod", controltest::FlatCells(40, 40, 21)));
        ASSERT_TRUE(h.System().ThemeLayouts()->Load(u"Lists", u"Cfg.thm"));
        m_page.SetBackgroundColor(kPageColor);
        ASSERT_TRUE(m_page.Create(h.MainWindow().Handle(), 100, u"", WS_CHILD | WS_VISIBLE));
    }

    // The background cell shown at the right end of row `row`, or -1.
    int RowCell(int row) { return controltest::CellOfPixel(h.PixelAt(kListX + 245, kListY + 30 + 40 * row)); }

    void Fill(CGdiListbox& list, int count)
    {
        // Letters and values start again at A and 100 on each call, so a second Fill of the same
        // list repeats values. SelectValue is used only after a single Fill.
        for (int i = 0; i < count; ++i) {
            list.AddEntry(std::make_unique<CListEntry>(u"Entry " + std::u16string(1, char16_t(u'A' + i)), 100 + i));
        }
    }
    // A tap at a point of the list.
    void TapList(int x, int y) { h.TapAt(kListX + x, kListY + y); }

    pagetest::PageHarness h;
    CRecordingPage m_page;
};

TEST_F(ListboxTest, RowsPerPageAndTheScrollButtonsFollowTheEntries)
{
    CGdiListbox list(0);
    EXPECT_EQ(list.RowsPerPage(), 5);
    Fill(list, 3);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    EXPECT_FALSE(list.ScrollUpButton().IsShown());
    EXPECT_FALSE(list.ScrollDownButton().IsShown());

    Fill(list, 9);  // 12 entries
    list.UpdateRows();
    EXPECT_TRUE(list.ScrollDownButton().IsShown());
    list.SetSelection(11);  // 11 - 5 / 2 = 9, clamped to 12 - 5
    EXPECT_EQ(list.FirstVisibleRow(), 7);
    EXPECT_TRUE(list.ScrollUpButton().IsShown());
    EXPECT_FALSE(list.ScrollDownButton().IsShown());
    // Exactly one note is expected, so neither adding entries, UpdateRows nor the scrolling caused
    // by the selection may notify the page.
    const std::vector<Note> notes = m_page.Take();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].id, kListId);
    EXPECT_EQ(notes[0].code, ListCode::SelectionChanged);
    EXPECT_EQ(notes[0].control, list.GetSafeHwnd());

    // Entries removed past the selection: it is cleared and the last page shows.
    list.DeleteAllEntries();
    Fill(list, 8);
    // The old selection 11 and first row 7 no longer fit eight entries. UpdateRows drops the
    // selection and moves the first row back to 8 - 5 = 3.
    list.UpdateRows();
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_EQ(list.FirstVisibleRow(), 3);
    EXPECT_EQ(list.GetSelectedValue(), 0);
    EXPECT_EQ(list.GetSelectedText(), u"");
    EXPECT_EQ(list.GetSelectedEntry(), nullptr);
}

TEST_F(ListboxTest, SelectionWithoutWindowScrollsAndSendsNothing)
{
    CGdiListbox list(0);
    Fill(list, 12);
    // The selected row is brought to the middle of the page: 8 - 5 / 2 = 6, within the largest
    // first row of 12 - 5 = 7. For row 0 the same sum is negative and stops at 0.
    list.SetSelection(8);
    EXPECT_EQ(list.GetSelectedIndex(), 8);
    EXPECT_EQ(list.FirstVisibleRow(), 6);
    EXPECT_TRUE(list.SelectValue(100));
    EXPECT_EQ(list.FirstVisibleRow(), 0);
    EXPECT_FALSE(list.SelectValue(99));
    EXPECT_FALSE(list.SetEntryText(12, u"x"));
    EXPECT_TRUE(list.SetEntryText(0, u"x"));
    EXPECT_EQ(list.GetSelectedText(), u"x");
    EXPECT_TRUE(m_page.Take().empty());
}

TEST_F(ListboxTest, ATapSelectsTheRowUnderItAndTheCheckBoxToggles)
{
    CGdiListbox list(0);
    list.SetCheckMode(true);
    Fill(list, 4);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    // The box: the button cell's size at the item's left, centred in the row.
    EXPECT_EQ(list.CheckBoxRect(), (RECT{0, 10, 40, 50}));

    struct Case {
        int x, y;
        int selected;
        std::vector<UINT> codes;
        int check;  // of entry `selected` afterwards
    };
    // The taps build on each other. With rows from y 10 and 40 apart, y 100 is row 2 and y 60 row
    // 1. The second tap on the same box only toggles the check back, as row 2 is already selected.
    // y 209 falls in row 4, which has no entry: the selection is cleared, but no note is sent.
    const Case cases[] = {
        {100, 7, 0, {ListCode::SelectionChanged}, 0},                           // a few pixels above row 0
        {255, 100, 0, {}, 0},                                                   // right of the item rectangle
        {20, 100, 2, {ListCode::SelectionChanged, ListCode::CheckChanged}, 1},  // the box of another row
        {20, 100, 2, {ListCode::CheckChanged}, 0},                              // the box again
        {100, 60, 1, {ListCode::SelectionChanged}, 0},                          // a row's text
        {100, 209, -1, {}, 0},                                                  // an empty row
    };
    for (const Case& c : cases) {
        TapList(c.x, c.y);
        std::vector<UINT> codes;
        for (const Note& note : m_page.Take()) {
            codes.push_back(note.code);
        }
        EXPECT_EQ(list.GetSelectedIndex(), c.selected) << c.x << "," << c.y;
        EXPECT_EQ(codes, c.codes) << c.x << "," << c.y;
        if (c.selected >= 0) {
            EXPECT_EQ(list.EntryAt(c.selected)->Check(), c.check) << c.x << "," << c.y;
        }
    }
}

TEST_F(ListboxTest, HoldingScrollDownMovesOneRowPerRepeatTickUntilTheLastPage)
{
    CGdiListbox list(0);
    Fill(list, 12);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    ASSERT_TRUE(h.Press(ListButton::ScrollDown));
    h.Advance(549);
    EXPECT_EQ(list.FirstVisibleRow(), 0);
    h.Advance(1);
    EXPECT_EQ(list.FirstVisibleRow(), 1);
    h.Advance(50);
    EXPECT_EQ(list.FirstVisibleRow(), 2);
    // At one step per 50 ms this would be twenty more rows, but the list stops at 12 - 5 = 7 and
    // hides the button while it is still held.
    h.Advance(1000);
    EXPECT_EQ(list.FirstVisibleRow(), 7);
    EXPECT_FALSE(list.ScrollDownButton().IsShown());
    h.Release();
    EXPECT_EQ(list.FirstVisibleRow(), 7);
    ASSERT_TRUE(h.Tap(ListButton::ScrollUp));
    EXPECT_EQ(list.FirstVisibleRow(), 6);
}

TEST_F(ListboxTest, LiftingAHeldScrollButtonAddsNoStep)
{
    CGdiListbox list(0);
    Fill(list, 12);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    ASSERT_TRUE(h.Press(ListButton::ScrollDown));
    h.Advance(600);
    EXPECT_EQ(list.FirstVisibleRow(), 2);
    // Two steps were made, at 550 and 600 ms. The release must not count as a further click,
    // unlike a repeating keypad key, which acts once more when it is lifted.
    h.Release();
    h.RunUntilIdle();
    EXPECT_EQ(list.FirstVisibleRow(), 2);
    EXPECT_FALSE(list.ScrollDownButton().IsPushed());
}

TEST_F(ListboxTest, EachRowButtonTapHasItsOwnRecord)
{
    CGdiListbox list(0);
    Fill(list, 6);
    EXPECT_EQ(list.AddRowButton(ListButton::Row2403), 0);
    EXPECT_EQ(list.AddRowButton(ListButton::Row2406), 1);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    // Placed from ".Btn.Edit.TopLeft", each next one further left.
    EXPECT_EQ(list.RowButtonAt(0)->X(), 200);
    // One offset of 45 to the left of the first button: 200 - 45 = 155.
    EXPECT_EQ(list.RowButtonAt(1)->X(), 155);
    EXPECT_EQ(list.RowButtonAt(1)->Button().CellOffset(), 18);
    EXPECT_FALSE(list.RowButtonAt(0)->Button().IsShown());

    // Two taps handled only after both were made.
    list.SetSelection(1);
    platform::SendMessage(list.GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(ListButton::Row2403, BN_CLICKED), 0);
    list.SetSelection(4);
    platform::SendMessage(list.GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(ListButton::Row2406, BN_CLICKED), 0);
    // Discards the notes of the two selection changes, which arrive at once. The row records are
    // still waiting in the queue, so this has to come before RunUntilIdle, which delivers them.
    m_page.Take();
    h.RunUntilIdle();
    std::vector<Note> notes = m_page.Take();
    ASSERT_EQ(notes.size(), 2u);
    // The entries go before the records are read, so a record must hold its own index, value and
    // text rather than point to an entry.
    list.DeleteAllEntries();
    const auto* first = reinterpret_cast<const ListRowNotify*>(notes[0].lParam);
    const auto* second = reinterpret_cast<const ListRowNotify*>(notes[1].lParam);
    EXPECT_EQ(notes[0].message, UINT(WM_NOTIFY));
    EXPECT_EQ(notes[0].id, kListId);
    EXPECT_EQ(first->header.hwndFrom, list.GetSafeHwnd());
    EXPECT_EQ(first->header.idFrom, kListId);
    EXPECT_EQ(first->header.code, int(ListButton::Row2403));
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(first->value, 101);
    EXPECT_EQ(first->text, u"Entry B");
    EXPECT_EQ(second->header.code, int(ListButton::Row2406));
    EXPECT_EQ(second->index, 4);
    EXPECT_EQ(second->value, 104);
    EXPECT_EQ(second->text, u"Entry E");

    // Nothing selected: nothing posted.
    platform::SendMessage(list.GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(ListButton::Row2403, BN_CLICKED), 0);
    h.RunUntilIdle();
    EXPECT_TRUE(m_page.Take().empty());
}

TEST_F(ListboxTest, ARecordKeepsItsTapUntilTheOwnerHasHandledIt)
{
    CGdiListbox list(0);
    Fill(list, 6);
    (void)list.AddRowButton(ListButton::Row2403);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    const auto tap = [&](int index) {
        list.SetSelection(index);
        platform::SendMessage(list.GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(ListButton::Row2403, BN_CLICKED), 0);
    };
    // Consecutive rows, wrapping after the sixth entry: indexes(20, 1) is 1, 2, 3, 4, 5, 0, 1 and
    // so on.
    const auto indexes = [](int count, int first) {
        std::vector<int> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back((first + i) % 6);
        }
        return rows;
    };
    // What the owner reads from each record while it handles it.
    std::vector<int> read;
    std::vector<LPARAM> addresses;
    std::function<void(const ListRowNotify&)> whileHandling;
    m_page.onNotify = [&](LPARAM lParam) {
        const auto& record = *reinterpret_cast<const ListRowNotify*>(lParam);
        addresses.push_back(lParam);
        // The hook is cleared before it runs, so the records that arrive inside it are handled
        // plainly and do not nest again. The outer record is read only afterwards, which would
        // reveal that a nested tap had overwritten it.
        if (auto nested = std::exchange(whileHandling, nullptr)) {
            nested(record);
        }
        read.push_back(record.index);
        EXPECT_EQ(record.text, u"Entry " + std::u16string(1, char16_t(u'A' + record.index)));
        return LRESULT(0);
    };

    // Twenty taps made before the owner handles the first.
    for (const int row : indexes(20, 1)) {
        tap(row);
    }
    h.RunUntilIdle();
    EXPECT_EQ(read, indexes(20, 1));

    // Taps that the list takes while the owner's handler waits in a nested loop, as in a modal run.
    read.clear();
    // Pumps once to empty the queue, makes twenty taps, then pumps again so that they are handled
    // while record 2 is still in use by the outer handler.
    whileHandling = [&](const ListRowNotify& record) {
        (void)platform::PumpMessages();
        for (const int row : indexes(20, 3)) {
            tap(row);
        }
        (void)platform::PumpMessages();
        EXPECT_EQ(record.index, 2) << "the record changed under its handler";
    };
    tap(2);
    h.RunUntilIdle();
    std::vector<int> expected = indexes(20, 3);
    expected.push_back(2);
    EXPECT_EQ(read, expected) << "the nested taps come first, the waiting handler last";

    // Handled records serve later taps.
    const std::vector<LPARAM> used = addresses;
    read.clear();
    tap(5);
    h.RunUntilIdle();
    EXPECT_EQ(read, std::vector<int>{5});
    // The new record must sit at an address seen before, so handled records are used again instead
    // of the store growing with each tap.
    EXPECT_NE(std::find(used.begin(), used.end(), addresses.back()), used.end());
}

TEST_F(ListboxTest, AStyleWithoutItemOffsetHasNoRowsAndIgnoresTaps)
{
    CGdiListbox list(1);
    // Without a row distance there is nothing to divide the height by, so the list reports no
    // rows. The tap below would hit row 0 in the other style.
    EXPECT_EQ(list.RowsPerPage(), 0);
    Fill(list, 3);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    TapList(100, 20);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_TRUE(m_page.Take().empty());
}

TEST_F(ListboxTest, ContentIdentifierEntriesByTableOrderAndInsertPosition)
{
    CGdiListbox list(0);
    Fill(list, 2);
    // The three list scroll and row ids 2401, 2402 have no states: a mask of states finds none.
    EXPECT_EQ(list.FillFromContentIds(2401, 2402, 0xFFFFFFFF, 0xFFFFFFFF, -1), GetContentIdCount());
    // The call above returned the full size of the identifier table although it added nothing, so
    // its result is not the number of new entries.
    EXPECT_EQ(list.Count(), 2);

    // Operator functions placeable in any cell and allowed while idle, inserted at 1.
    int expected = 0;
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        if (row->id >= 4003 && row->id <= 4020 && (row->allowedStates & CID_STATE_IDLE) != 0 &&
            (row->placement & 0x3FF) != 0 && h.System().ScannerModel().IsAvailable(row->id)) {
            ++expected;
        }
    }
    // Guards the comparison below: with no matching identifiers it would pass without showing that
    // anything was inserted.
    ASSERT_GT(expected, 1);
    list.FillFromContentIds(4003, 4020, CID_STATE_IDLE, 0x3FF, 1);
    // The block goes in between the two old entries: value 100 stays at index 0, and value 101
    // moves from 1 to 1 + expected.
    ASSERT_EQ(list.Count(), 2 + expected);
    EXPECT_EQ(list.EntryAt(0)->Value(), 100);
    EXPECT_EQ(list.EntryAt(1 + expected)->Value(), 101);
    EXPECT_GE(list.EntryAt(1)->Value(), 4003);
    EXPECT_EQ(list.EntryAt(1)->SortKind(), ListSortKind::Natural);

    // Past the end: dropped.
    list.FillFromContentIds(4003, 4020, CID_STATE_IDLE, 0x3FF, 100);
    EXPECT_EQ(list.Count(), 2 + expected);

    EXPECT_EQ(CListEntry::FromCid(1234, 1, 7)->Text(), u"Unknown CID: 1234");
    EXPECT_EQ(CListEntry::FromCidText(1234, 1, 7, u"plain")->SortKind(), ListSortKind::Plain);
}

}  // namespace

namespace {

TEST_F(ListboxTest, RowsWithEntriesDrawTheRowCellsAndTheRestTheEmptyCell)
{
    CGdiListbox list(0);
    Fill(list, 3);
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    list.SetSelection(1);
    h.RunUntilIdle();
    // Cell 0 is an empty row, 1 a row with an entry and 2 the selected row.
    EXPECT_EQ((std::vector<int>{RowCell(0), RowCell(1), RowCell(2), RowCell(3), RowCell(4)}),
              (std::vector<int>{1, 2, 1, 0, 0}));
}

TEST_F(ListboxTest, AnEmptyListShowsItsTranslatedTextAndNoRows)
{
    controltest::LoadLanguage(h.System(), h.Root(), "@Listbox.NoEntry = Nothing to choose\n");
    CGdiListbox list(0);
    EXPECT_EQ(list.EmptyText(), u"Nothing to choose");
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    for (int row = 0; row < 5; ++row) {
        // These are the points RowCell samples. The page's colour must show through, so even the
        // cell for empty rows is not drawn.
        EXPECT_EQ(h.PixelAt(kListX + 245, kListY + 30 + 40 * row), platform::ColorToPixel(kPageColor)) << row;
    }
}

TEST_F(ListboxTest, ASymbolTwiceAsTallAsTheIconIsDrawnAtHalfSizeCentred)
{
    using image_fixture::kGreen;
    using image_fixture::kRed;
    ASSERT_TRUE(image_fixture::WriteVod(h.Root(), WString(kTheme) + u"Tall.vod",
                                        image_fixture::FlatStrip(40, 64, {kRed, kGreen})));
    CImageRef strip;
    strip.SetFile(WString(kTheme) + u"Tall.vod");
    strip.cellCount = 2;
    strip.rect = RECT{0, 0, 40, 64};
    // A field of the reference counts only when its bit is set; without these two, the cell count
    // and rectangle given here would not be taken over.
    strip.setBits |= CImageRef::kCellCountBit | CImageRef::kRectBit;
    CGdiListbox list(0);
    list.AddEntry(CListEntry::WithSymbol(u"Tall", 1, strip, 0));
    ASSERT_TRUE(list.Create(m_page, kListX, kListY, kListId));
    h.RunUntilIdle();
    const CListEntry& entry = *list.EntryAt(0);
    EXPECT_TRUE(entry.IsScaled());
    // The 64 high cell has to fit into 32, so both sides are halved. The left edge is 4 + (32 -
    // 20) / 2 = 10.
    EXPECT_EQ(entry.FittedRect(), (RECT{10, 14, 30, 46}));  // 20 x 32 in the 32 x 32 icon rectangle
    EXPECT_EQ(h.PixelAt(kListX + 20, kListY + 30), kRed);
    // x 8 and x 32 lie inside the icon rectangle but beside the fitted symbol, so the row's own
    // cell must still be visible there.
    EXPECT_EQ(controltest::CellOfPixel(h.PixelAt(kListX + 8, kListY + 30)), 1);
    EXPECT_EQ(controltest::CellOfPixel(h.PixelAt(kListX + 32, kListY + 30)), 1);
    list.SetSelection(0);
    h.RunUntilIdle();
    EXPECT_EQ(h.PixelAt(kListX + 20, kListY + 30), kGreen);  // the selected row's cell
}

}  // namespace
