/*
 * Drives the layout configuration pages as an operator would and compares the profile data before
 * and after. Some tests call the cell editors directly; the others run whole modal chains, where
 * Answer registers a handler for a dialog id and a tap or RunModal then opens that page. The
 * opening call returns only after the handler has run and the page has ended, so handlers nest in
 * the order of the pages and must be registered before the tap that needs them. The fixture's host
 * h and its current profile are the state the pages work on within a test.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIdTable.h"
#include "core/ContentIds.h"
#include "core/texts/CTextResources.h"
#include "pages/layout/CPageCfgDlgCIDRename.h"
#include "pages/layout/CPageCfgDlgLayoutCopy.h"
#include "pages/layout/CPageCfgDlgLayoutError.h"
#include "pages/layout/CPageCfgDlgLayoutErrorCopy.h"
#include "pages/layout/CPageCfgDlgLayoutErrorSub.h"
#include "pages/layout/CPageCfgDlgLayoutEx.h"
#include "pages/layout/CPageCfgDlgLayoutMain.h"
#include "pages/layout/CPageCfgDlgLayoutSub.h"
#include "support/CompileSource.h"
#include "tools/langc/CLanguageCompiler.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/pages/CPageListbox.h"

#include <set>

namespace pagetest {
namespace {

// The idle screen is named in two ways: kIdle is the index into m_screens and the kind given to
// SetDefaults, while kIdleBit is the state mask matched against allowedStates. Both are plain
// integers, so the compiler does not notice when one is passed for the other.
constexpr std::uint32_t kIdleBit = 0x04;
constexpr int kIdle = 2;
constexpr int kScan = 1;

// Control id of a cell on the editor page: rows lie 16 apart and columns 4 apart. Row 2, column 1
// gives 0x400 + 32 + 4 = 0x424. The same cell has index 2 * row + column = 5 in CContentCells,
// which is why loops over cell indexes pass cell / 2 and cell % 2.
std::uint32_t EditId(int row, int column) { return 0x400 + std::uint32_t(16 * row + 4 * column); }

// Collects the entry values from top to bottom, so that comparing the result with a vector checks
// the order of the list as well as its content.
std::vector<std::int32_t> Values(const CGdiListbox& list)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < list.Count(); ++i) {
        values.push_back(list.EntryAt(i)->Value());
    }
    return values;
}

class LayoutPagesTest : public ConfigPageTest {
protected:
    // The lookup result is dereferenced at once, so kind must be one that FindLayoutMode knows;
    // the tests pass 0, 1 or 2.
    const LayoutModeInfo& Mode(int kind) { return *FindLayoutMode(kind); }
    CScreenLayout& Screen(int kind) { return Current().m_screens[kind]; }
    // Opens the layout menu as the dispatcher does.
    CPageCfgDlgLayoutMain* OpenMenu() { return Open<CPageCfgDlgLayoutMain>(Cid::PageLayoutMain); }
    // The next modal page `id` is handed to `act` and then ended with `result` unless the act
    // ended it.
    void Answer(int id, std::function<void(CPageBase&)> act)
    {
        // The handler is stored and runs later, when the page opens, so act is moved into it.
        // Whatever act captures by reference must still be alive then; the tests ensure this by
        // making the opening tap or RunModal call in the same scope as the Answer call.
        h.AnswerModalWith(id, [act = std::move(act)](CPageBase& page) { act(page); });
    }
};

// The chooser over every screen kind and both editors, for cells of each row and column: the
// empty cell first, then exactly the operator functions that fit (state mask and place) sorted
// by text, then the value cells up to the editor's last id in table order.
TEST_F(LayoutPagesTest, ChooserOffersWhatFitsTheCellInItsOrder)
{
    struct Case {
        bool error;
        std::uint32_t mask;
        int row, column;
    };
    // Three screen kinds with four cells and two error masks with two cells make 16 cases, which
    // cover the rows 0, 2, 3 and 4 and both columns.
    std::vector<Case> cases;
    for (const int kind : {0, 1, 2}) {
        for (const auto& [row, column] : {std::pair{0, 0}, {2, 1}, {4, 0}, {3, 1}}) {
            cases.push_back({false, Mode(kind).stateBit, row, column});
        }
    }
    for (const std::uint32_t mask : {32u, 64u}) {
        cases.push_back({true, mask, 0, 0});
        cases.push_back({true, mask, 4, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE((c.error ? "error mask " : "screen mask ") + std::to_string(c.mask) + " row " +
                     std::to_string(c.row) + " column " + std::to_string(c.column));
        CScreenLayout screen;
        screen.SetDefaults(kIdle);
        CErrorLayout error;
        // The error editor is given no mask and derives it from its layout: with code 220 added it
        // reports 64, with the fresh layout 32. The StateMask check below depends on this step.
        if (c.mask == 64) {
            (void)error.m_codes.Add(220);
        }
        // Held through the common base, so that the same FillChooser and StateMask calls serve
        // both editors. Only the screen editor is told its mask by the caller.
        std::unique_ptr<CPageCfgDlgCellEditor> editor;
        if (c.error) {
            editor = std::make_unique<CPageCfgDlgLayoutErrorSub>(error, u"");
        } else {
            editor = std::make_unique<CPageCfgDlgLayoutSub>(screen, c.mask, u"");
        }
        EXPECT_EQ(editor->StateMask(), c.mask);
        CGdiListbox list(0);
        editor->FillChooser(list, c.row, c.column);
        // More than the empty cell must be offered, otherwise the comparisons below would hold for
        // a list without content.
        ASSERT_GT(list.Count(), 1);
        EXPECT_EQ(list.EntryAt(0)->Value(), std::int32_t(kEmptyCellId));

        // Ids 4720 to 4739 are expected in the error editor only; for a screen layout the value
        // cells end at 4719.
        const std::uint32_t last = c.error ? 4739 : 4719;
        // Placement has one bit per cell, counted down column 0 first (bits 0 to 4) and then down
        // column 1 (bits 5 to 9). Row 3, column 1 gives bit 3 + 5 = 8, the value 256. This differs
        // from the cell index, which counts along the rows.
        const std::uint32_t place = 1u << (c.row + 5 * c.column);
        // Functions go into a set because the list orders them by text and not by id; value cells
        // go into a vector because their table order is part of what is checked.
        std::set<std::int32_t> commands;
        std::vector<std::int32_t> cells;
        for (int i = 0; i < GetContentIdCount(); ++i) {
            const ContentIdInfo* row = GetContentIdByIndex(i);
            // The expected entries are worked out from the table by three conditions: the state
            // mask, the cell's place, and whether the connected scanner model has the function at
            // all.
            if ((row->allowedStates & c.mask) == 0 || (row->placement & place) == 0 ||
                !h.System().ScannerModel().IsAvailable(row->id)) {
                continue;
            }
            if (row->id >= 4000 && row->id <= 4599) {
                commands.insert(std::int32_t(row->id));
            } else if (row->id >= 4600 && row->id <= last) {
                cells.push_back(std::int32_t(row->id));
            }
        }
        const std::vector<std::int32_t> values = Values(list);
        // Splits the list behind the empty cell and the functions: with 20 functions, entry 0 is
        // the empty cell, 1 to 20 are functions, and the value cells start at 21.
        const auto firstCell = values.begin() + 1 + std::ptrdiff_t(commands.size());
        ASSERT_EQ(values.size(), 1 + commands.size() + cells.size());
        // This stretch is exactly as long as commands, so a function listed twice would make the
        // set smaller and fail the comparison.
        EXPECT_EQ(std::set<std::int32_t>(values.begin() + 1, firstCell), commands);
        EXPECT_EQ(std::vector<std::int32_t>(firstCell, values.end()), cells);
        // Starts at 2 because entry 1 is the first function and has no function before it. Asking
        // that an entry is not Less than its predecessor lets equal texts stand in either order.
        for (std::size_t i = 2; i < 1 + commands.size(); ++i) {
            EXPECT_FALSE(list.EntryAt(int(i))->Less(*list.EntryAt(int(i - 1)))) << "sorted by text at " << i;
        }
    }
}

// Where a choice lands and what is stored: the tapped cell, an endorser text in row 0 of its
// column, pictures of the error editor in row 0 or 3 of column 0, the empty cell as 0.
TEST_F(LayoutPagesTest, AChoiceLandsInItsCellInModelANumbers)
{
    struct Case {
        bool error;
        std::uint32_t chosen;
        int row, column;
        int landsAt;  // cell index
        std::uint32_t stored;
    };
    // landsAt is 2 * row + column of the cell that receives the id, which need not be the tapped
    // one. Start tapped at row 2, column 1 stays there as cell 5; Endorser1 tapped at row 3,
    // column 1 moves up to cell 1; ImageScanRear tapped at row 2, column 0 goes to cell 6, which
    // is row 3 of column 0.
    const Case cases[] = {
        {false, Cid::Start, 2, 1, 5, Cid::Start},
        {false, Cid::Endorser1, 3, 1, 1, Cid::Endorser1},
        {false, Cid::Endorser12, 4, 0, 0, Cid::Endorser12},
        {false, kEmptyCellId, 1, 0, 2, 0},
        {true, Cid::ImageError, 4, 1, 6, Cid::ImageError},
        {true, Cid::ImageScanFront, 1, 1, 0, Cid::ImageScanFront},
        {true, Cid::ImageScanRear, 2, 0, 6, Cid::ImageScanRear},
        {true, Cid::Endorser2, 4, 1, 1, Cid::Endorser2},
        {true, kEmptyCellId, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chosen) + " at row " + std::to_string(c.row) + " column " +
                     std::to_string(c.column));
        CScreenLayout screen;
        screen.SetDefaults(kIdle);
        // The page is filled with nonzero ids, so that the 0 expected after choosing the empty
        // cell can only come from StoreChoice.
        screen.m_pages[0] = CContentCells{4601, 4602, 4603, 4604, 4605, 4606, 4607, 4608, 4609, 4610};
        CErrorLayout error;
        (void)error.m_pages.Add(screen.m_pages[0]);
        std::unique_ptr<CPageCfgDlgCellEditor> editor;
        if (c.error) {
            editor = std::make_unique<CPageCfgDlgLayoutErrorSub>(error, u"");
        } else {
            editor = std::make_unique<CPageCfgDlgLayoutSub>(screen, kIdleBit, u"");
        }
        editor->StoreChoice(c.chosen, c.row, c.column);
        // A newly made editor stands on content page 0, so the choice is looked for there.
        const CContentCells& cells = c.error ? error.m_pages[0] : screen.m_pages[0];
        EXPECT_EQ(cells[c.landsAt], c.stored);
        // The editor remembers the id as it was chosen, not the number it stored; for the empty
        // cell the stored number is 0. A later FillChooser on an empty cell preselects from this
        // memory.
        EXPECT_EQ(editor->LastChosen(), c.chosen);
    }
}

// Layouts hold model A's numbers whatever scanner is connected. The mapping therefore runs both
// ways: from stored to shown when the chooser is filled, and back when a choice is stored.
TEST_F(LayoutPagesTest, ModelBPreselectsRemappedAndStoresModelANumbers)
{
    std::int32_t flag = 0;
    // Passes also when SetModel returns false but the mapping is in place already; the assertion
    // after it then demands the mapping in either case.
    ASSERT_TRUE(h.System().ScannerModel().SetModel(2, flag, nullptr) ||
                h.System().ScannerModel().Remap(Cid::Speed100) == Cid::Speed110);
    ASSERT_EQ(h.System().ScannerModel().Remap(Cid::Speed100), Cid::Speed110);
    CScreenLayout screen;
    screen.SetDefaults(kIdle);
    screen.m_pages[0][0] = Cid::Speed100;
    CPageCfgDlgLayoutSub editor(screen, kIdleBit, u"");
    CGdiListbox list(0);
    editor.FillChooser(list, 0, 0);
    // The cell holds Speed100 but the list offers the function under its remapped id, so the
    // selection is looked up by Speed110.
    EXPECT_EQ(list.GetSelectedValue(), std::int32_t(Cid::Speed110));
    editor.StoreChoice(Cid::Speed110, 1, 0);
    // Speed110 chosen at row 1, column 0 arrives in cell 2 as Speed100, the number that the layout
    // keeps.
    EXPECT_EQ(screen.m_pages[0][2], Cid::Speed100);

    // An empty cell preselects the last choice; a cell whose id the list lacks, the empty cell.
    screen.m_pages[0][9] = 0;
    // A new list for this fill, so that no selection from the previous one can pass for the
    // expected result. Row 4, column 1 is cell 9, just emptied, and the last choice was Speed110.
    CGdiListbox empty(0);
    editor.FillChooser(empty, 4, 1);
    EXPECT_EQ(empty.GetSelectedValue(), std::int32_t(Cid::Speed110));
    // 4999 lies beyond the ids the chooser offers, so there is no entry to select for cell 1.
    screen.m_pages[0][1] = 4999;
    CGdiListbox unknown(0);
    editor.FillChooser(unknown, 0, 1);
    EXPECT_EQ(unknown.GetSelectedValue(), std::int32_t(kEmptyCellId));
}

// The scan layout through every level: the menu, the layout page, the cell editor and its
// chooser, each confirmed; the menu's OK commits once. Cancel on the menu after the same levels
// leaves the profile as it was.
TEST_F(LayoutPagesTest, ACellChosenThroughEveryLevelIsCommittedOnceOnlyByTheMenusOk)
{
    // Both rounds use the same fixture. Each takes its own snapshot and opens its own menu, so the
    // second does not build on the picked cell of the first.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "menu OK" : "menu Cancel");
        const CProfileData before = Current();
        ASSERT_NE(OpenMenu(), nullptr);
        // Cleared after the menu has opened, so that only commands posted from here on are
        // counted.
        h.MainWindow().m_posted.clear();
        // Declared outside the handlers because the profile is compared with them after the nested
        // pages have closed. The values -1 and 0 mean nothing picked yet and also end the two
        // search loops.
        int tapped = -1;
        std::int32_t chosen = 0;
        Answer(CPageCfgDlgLayoutEx::kDialogId, [&](CPageBase& page) {
            EXPECT_FALSE(h.IsEnabled(h.FindControl(2004))) << "nothing changed yet";
            Answer(CPageCfgDlgLayoutSub::kDialogId, [&](CPageBase& sub) {
                auto& editor = dynamic_cast<CPageCfgDlgLayoutSub&>(sub);
                EXPECT_FALSE(h.IsEnabled(h.FindControl(2004)));
                // Searches from cell 9 down for one that has a control, since not every cell needs
                // to have its own. Cell 9 is row 4, column 1 with control id 0x444.
                for (int cell = 9; cell >= 0 && tapped < 0; --cell) {
                    if (h.FindControl(int(EditId(cell / 2, cell % 2))) != 0) {
                        tapped = cell;
                    }
                }
                // A failed ASSERT leaves only this handler and not the test; the checks after the
                // outer tap still run.
                ASSERT_GE(tapped, 0);
                Answer(CPageCfgDlgCellEditor::kChooserId, [&](CPageBase& list) {
                    auto& entries = dynamic_cast<CPageListbox&>(list).List();
                    // The first function that the cell does not hold already.
                    for (int i = 1; i < entries.Count() && chosen == 0; ++i) {
                        // Entry 0, the empty cell, is skipped by the loop, and the limit of 4600
                        // keeps value cells out. The id must differ from the one held, or the
                        // editor would see no change and keep its OK disabled.
                        if (std::uint32_t(entries.EntryAt(i)->Value()) !=
                            editor.ShownCells()[tapped] && entries.EntryAt(i)->Value() < 4600) {
                            chosen = entries.EntryAt(i)->Value();
                            entries.SetSelection(i);
                        }
                    }
                    list.EndModal(kModalOk);
                });
                // The chooser opens and ends inside this tap, so the next line reads the cell with
                // the choice already applied.
                EXPECT_TRUE(h.Tap(int(EditId(tapped / 2, tapped % 2))));
                EXPECT_EQ(editor.ShownCells()[tapped], std::uint32_t(chosen));
                EXPECT_TRUE(h.IsEnabled(h.FindControl(2004)));
                EXPECT_TRUE(h.Tap(2004));
            });
            // Opens the cell editor on top of the layout page. Once it has returned with OK, the
            // layout page has a change of its own and enables its OK.
            EXPECT_TRUE(h.Tap(2008));
            EXPECT_TRUE(h.IsEnabled(h.FindControl(2004)));
            EXPECT_TRUE(h.Tap(2004));
        });
        ASSERT_TRUE(h.Tap(2605));
        // Layout page and editor have both confirmed by now, but their result has reached only the
        // menu's working copy.
        EXPECT_FALSE(Current().Differs(before)) << "nothing reaches the profile before the menu's OK";
        if (!confirm) {
            (void)Cancel();
            EXPECT_FALSE(Current().Differs(before));
            EXPECT_TRUE(h.MainWindow().m_posted.empty());
            continue;
        }
        (void)Ok();
        // The editor was never switched to another content page, so the cell is found on page 0
        // under the index that was tapped.
        EXPECT_EQ(Screen(kScan).m_pages[0][tapped], std::uint32_t(chosen));
        EXPECT_FALSE(Current().Differs(h.System().Profiles().GetCurrent()->Committed()));
        std::vector<CHostWindow::Command> commits;
        // Counts only the commit command, because OK may post other commands too. After Cancel, by
        // contrast, the queue must be entirely empty.
        for (const auto& sent : h.MainWindow().m_posted) {
            if (sent.id == CmdId::ProfileCommitted) {
                commits.push_back(sent);
            }
        }
        EXPECT_EQ(commits.size(), 1u);
    }
}

// Cancel at any level of the nested pages drops that level's change although every level above
// confirms, for the screen layouts (menu, layout page, cell editor, chooser) and the error
// layouts (menu, error-layout page, cell editor, chooser); with every level confirmed the change
// arrives.
TEST_F(LayoutPagesTest, CancelAtAnyLevelDropsThatLevelsChange)
{
    // kNone is never passed as the level of a page, so with it no comparison matches and no page
    // is cancelled on purpose.
    enum Level { kNone, kMenu, kLayoutPage, kEditor, kChooser };
    for (const bool error : {false, true}) {
        // Every round takes a new snapshot. Within each kind of layout kNone comes last, since it
        // is the one round that changes the profile.
        for (const Level cancelAt : {kChooser, kEditor, kLayoutPage, kMenu, kNone}) {
            SCOPED_TRACE(std::string(error ? "error layout" : "scan layout") + ", cancel at level " +
                         std::to_string(int(cancelAt)));
            const CProfileData before = Current();
            ASSERT_NE(OpenMenu(), nullptr);
            h.MainWindow().m_posted.clear();
            // A list page is ended directly, the other pages by their own buttons (Cancel where OK
            // is disabled because nothing below changed).
            const auto close = [&](CPageBase& list, Level level) {
                list.EndModal(cancelAt == level ? kModalCancel : kModalOk);
            };
            const auto tapClose = [&](Level level) {
                // A cancelled level leaves the pages above it without a change and with OK
                // disabled. With cancelAt at kEditor the chooser confirms, the editor is
                // cancelled, and the layout page then has to close through 2003 as well, although
                // it is not the level under test.
                const bool ok = cancelAt != level && h.IsEnabled(h.FindControl(2004));
                EXPECT_TRUE(h.Tap(ok ? 2004 : 2003));
            };
            const int editorId = error ? CPageCfgDlgLayoutErrorSub::kDialogId : CPageCfgDlgLayoutSub::kDialogId;
            const auto runEditor = [&](CPageBase& page) {
                auto& editor = dynamic_cast<CPageCfgDlgCellEditor&>(page);
                int tapped = -1;
                for (int cell = 9; cell >= 0 && tapped < 0; --cell) {
                    if (h.FindControl(int(EditId(cell / 2, cell % 2))) != 0) {
                        tapped = cell;
                    }
                }
                ASSERT_GE(tapped, 0);
                // Copied before the tap, since the chooser may replace the id that the cell shows.
                const std::uint32_t held = editor.ShownCells()[tapped];
                Answer(CPageCfgDlgCellEditor::kChooserId, [&](CPageBase& list) {
                    auto& entries = dynamic_cast<CPageListbox&>(list).List();
                    for (int i = 1; i < entries.Count(); ++i) {
                        // Picking something other than the held id makes sure that a confirmed
                        // chooser is a real change; otherwise a cancelled and a confirmed round
                        // would look alike.
                        if (std::uint32_t(entries.EntryAt(i)->Value()) != held && entries.EntryAt(i)->Value() < 4600) {
                            entries.SetSelection(i);
                            break;
                        }
                    }
                    close(list, kChooser);
                });
                EXPECT_TRUE(h.Tap(int(EditId(tapped / 2, tapped % 2))));
                // The shown cell keeps its id exactly when the chooser itself was cancelled. If a
                // higher level cancels, the editor still shows the new function at this point.
                EXPECT_EQ(editor.ShownCells()[tapped] == held, cancelAt == kChooser);
                tapClose(kEditor);
            };
            // The two chains differ only in the menu button and the dialog ids; within them, 2008
            // opens the cell editor from either layout page.
            Answer(error ? CPageCfgDlgLayoutError::kDialogId : CPageCfgDlgLayoutEx::kDialogId, [&](CPageBase&) {
                Answer(editorId, runEditor);
                EXPECT_TRUE(h.Tap(2008));
                tapClose(kLayoutPage);
            });
            ASSERT_TRUE(h.Tap(error ? 2607 : 2605));
            if (cancelAt == kMenu) {
                (void)Cancel();
            } else {
                (void)Ok();
            }
            // One cancelled level is enough to leave the profile equal to the snapshot and the
            // queue empty; only the round with every level confirmed changes both.
            EXPECT_EQ(Current().Differs(before), cancelAt == kNone);
            EXPECT_EQ(h.MainWindow().m_posted.empty(), cancelAt != kNone);
        }
    }
}

// The profile is committed beforehand, so that no earlier difference is left for the menu's OK to
// commit, and the posts are cleared after opening. Anything found in the queue at the end was
// therefore posted by that OK.
TEST_F(LayoutPagesTest, OkWithoutAChangeCommitsNothing)
{
    (void)h.System().Profiles().GetCurrent()->Commit();
    ASSERT_NE(OpenMenu(), nullptr);
    h.MainWindow().m_posted.clear();
    (void)Ok();
    EXPECT_TRUE(h.MainWindow().m_posted.empty());
}

// Copy from another profile's scan layout and from the own one into the idle layout drops what
// the idle screen does not allow; Delete goes back to what the profile's file holds, Delete all to
// the defaults, each disabled while the layout equals it already.
TEST_F(LayoutPagesTest, CopyDeleteAndDeleteAllOfAScreenLayout)
{
    constexpr std::int32_t kOther = 2;
    // The page works on this copy, whereas the other profile is changed in place further down,
    // since the copy page reads it from the system.
    CProfile copy = *h.System().Profiles().GetCurrent();
    ASSERT_NE(copy.GetNumber(), kOther);
    std::uint32_t scanOnly = 0;
    std::uint32_t scanAndIdle = 0;
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        const bool scan = (row->allowedStates & Mode(kScan).stateBit) != 0;
        const bool idle = (row->allowedStates & kIdleBit) != 0;
        // One pass finds a function for the scan screen only and one for both screens. The second
        // must differ from what cell 8 of page 1 holds, or planting it in the other profile would
        // leave the two sources equal.
        if (scan && !idle && scanOnly == 0) {
            scanOnly = row->id;
        } else if (scan && idle && scanAndIdle == 0 && row->id != copy.Current().m_screens[kScan].m_pages[1][8]) {
            scanAndIdle = row->id;
        }
    }
    ASSERT_NE(scanOnly, 0u);
    ASSERT_NE(scanAndIdle, 0u);
    copy.Current().m_screens[kScan].m_pages[1][9] = scanOnly;
    // The other profile's scan layout differs from the own one in a cell the idle screen keeps.
    CProfile& other = *h.System().Profiles().GetProfile(kOther);
    other.Current().m_screens[kScan] = copy.Current().m_screens[kScan];
    other.Current().m_screens[kScan].m_pages[1][8] = scanAndIdle;
    // A snapshot by value of the idle layout before the page runs; the state of OK is later judged
    // against it.
    const CScreenLayout opening = copy.Current().m_screens[kIdle];
    CPageCfgDlgLayoutEx page(copy, kIdle);
    const auto filteredScan = [](const CProfile& profile) {
        CScreenLayout filtered = profile.Current().m_screens[kScan];
        // The kind is changed to idle before filtering, so that the cells are measured by what the
        // idle screen allows. Under the scan kind the scan functions would stay.
        filtered.m_kind = kIdle;
        filtered.FilterCells();
        return filtered;
    };
    const CScreenLayout filtered = filteredScan(copy);
    const CScreenLayout filteredOther = filteredScan(other);
    // These two conditions give the copy steps their meaning: filtering must remove something, and
    // the two profiles must still differ after it.
    ASSERT_FALSE(CPageCfgDlgLayoutSub::SameCells(filtered, copy.Current().m_screens[kScan]))
        << "the scan layout holds functions the idle screen does not allow";
    ASSERT_FALSE(CPageCfgDlgLayoutSub::SameCells(filtered, filteredOther));
    const auto enabled = [this](int id) { return h.IsEnabled(h.FindControl(id)); };
    // Button 2009 has two roles: on the layout page it opens the source chooser, and in the
    // chooser it confirms. It starts disabled because the preset source is the target itself, so
    // profile and kind are set and refreshed before the tap.
    const auto copyScan = [&](std::int32_t from) {
        Answer(CPageCfgDlgLayoutCopy::kDialogId, [&, from](CPageBase& base) {
            auto& chooser = dynamic_cast<CPageCfgDlgLayoutCopy&>(base);
            EXPECT_FALSE(enabled(2009)) << "the target itself";
            chooser.ProfileField().SetValue(from);
            chooser.KindField().SetValue(kScan);
            chooser.Refresh(false);
            EXPECT_TRUE(h.Tap(2009));
        });
        EXPECT_TRUE(h.Tap(2009));
    };
    // Only registered here; the body runs inside page.RunModal at the end of the test.
    Answer(CPageCfgDlgLayoutEx::kDialogId, [&](CPageBase&) {
        EXPECT_EQ(h.TextOf(h.FindControl(1002)), u"Ready");
        EXPECT_FALSE(h.IsEnabled(h.FindControl(1002)));
        // Whether the opening layout already equals the stored one or the defaults depends on the
        // profile, so the expected button states are computed and not fixed.
        EXPECT_EQ(enabled(2010), !CPageCfgDlgLayoutSub::SameCells(page.ScreenLayout(), page.Stored()));
        EXPECT_EQ(enabled(2013), !CPageCfgDlgLayoutSub::SameCells(page.ScreenLayout(), page.Defaults()));
        copyScan(kOther);
        EXPECT_TRUE(CPageCfgDlgLayoutSub::SameCells(page.ScreenLayout(), filteredOther));
        EXPECT_TRUE(enabled(2004) && enabled(2010) && enabled(2013));
        EXPECT_TRUE(h.Tap(2010));
        EXPECT_TRUE(CPageCfgDlgLayoutSub::SameCells(page.ScreenLayout(), page.Stored()));
        EXPECT_FALSE(enabled(2010));
        // With the own profile number the scan layout is taken from the working copy, as the
        // expected cells were.
        copyScan(copy.GetNumber());
        EXPECT_TRUE(CPageCfgDlgLayoutSub::SameCells(page.ScreenLayout(), filtered));
        EXPECT_TRUE(h.Tap(2013));
        EXPECT_TRUE(CPageCfgDlgLayoutSub::SameCells(page.ScreenLayout(), page.Defaults()));
        EXPECT_FALSE(enabled(2013));
        // OK is compared with the layout at opening, not with the stored one or the defaults.
        // Going to the defaults therefore disables it again if the page had opened with them.
        EXPECT_EQ(enabled(2004), !CPageCfgDlgLayoutSub::SameCells(page.Defaults(), opening));
        EXPECT_TRUE(h.Tap(2003));
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
}

// The switch steps over the layout's own count of pages, at least four; a page past the stored
// ones reads empty and is added only while something stands on it; nothing stored is dropped.
TEST_F(LayoutPagesTest, ContentPagesFollowTheLayoutsCount)
{
    // Two stored pages lie below the minimum of four and six above it, so the switch is tried both
    // with pages that do not exist yet and with stored ones only.
    for (const int stored : {2, 6}) {
        SCOPED_TRACE(std::to_string(stored) + " stored pages");
        CScreenLayout layout;
        layout.SetDefaults(kIdle);
        layout.m_pages.SetCount(stored);
        // Marks cell 4 of the last stored page. Later Stop goes into cell 4 of page 0, so a mix-up
        // of pages or a dropped page would show in the final checks.
        layout.m_pages[stored - 1][4] = Cid::Pause;
        const CScreenLayout opening = layout;
        // The editor writes into layout directly, which is why its page count can be checked while
        // the page is still open.
        CPageCfgDlgLayoutSub editor(layout, kIdleBit, Mode(kIdle).titleKey);
        Answer(CPageCfgDlgLayoutSub::kDialogId, [&](CPageBase&) {
            EXPECT_EQ(h.TextOf(h.FindControl(2005)), u"1");
            std::vector<int> seen;
            // As many taps as there are pages lead once around: with 2 stored pages the switch
            // visits 1, 2, 3, 0, with 6 it visits 1, 2, 3, 4, 5, 0.
            for (int i = 0; i < std::max(stored, 4); ++i) {
                EXPECT_TRUE(h.Tap(2005));
                seen.push_back(editor.ContentPage());
            }
            EXPECT_EQ(seen.back(), 0) << "back to the first page";
            EXPECT_EQ(seen[0], 1);
            if (stored == 2) {
                EXPECT_TRUE(h.Tap(2005));
                EXPECT_TRUE(h.Tap(2005));
                EXPECT_TRUE(h.Tap(2005));
                ASSERT_EQ(editor.ContentPage(), 3);
                // The button counts from one and ContentPage from zero, so index 3 reads 4.
                EXPECT_EQ(h.TextOf(h.FindControl(2005)), u"4");
                EXPECT_TRUE(editor.ShownCells().IsEmpty());
                editor.StoreChoice(Cid::Start, 0, 0);
                // Storing on index 3 with two pages present also adds the page between, index 2,
                // which raises the count from 2 to 4.
                EXPECT_EQ(layout.m_pages.Count(), 4);
                EXPECT_EQ(layout.m_pages[3][0], Cid::Start);
                EXPECT_TRUE(h.IsEnabled(h.FindControl(2004)));
                editor.StoreChoice(kEmptyCellId, 0, 0);
                // Emptying the cell leaves pages 2 and 3 blank, and both are removed. The layout
                // then equals its opening state, which is what disables OK again.
                EXPECT_EQ(layout.m_pages.Count(), 2) << "the added pages go again";
                EXPECT_FALSE(h.IsEnabled(h.FindControl(2004))) << "a change taken back";
                // Steps from index 3 back to 0, so that Stop is stored on the first page in both
                // rounds.
                EXPECT_TRUE(h.Tap(2005));
            }
            editor.StoreChoice(Cid::Stop, 2, 0);
            EXPECT_TRUE(h.Tap(2004));
        });
        EXPECT_EQ(editor.RunModal(h.MainWindow().Handle()), kModalOk);
        ASSERT_EQ(layout.m_pages.Count(), stored);
        EXPECT_EQ(layout.m_pages[stored - 1][4], Cid::Pause);
        EXPECT_EQ(layout.m_pages[0][4], Cid::Stop);
    }
}

// The scanner selects another profile while the menu is open: OK writes only the layouts into
// the profile of opening, keeps what else changed there meanwhile, and commits nothing.
TEST_F(LayoutPagesTest, OkAfterAProfileSelectionWritesOnlyTheLayoutsOfTheProfileOfOpening)
{
    ASSERT_EQ(h.System().Profiles().GetCurrentNumber(), 0);
    auto* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Edits the menu's working copy directly, in place of going through the nested pages.
    menu->Working().Current().m_screens[kIdle].m_pages[1][3] = Cid::Start;
    menu->Working().Current().FindFunctionKey(Cid::Func2)->SetName(u"Sort");
    CProfile& first = *h.System().Profiles().GetProfile(0);
    // Set in the live profile after the menu took its copy. If OK wrote the whole copy back, the
    // speed would return to its old value and the check for 160 would fail.
    first.Current().m_speed = 160;  // written by another page meanwhile
    h.System().SelectProfile(3);
    h.RunUntilIdle();
    // Taken after the selection has been processed, so that the comparison below shows only what
    // the menu's OK does to the profile now selected.
    const CProfileData third = h.System().Profiles().GetProfile(3)->Current();
    h.MainWindow().m_posted.clear();
    (void)Ok();
    EXPECT_EQ(first.Current().m_screens[kIdle].m_pages[1][3], Cid::Start);
    // Function names travel with the layouts: the menu's pages edit them too, so OK writes them
    // back as well.
    EXPECT_EQ(first.Current().FindFunctionKey(Cid::Func2)->m_name, u"Sort");
    EXPECT_EQ(first.Current().m_speed, 160);
    EXPECT_FALSE(h.System().Profiles().GetProfile(3)->Current().Differs(third));
    EXPECT_TRUE(h.MainWindow().m_posted.empty());
}

// A profile with fewer than three screen layouts gets the missing kind's defaults in the copy.
TEST_F(LayoutPagesTest, AMissingScreenLayoutStartsFromItsDefaults)
{
    CProfile copy = *h.System().Profiles().GetCurrent();
    // Cut to one layout, so the kinds 1 and 2 are missing; constructing the page fills them in
    // before it is ever shown.
    copy.Current().m_screens.SetCount(1);
    CPageCfgDlgLayoutEx page(copy, kIdle);
    CScreenLayout defaults;
    defaults.SetDefaults(kIdle);
    ASSERT_EQ(copy.Current().m_screens.Count(), 3);
    EXPECT_EQ(copy.Current().m_screens[kScan].m_kind, kScan);
    EXPECT_TRUE(copy.Current().m_screens[kIdle].CellsEqual(defaults));
}

// Only functions with a record are listed, sorted; a row keeps its function, so the rename
// button of the second row renames that row's function, with the keypad titled by it.
TEST_F(LayoutPagesTest, RenamingAFunctionFindsItsRecordByContentId)
{
    CProfile copy = *h.System().Profiles().GetCurrent();
    copy.Current().m_functionKeys.RemoveAt(1);  // no record of 4061
    copy.FindFunctionKey(Cid::Func4)->SetName(u"Archive");
    CPageCfgDlgCIDRename page(copy);
    Answer(CPageCfgDlgCIDRename::kDialogId, [&](CPageBase&) {
        // With 4061 gone, row 1 holds 4062. Counting on from 4060 by the row number would lead to
        // 4061, which no longer has a record.
        EXPECT_EQ(Values(page.List()), (std::vector<std::int32_t>{4060, 4062, 4063}));
        EXPECT_EQ(page.List().EntryAt(2)->Text(), u"Function 4 (Archive)");
        page.List().SetSelection(1);
        Answer(CPageKeypad::kDialogId, [](CPageBase& keypad) {
            auto& pad = dynamic_cast<CPageKeypad&>(keypad);
            EXPECT_EQ(pad.ValueText(), u"");
            pad.SetValueText(u"Rescan");
            pad.EndModal(kModalOk);
        });
        EXPECT_TRUE(h.Tap(int(CPageCfgDlgCIDRename::kRenameButtonId)));
        // The keypad was the last modal page to run, so back() is its entry. Its title ends with
        // the function's own text, here Function 3.
        EXPECT_EQ(h.ModalRuns().back().title, u"Name : Function 3");
        // The row shows the new name at once, before the page is confirmed.
        EXPECT_EQ(page.List().EntryAt(1)->Text(), u"Function 3 (Rescan)");
        EXPECT_TRUE(h.Tap(2004));
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    // The new name belongs to Function 3 only; the names of Function 1 and Function 4 stay as they
    // were.
    EXPECT_EQ(copy.FindFunctionKey(Cid::Func3)->m_name, u"Rescan");
    EXPECT_EQ(copy.FindFunctionKey(Cid::Func1)->m_name, u"");
    EXPECT_EQ(copy.FindFunctionKey(Cid::Func4)->m_name, u"Archive");
}

// Function texts that sort out of the functions' order: the second row after sorting is
// function 4, and its rename button renames function 4.
TEST_F(LayoutPagesTest, RenamingTheSecondRowAfterSortingRenamesItsFunction)
{
    const auto image = CompileSource<CLanguageCompiler>("functions.lang", "Global.Name = Functions\n"
                                                                          "@CIDButton.Func.1 = Delta\n"
                                                                          "@CIDButton.Func.2 = Alpha\n"
                                                                          "@CIDButton.Func.3 = Charlie\n"
                                                                          "@CIDButton.Func.4 = Bravo\n"
                                                                          "@CfgDlg.CIDRename.Rename.Title = Name\n");
    ASSERT_NE(CTextResources::Current(), nullptr);
    // The texts are replaced before the page is made, so that its list is built and sorted with
    // them.
    ASSERT_TRUE(CTextResources::Current()->Database().LoadImage(image.data(), image.size()));
    CProfile copy = *h.System().Profiles().GetCurrent();
    CPageCfgDlgCIDRename page(copy);
    Answer(CPageCfgDlgCIDRename::kDialogId, [&](CPageBase&) {
        // By text the order is Alpha, Bravo, Charlie, Delta, which are the functions 2, 4, 3 and
        // 1. Row 1 is thus 4063, while the second record belongs to 4061.
        EXPECT_EQ(Values(page.List()), (std::vector<std::int32_t>{4061, 4063, 4062, 4060}));
        page.List().SetSelection(1);
        Answer(CPageKeypad::kDialogId, [](CPageBase& keypad) {
            dynamic_cast<CPageKeypad&>(keypad).SetValueText(u"Rescan");
            keypad.EndModal(kModalOk);
        });
        EXPECT_TRUE(h.Tap(int(CPageCfgDlgCIDRename::kRenameButtonId)));
        EXPECT_EQ(h.ModalRuns().back().title, u"Name : Bravo");
        EXPECT_EQ(page.List().EntryAt(1)->Text(), u"Bravo (Rescan)");
        EXPECT_TRUE(h.Tap(2004));
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    // Going through all four functions shows that the name went to Function 4 and not also to the
    // record at the row's position.
    for (const std::uint32_t id : {Cid::Func1, Cid::Func2, Cid::Func3, Cid::Func4}) {
        EXPECT_EQ(copy.FindFunctionKey(id)->m_name, id == Cid::Func4 ? u"Rescan" : u"") << id;
    }
}

// Both copy pages show a profile's name as typed, in the field and in the list, also a name that
// reads like a text key; a profile without a name shows its label, translated once.
TEST_F(LayoutPagesTest, CopyPagesShowAProfileNameAsTyped)
{
    constexpr std::int32_t kNamed = 3;
    const WString name = u"@CIDButton.Profile1";  // a shipped key: "Profile 1"
    h.System().Profiles().GetProfile(kNamed)->SetName(name);
    // Copied after SetName, so that the page working on this copy meets the same name.
    CProfile working = *h.System().Profiles().GetProfile(kNamed);
    struct Case {
        const char* page;
        int dialogId;
        // A factory per case, so that a page is built only when its turn comes and both can be
        // handled through their common base.
        std::function<std::unique_ptr<CPageCfgDlgBase>()> make;
    };
    const Case cases[] = {
        {"screen layout copy", CPageCfgDlgLayoutCopy::kDialogId,
         [&] { return std::make_unique<CPageCfgDlgLayoutCopy>(kNamed, kIdle, u""); }},
        {"error layout copy", CPageCfgDlgLayoutErrorCopy::kDialogId,
         [&] { return std::make_unique<CPageCfgDlgLayoutErrorCopy>(working, 6, u""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::unique_ptr<CPageCfgDlgBase> page = c.make();
        std::vector<WString> rows;
        Answer(c.dialogId, [&](CPageBase& opened) {
            EXPECT_EQ(h.TextOf(h.FindControl(1002)), name);
            // Tapping the profile field opens its list. The rows are collected and the list is
            // cancelled, so the field keeps its profile.
            Answer(kFieldListDialogId, [&](CPageBase& list) {
                const CGdiListbox& box = dynamic_cast<CPageListbox&>(list).List();
                for (int i = 0; i < box.Count(); ++i) {
                    rows.push_back(box.EntryAt(i)->Text());
                }
                list.EndModal(kModalCancel);
            });
            EXPECT_TRUE(h.Tap(1002));
            opened.EndModal(kModalCancel);
        });
        EXPECT_EQ(page->RunModal(h.MainWindow().Handle()), kModalCancel);
        // One row per profile in the order of their numbers, so the index is the profile number.
        // The count is asserted first because the next lines index into rows.
        ASSERT_EQ(rows.size(), std::size_t(CProfile::kProfileCount));
        // Were the name looked up as a key, this row would read Profile 1, just like row 0, whose
        // profile has no name.
        EXPECT_EQ(rows[kNamed], name);
        EXPECT_EQ(rows[0], u"Profile 1");
    }
}

// Pictures of the layout pages on the shipped theme (kept as test artifacts to be looked at).
TEST_F(LayoutPagesTest, Looks)
{
    ASSERT_NE(OpenMenu(), nullptr);
    // Only a nonempty result is checked, which shows that a picture was made; how it looks is left
    // to whoever opens it.
    EXPECT_FALSE(h.Screenshot("layout-menu").empty());
    Answer(CPageCfgDlgLayoutEx::kDialogId, [&](CPageBase&) {
        EXPECT_FALSE(h.Screenshot("layout-screen").empty());
        Answer(CPageCfgDlgLayoutSub::kDialogId, [&](CPageBase&) {
            EXPECT_FALSE(h.Screenshot("layout-cells").empty());
            Answer(CPageCfgDlgCellEditor::kChooserId, [&](CPageBase& list) {
                EXPECT_FALSE(h.Screenshot("layout-chooser").empty());
                // Along this walk the pages close with Cancel, so the pictures are taken without
                // changing the profile.
                list.EndModal(kModalCancel);
            });
            EXPECT_TRUE(h.Tap(int(EditId(0, 0))));
            EXPECT_TRUE(h.Tap(2003));
        });
        EXPECT_TRUE(h.Tap(2008));
        EXPECT_TRUE(h.Tap(2003));
    });
    ASSERT_TRUE(h.Tap(2604));
    // Registered after the first chain has closed: 2507 is the page that menu button 2607 opens,
    // and 2510 the cell editor that 2008 opens on it.
    Answer(2507, [&](CPageBase&) {
        EXPECT_FALSE(h.Screenshot("layout-errors").empty());
        Answer(2510, [&](CPageBase&) {
            EXPECT_FALSE(h.Screenshot("layout-error-cells").empty());
            EXPECT_TRUE(h.Tap(2003));
        });
        EXPECT_TRUE(h.Tap(2008));
        EXPECT_TRUE(h.Tap(2003));
    });
    ASSERT_TRUE(h.Tap(2607));
    (void)Cancel();
}

}  // namespace
}  // namespace pagetest
