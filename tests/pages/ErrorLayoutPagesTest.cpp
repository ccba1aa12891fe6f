/*
 * Runs the pages that choose, create, fill, rename, copy and remove the error-screen layouts of a
 * profile, along with the reading of error codes from language keys. The fixture holds its own
 * copy of the current profile, and the pages under test work on that copy, so a test reads their
 * results there once the page has ended. A modal page blocks its caller, so a test first queues an
 * answer for the dialog id and then taps a button or calls RunModal. The queued answer runs inside
 * the open page, checks it and ends it; pages opened from within another need an answer of their
 * own before the tap that opens them.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "pages/layout/CPageCfgDlgLayoutError.h"
#include "pages/layout/CPageCfgDlgLayoutErrorCopy.h"
#include "pages/layout/CPageCfgDlgLayoutErrorRen.h"
#include "pages/layout/CPageCfgDlgLayoutErrorSub.h"
#include "pages/layout/ErrorCodeTexts.h"
#include "support/CompileSource.h"
#include "tools/langc/CLanguageCompiler.h"
#include "platform/text/Encoding.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CPageListbox.h"

#include <algorithm>
#include <set>

namespace pagetest {
namespace {

// The same list dialog serves the choice of a layout, of a profile and of error codes, so an
// answer queued for this id goes to whichever of them opens next.
constexpr int kList = 2502;
// Layouts 0 to 4 are the templates; an operator's layouts start at this index.
constexpr std::int32_t kFirstOwn = 5;

class ErrorLayoutPagesTest : public ConfigPageTest {
protected:
    // The base set-up has to run first, because the profile is read from the system it prepares.
    // The assignment takes a copy, so edits in a test leave the profile in the list as it is.
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        m_copy = *h.System().Profiles().GetCurrent();
    }
    // Returns a reference, so that changes a test makes through it reach the pages built on
    // m_copy.
    CGrowArray<CErrorLayout>& Layouts() { return m_copy.Current().m_errorLayouts; }
    bool Enabled(int id) { return h.IsEnabled(h.FindControl(id)); }
    // Runs the error-layout page on the copy; `act` acts on it and ends it.
    int Run(std::function<void(CPageCfgDlgLayoutError&)> act)
    {
        // The queued answer holds a reference to this local page, so it may only run while
        // RunModal below is active. An `act` must therefore end the page itself.
        CPageCfgDlgLayoutError page(m_copy);
        h.AnswerModalWith(CPageCfgDlgLayoutError::kDialogId,
                          [&page, act = std::move(act)](CPageBase&) { act(page); });
        return page.RunModal(h.MainWindow().Handle());
    }
    // The next list page: its entries' values, checks and the selection are recorded, then
    // `choose` acts on the list (tick, pick) before OK, or the list is cancelled when it is empty.
    struct Seen {
        // The three vectors run in parallel: index i in each of them belongs to list entry i.
        std::vector<std::int32_t> values;
        std::vector<WString> texts;
        std::vector<std::int32_t> checks;
        // Starts at -2 because -1 already means a list without a selection; a value still at -2
        // shows that the answer never ran.
        int selected = -2;
        bool checkMode = false;
    };
    // Only queues the answer, so it has to be called before the tap that opens the list, and
    // `seen` has to outlive that tap because it is filled by reference.
    void AnswerList(Seen& seen, std::function<void(CGdiListbox&)> choose)
    {
        h.AnswerModalWith(kList, [&seen, choose = std::move(choose)](CPageBase& page) {
            // The cast to a reference throws when the opened page is not a list page, so a wrong
            // page cannot go unnoticed.
            CGdiListbox& list = dynamic_cast<CPageListbox&>(page).List();
            for (int i = 0; i < list.Count(); ++i) {
                seen.values.push_back(list.EntryAt(i)->Value());
                seen.texts.push_back(list.EntryAt(i)->Text());
                seen.checks.push_back(list.EntryAt(i)->Check());
            }
            // Selection and mode are read before `choose` acts, so they describe the list as it
            // opened and not the result of the pick.
            seen.selected = list.GetSelectedIndex();
            seen.checkMode = list.CheckMode();
            if (!choose) {
                page.EndModal(kModalCancel);
                return;
            }
            choose(list);
            page.EndModal(kModalOk);
        });
    }

    CProfile m_copy;
};

// A key gives a code only when a whole decimal number that fits 32 bits stands between the family
// prefix and a further dot. Thus 4294967295 is read and 4294967296 is refused, as are signs,
// trailing letters and a number with nothing after it. The rest begins after the first dot behind
// the number: "0.1.Info" gives code 0 and "1.Info".
TEST_F(ErrorLayoutPagesTest, KeysOfTheCodeFamilyAreReadAsDecimalCodes)
{
    struct Case {
        const char16_t* key;
        std::optional<std::uint32_t> code;
        const char16_t* rest;
    };
    const Case cases[] = {
        {u"@ErrorCode.140.Desc", 140, u"Desc"},
        {u"@ErrorCode.0.1.Info", 0, u"1.Info"},
        {u"@ErrorCode.4294967295.Desc", 4294967295u, u"Desc"},
        {u"@ErrorCode.4294967296.Desc", std::nullopt, u""},
        {u"@ErrorCode.12abc.Desc", std::nullopt, u""},
        {u"@ErrorCode.-5.Desc", std::nullopt, u""},
        {u"@ErrorCode.+5.Desc", std::nullopt, u""},
        {u"@ErrorCode.Default.Title", std::nullopt, u""},
        {u"@ErrorCode.7", std::nullopt, u""},
        {u"@ErrorCodes.7.Desc", std::nullopt, u""},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseErrorCodeKey(c.key);
        // Stops the test on a mismatch, because the lines below read both optionals and need them
        // to be filled.
        ASSERT_EQ(parsed.has_value(), c.code.has_value()) << platform::WideToUtf8(c.key);
        if (parsed.has_value()) {
            EXPECT_EQ(parsed->code, *c.code);
            EXPECT_EQ(parsed->rest, c.rest);
        }
    }
}

// One malformed key amid the family hides no later code; the walk ends with the family.
TEST_F(ErrorLayoutPagesTest, AMalformedKeyHidesNoLaterCode)
{
    // Of the five well or badly formed family keys only 100 and 200 are listed: 12abc is no
    // number, 150 has an Info text but no Desc, and Default is not a code. The last key has
    // another prefix, so its 300 stays out too.
    const auto image = CompileSource<CLanguageCompiler>("codes.lang", "Global.Name = Codes\n"
                                                                      "@ErrorCode.100.Desc = Hundred\n"
                                                                      "@ErrorCode.12abc.Desc = Broken\n"
                                                                      "@ErrorCode.150.1.Info = Info only\n"
                                                                      "@ErrorCode.200.Desc = Two\\nhundred\n"
                                                                      "@ErrorCode.Default.Title = Fault\n"
                                                                      "@ErrorCodeX.300.Desc = Not of the family\n");
    CLanguageDb language;
    ASSERT_TRUE(language.LoadImage(image.data(), image.size()));
    const std::vector<ErrorCodeText> codes = ListErrorCodes(language);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].code, 100u);
    EXPECT_EQ(codes[1].code, 200u);
    // The doubled backslash in the source above puts the two characters \n into the language text.
    // The description comes back with a space in that place, so it fits one line of a list.
    EXPECT_EQ(codes[1].description, u"Two hundred");
}

// Without an operator layout nothing is chosen: only the New entry is offered, every button is
// disabled. A layout without codes (index 5 of a new profile) can be edited, nothing else.
TEST_F(ErrorLayoutPagesTest, NoOperatorLayoutAndALayoutWithoutCodes)
{
    (void)Run([this](CPageCfgDlgLayoutError& page) {
        EXPECT_EQ(page.Chosen(), kFirstOwn);
        EXPECT_TRUE(Layouts()[kFirstOwn].m_codes.IsEmpty());
        EXPECT_TRUE(Enabled(2008));
        // 2016 opens the code choice, 2014 the rename page, 2009 the copy page and 2019 asks for
        // removal. None of them is offered for a layout that has no codes yet.
        for (const int id : {2016, 2014, 2009, 2019}) {
            EXPECT_FALSE(Enabled(id)) << id;
        }
        page.EndModal(kModalCancel);
    });
    // Cuts the array down to indexes 0 to 4, so that only templates remain and the page finds no
    // layout to choose.
    Layouts().SetCount(kFirstOwn);  // "PE.C" 0
    (void)Run([this](CPageCfgDlgLayoutError& page) {
        EXPECT_EQ(page.Chosen(), CPageCfgDlgLayoutError::kNone);
        EXPECT_EQ(h.TextOf(h.FindControl(1002)), u"");
        for (const int id : {2008, 2016, 2014, 2009, 2019}) {
            EXPECT_FALSE(Enabled(id)) << id;
        }
        Seen seen;
        // A null function makes the answer cancel the list after recording it, so no new layout is
        // begun here.
        AnswerList(seen, nullptr);
        EXPECT_TRUE(h.Tap(1002));
        EXPECT_EQ(seen.values, (std::vector<std::int32_t>{CPageCfgDlgLayoutError::kNewEntry}));
        page.EndModal(kModalCancel);
    });
}

// Two codes ticked among all described codes sorted by text; unticking one leaves the other. A
// code the language does not describe is kept, ticked, as unknown; 220 is not offered.
TEST_F(ErrorLayoutPagesTest, TheCodeChoiceTicksTheLayoutsCodes)
{
    // The reference is kept across the page run, so the codes read at the end are those the page
    // has stored in the layout.
    CGrowArray<std::uint32_t>& codes = Layouts()[7].m_codes;
    codes.RemoveAll();
    for (const std::uint32_t code : {212u, 777u, 140u}) {
        (void)codes.Add(code);
    }
    (void)Run([&](CPageCfgDlgLayoutError& page) {
        // Setting the field chooses the layout by its index; the Refresh that follows brings the
        // buttons in line with it. The same pair of calls precedes the checks in the tests below.
        page.ActualField().SetValue(7);
        page.Refresh(false);
        EXPECT_TRUE(Enabled(2016));
        Seen seen;
        // Unticks one of the three codes, so OK has to leave 140 and 777.
        AnswerList(seen, [](CGdiListbox& list) { list.FindEntry(212)->SetCheck(0); });
        EXPECT_TRUE(h.Tap(2016));
        EXPECT_TRUE(seen.checkMode);
        EXPECT_TRUE(std::is_sorted(seen.texts.begin(), seen.texts.end()));
        EXPECT_EQ(std::count(seen.values.begin(), seen.values.end(), 220), 0);
        std::vector<std::int32_t> ticked;
        for (std::size_t i = 0; i < seen.values.size(); ++i) {
            if (seen.checks[i] == 1) {
                ticked.push_back(seen.values[i]);
            }
        }
        // Compared as sets because the list is sorted by text, which says nothing about the order
        // of the numbers.
        EXPECT_EQ(std::set<std::int32_t>(ticked.begin(), ticked.end()), (std::set<std::int32_t>{140, 212, 777}));
        const auto unknown = std::find(seen.values.begin(), seen.values.end(), 777);
        // The iterator is used as an index below, so a missing entry has to end the test here.
        ASSERT_NE(unknown, seen.values.end());
        EXPECT_EQ(seen.texts[std::size_t(unknown - seen.values.begin())], u"Unknown error (777)");
        // The list opens with the first ticked entry in sorted order selected. The expected index
        // is found as the first 1 in `checks`.
        EXPECT_EQ(seen.texts[std::size_t(seen.selected)], seen.texts[std::size_t(
                                                              std::find(seen.checks.begin(), seen.checks.end(), 1) -
                                                              seen.checks.begin())]);
        page.EndModal(kModalOk);
    });
    std::set<std::uint32_t> kept(codes.begin(), codes.end());
    EXPECT_EQ(kept, (std::set<std::uint32_t>{140, 777}));
}

// A new layout for a code that template 3 lists becomes a copy of it; for a code no template
// lists it holds that code alone; a cancelled code choice removes the new layout again.
TEST_F(ErrorLayoutPagesTest, NewLayoutsTakeTheirTemplate)
{
    const std::int32_t before = Layouts().Count();
    // Taken by value before the array grows, so the comparison further down has a template that no
    // later step can have changed.
    const CErrorLayout doubleFeed = Layouts()[3];
    // Here 0 stands for a cancelled code choice, 220 is a code listed by template 3, and 140 is
    // one that no template lists.
    for (const std::int32_t code : {0, 220, 140}) {
        SCOPED_TRACE(code);
        const std::int32_t count = Layouts().Count();
        (void)Run([&](CPageCfgDlgLayoutError& page) {
            Seen layouts;
            // One tap on the layout field leads through two lists, so both answers are queued
            // beforehand: the first picks the New entry and the second meets the code choice that
            // this opens.
            AnswerList(layouts, [](CGdiListbox& list) {
                EXPECT_TRUE(list.SelectValue(CPageCfgDlgLayoutError::kNewEntry));
            });
            Seen choice;
            // An empty function lets AnswerList cancel the second list. Its type is spelled out
            // because the two branches of the conditional need a common type, and the lambda
            // converts to it.
            AnswerList(choice, code == 0 ? std::function<void(CGdiListbox&)>()
                                         : [code](CGdiListbox& list) { EXPECT_TRUE(list.SelectValue(code)); });
            EXPECT_TRUE(h.Tap(1002));
            EXPECT_EQ(layouts.values.back(), CPageCfgDlgLayoutError::kNewEntry);
            EXPECT_FALSE(choice.checkMode);
            EXPECT_EQ(std::count(choice.values.begin(), choice.values.end(), 220), 1) << "a new layout may serve 220";
            // A new layout is appended, so its index equals the count before the tap. With eight
            // layouts at the start, code 220 makes index 8 and code 140 makes index 9; after the
            // cancelled choice the page is back on its first layout.
            EXPECT_EQ(page.Chosen(), code == 0 ? kFirstOwn : count);
            page.EndModal(kModalOk);
        });
        if (code == 0) {
            EXPECT_EQ(Layouts().Count(), count);
            continue;
        }
        // Guards the access below: without the appended layout, `count` would lie outside the
        // array.
        ASSERT_EQ(Layouts().Count(), count + 1);
        const CErrorLayout& made = Layouts()[count];
        if (code == 220) {
            EXPECT_FALSE(made.Differs(doubleFeed));
        } else {
            ASSERT_EQ(made.m_codes.Count(), 1);
            EXPECT_EQ(made.m_codes[0], 140u);
            EXPECT_TRUE(made.m_pages.IsEmpty());
        }
    }
    EXPECT_EQ(Layouts().Count(), before + 2);
}

// Removing the last listed layout chooses the new last one; removing one in the middle keeps
// the place; the templates are never reached.
TEST_F(ErrorLayoutPagesTest, RemoveChoosesAnOperatorLayoutOrNone)
{
    (void)Run([&](CPageCfgDlgLayoutError& page) {
        // The confirmation has to be queued before the tap, because the message box opens and
        // closes within it.
        const auto remove = [this] {
            h.AnswerModalWithResult(kMessageBoxId, kModalOk);
            EXPECT_TRUE(h.Tap(2019));
        };
        page.ActualField().SetValue(7);
        page.Refresh(false);
        // Read before the removal, since the field shows another layout afterwards while the box
        // still named the removed one.
        const WString removedTitle = page.ActualField().GetValueText();
        remove();
        // Eight layouts have indexes 0 to 7. Without 7, index 6 is the last and seven remain.
        EXPECT_EQ(page.Chosen(), 6);
        EXPECT_EQ(Layouts().Count(), 7);
        EXPECT_EQ(h.ModalRuns().back().title, u"Remove the error screen : " + removedTitle);
        page.ActualField().SetValue(5);
        // The remove button is disabled for a layout without codes, so layout 5 needs one before
        // it can be removed. The 144 also tells it apart from layout 6, whose first code is 210.
        Layouts()[5].m_codes.Add(144);
        page.Refresh(false);
        remove();
        EXPECT_EQ(page.Chosen(), 5) << "layout 6 moved into the place";
        EXPECT_EQ(Layouts()[5].m_codes[0], 210u);
        remove();
        // The third removal brings the count from 8 down to 5, so the page has nothing left to
        // choose and even editing is disabled.
        EXPECT_EQ(page.Chosen(), CPageCfgDlgLayoutError::kNone);
        EXPECT_EQ(Layouts().Count(), kFirstOwn);
        EXPECT_FALSE(Enabled(2008));
        page.EndModal(kModalOk);
    });
}

// The double-feed layout: no code choice, the question's functions, OK only with an answer.
TEST_F(ErrorLayoutPagesTest, TheDoubleFeedLayoutNeedsAnAnswer)
{
    // With 220 as its single code, layout 6 becomes the double-feed layout, whose codes cannot be
    // chosen, though it can still be renamed.
    Layouts()[6].m_codes.RemoveAll();
    (void)Layouts()[6].m_codes.Add(220);
    (void)Run([&](CPageCfgDlgLayoutError& page) {
        page.ActualField().SetValue(6);
        page.Refresh(false);
        EXPECT_FALSE(Enabled(2016));
        EXPECT_TRUE(Enabled(2014));
        page.EndModal(kModalCancel);
    });
    // Each of the three answers allows OK; another function does not.
    for (const std::uint32_t answer : {Cid::DoublePaperYes, Cid::DoublePaperNo, Cid::DoublePaperCancel}) {
        SCOPED_TRACE(answer);
        // A fresh copy for each answer, so that an answer placed in one pass cannot enable OK in
        // the next. The editor writes into this object, which is why it can be examined after the
        // run.
        CErrorLayout layout = Layouts()[6];
        CPageCfgDlgLayoutErrorSub editor(layout, u"");
        EXPECT_EQ(editor.StateMask(), 64u);
        h.AnswerModalWith(CPageCfgDlgLayoutErrorSub::kDialogId, [&](CPageBase&) {
            EXPECT_FALSE(Enabled(2004));
            // OK is judged anew after each stored choice: Stop fills a cell but is no answer to
            // the question, so the button stays disabled until the second call.
            editor.StoreChoice(Cid::Stop, 0, 1);
            EXPECT_FALSE(Enabled(2004)) << "no answer placed yet";
            editor.StoreChoice(answer, 2, 1);
            EXPECT_TRUE(Enabled(2004)) << "OK with the answer placed";
            EXPECT_TRUE(h.Tap(2004));
        });
        EXPECT_EQ(editor.RunModal(h.MainWindow().Handle()), kModalOk);
        EXPECT_TRUE(layout.HasContentId(answer));
    }
}

// One filled page shows two; filling the second adds a third; OK drops the empty ones; the first
// two pages always stay.
TEST_F(ErrorLayoutPagesTest, TheCellEditorKeepsOneEmptyPageAtTheEnd)
{
    CErrorLayout layout;
    (void)layout.m_pages.Add(CContentCells{4601});
    CPageCfgDlgLayoutErrorSub editor(layout, u"");
    // The editor appends the empty page when it is constructed, before it is shown.
    EXPECT_EQ(layout.m_pages.Count(), 2);
    h.AnswerModalWith(CPageCfgDlgLayoutErrorSub::kDialogId, [&](CPageBase&) {
        EXPECT_TRUE(h.Tap(2005));
        // The page number counts from 0 while the button shows it from 1, so page 1 reads "2".
        EXPECT_EQ(editor.ContentPage(), 1);
        EXPECT_EQ(h.TextOf(h.FindControl(2005)), u"2");
        // The choice goes to the page now shown, the second. Once it is filled, a third, empty one
        // is needed at the end.
        editor.StoreChoice(Cid::Start, 0, 0);
        EXPECT_EQ(layout.m_pages.Count(), 3);
        editor.StoreChoice(kEmptyCellId, 0, 0);
        EXPECT_EQ(layout.m_pages.Count(), 2) << "one empty page ends the list";
        // Fills the second page again, so there are three; the two taps then lead from page 1 to
        // page 2 and round to page 0.
        editor.StoreChoice(Cid::Stop, 4, 1);
        EXPECT_TRUE(h.Tap(2005));
        EXPECT_TRUE(h.Tap(2005));
        EXPECT_EQ(editor.ContentPage(), 0) << "three pages, back to the first";
        EXPECT_TRUE(h.Tap(2004));
    });
    EXPECT_EQ(editor.RunModal(h.MainWindow().Handle()), kModalOk);
    // OK has dropped the empty third page and kept the second, whose cell placed with 4 and 1 is
    // found at index 9.
    ASSERT_EQ(layout.m_pages.Count(), 2);
    EXPECT_EQ(layout.m_pages[1][9], Cid::Stop);

    // A new layout's one page filled and emptied again: the first two pages stay.
    CErrorLayout fresh;
    CPageCfgDlgLayoutErrorSub blank(fresh, u"");
    // No modal run is needed here, because StoreChoice changes the layout directly. Emptying the
    // only filled page would leave two empty pages at the end, yet the second is not dropped.
    blank.StoreChoice(Cid::Start, 0, 0);
    EXPECT_EQ(fresh.m_pages.Count(), 2);
    blank.StoreChoice(kEmptyCellId, 0, 0);
    EXPECT_EQ(fresh.m_pages.Count(), 2);
}

// A profile without layouts from index 6 offers nothing to copy.
TEST_F(ErrorLayoutPagesTest, TheCopyPageWithoutSourceLayouts)
{
    // Leaves indexes 0 to 5, while layouts can be copied from index 6 on. The page shows this with
    // the value -1 and disables both the layout field and OK.
    Layouts().SetCount(6);
    CPageCfgDlgLayoutErrorCopy page(m_copy, 5, u"");
    h.AnswerModalWith(CPageCfgDlgLayoutErrorCopy::kDialogId, [&](CPageBase&) {
        EXPECT_EQ(page.LayoutField().GetValue(), -1);
        EXPECT_FALSE(Enabled(1004));
        EXPECT_FALSE(Enabled(2009));
        page.EndModal(kModalCancel);
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
}

// Copying layout 7 over layout 6 of the same profile.
TEST_F(ErrorLayoutPagesTest, TheCopyPageCopiesTheChosenLayout)
{
    CPageCfgDlgLayoutErrorCopy page(m_copy, 6, u"");
    h.AnswerModalWith(CPageCfgDlgLayoutErrorCopy::kDialogId, [&](CPageBase&) {
        EXPECT_EQ(page.LayoutField().GetValue(), 6);
        // The page opens on the target's own index, and a layout cannot be copied onto itself. OK
        // becomes available once another source is set and the page is refreshed.
        EXPECT_FALSE(Enabled(2009)) << "the target itself";
        page.LayoutField().SetValue(7);
        page.Refresh(false);
        EXPECT_TRUE(h.Tap(2009));
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    EXPECT_FALSE(Layouts()[6].Differs(Layouts()[7]));
}

// Another profile chosen: its layouts from index 6 are offered, layout 6 chosen.
TEST_F(ErrorLayoutPagesTest, ChoosingAnotherProfileOffersItsLayouts)
{
    CProfile& other = *h.System().Profiles().GetProfile(3);
    // Written into the profile list and not into m_copy, so the title can only arrive in the copy
    // through the page.
    other.Current().m_errorLayouts[6].m_title = u"Other's jam";
    CPageCfgDlgLayoutErrorCopy page(m_copy, 7, u"");
    h.AnswerModalWith(CPageCfgDlgLayoutErrorCopy::kDialogId, [&](CPageBase&) {
        EXPECT_EQ(page.LayoutField().GetValue(), 7);
        Seen seen;
        AnswerList(seen, [](CGdiListbox& list) { EXPECT_TRUE(list.SelectValue(3)); });
        EXPECT_TRUE(h.Tap(1002));
        // The profile list offers all ten profiles and opens on the one the copy was taken from,
        // found by its number.
        EXPECT_EQ(seen.values, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(seen.selected, m_copy.GetNumber());
        EXPECT_EQ(page.ProfileField().GetValue(), 3);
        // The choice of a profile sets the layout back to 6, the first that can be copied,
        // although the page was opened for 7.
        EXPECT_EQ(page.LayoutField().GetValue(), 6);
        EXPECT_EQ(h.TextOf(h.FindControl(1004)), u"Other's jam");
        EXPECT_TRUE(h.Tap(2009));
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    EXPECT_EQ(Layouts()[7].m_title, u"Other's jam");
}

// Rename and Copy from the error-layout page: OK hands the page's copy back and the entry shows
// the new title, Cancel leaves the layout as it was.
TEST_F(ErrorLayoutPagesTest, RenameAndCopyTakeTheirChangeOnlyOnOk)
{
    Layouts()[7].m_title = u"Seven";
    // Cancel has to come first. After a confirmed copy, layouts 6 and 7 are equal, and the check
    // that a cancelled copy leaves them different would fail.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        const CErrorLayout before = Layouts()[6];
        // Closes the copy page, where OK is 2009; the rename page has its OK on 2004, and both use
        // 2003 for Cancel.
        const auto close = [&] { EXPECT_TRUE(h.Tap(confirm ? 2009 : 2003)); };
        (void)Run([&](CPageCfgDlgLayoutError& page) {
            page.ActualField().SetValue(6);
            page.Refresh(false);
            const WString title = page.ActualField().GetValueText();
            h.AnswerModalWith(CPageCfgDlgLayoutErrorRen::kDialogId, [&](CPageBase&) {
                // The keypad opens from inside the rename page, so its answer is queued there. It
                // is confirmed in both passes: what decides is how the rename page itself is
                // ended.
                h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) {
                    dynamic_cast<CPageKeypad&>(keypad).SetValueText(u"Jam");
                    keypad.EndModal(kModalOk);
                });
                EXPECT_TRUE(h.Tap(1002));
                EXPECT_TRUE(h.Tap(confirm ? 2004 : 2003));
            });
            EXPECT_TRUE(h.Tap(2014));
            EXPECT_EQ(Layouts()[6].m_title, confirm ? u"Jam" : before.m_title);
            EXPECT_EQ(page.ActualField().GetValueText(), confirm ? u"Jam" : title);

            h.AnswerModalWith(CPageCfgDlgLayoutErrorCopy::kDialogId, [&](CPageBase& base) {
                // The button creates this page, so the test has no object of its own and reaches
                // the field through the page handed to the answer.
                auto& copy = dynamic_cast<CPageCfgDlgLayoutErrorCopy&>(base);
                copy.LayoutField().SetValue(7);
                copy.Refresh(false);
                close();
            });
            EXPECT_TRUE(h.Tap(2009));
            // A confirmed copy takes over the whole layout, title included, so the two no longer
            // differ and the entry reads "Seven" instead of "Jam".
            EXPECT_EQ(Layouts()[6].Differs(Layouts()[7]), !confirm);
            EXPECT_EQ(page.ActualField().GetValueText(), confirm ? u"Seven" : title);
            page.EndModal(kModalOk);
        });
        if (!confirm) {
            EXPECT_FALSE(Layouts()[6].Differs(before));
        }
    }
}

// A title typed like a text key shows as typed in the error-layout page's field, in the subtitle
// of every page and box its buttons open, and in the copy page's field and list.
TEST_F(ErrorLayoutPagesTest, ATitleShowsAsTypedAlsoWhenItReadsLikeATextKey)
{
    const WString title = u"@CfgDlg.LayoutError.Title";
    Layouts()[6].m_title = title;
    // All five buttons have to be enabled for the loop below. That takes a code, and one other
    // than 220, which would disable the code choice.
    Layouts()[6].m_codes.RemoveAll();
    (void)Layouts()[6].m_codes.Add(140);
    struct Opens {
        int button;
        int page;
    };
    const Opens opens[] = {{2008, 2510}, {2016, kList}, {2014, 2509}, {2009, 2508}, {2019, kMessageBoxId}};
    (void)Run([&](CPageCfgDlgLayoutError& page) {
        page.ActualField().SetValue(6);
        page.Refresh(false);
        EXPECT_EQ(h.TextOf(h.FindControl(1002)), title);
        for (const Opens& o : opens) {
            // Each page is cancelled at once, so the layout stays as it is for the next button;
            // the cancelled message box in particular removes nothing.
            h.AnswerModalWith(o.page, [](CPageBase& opened) { opened.EndModal(kModalCancel); });
            EXPECT_TRUE(h.Tap(o.button)) << o.button;
            ASSERT_FALSE(h.ModalRuns().empty());
            EXPECT_EQ(h.ModalRuns().back().id, o.page);
            EXPECT_TRUE(h.ModalRuns().back().title.ends_with(u" : " + title)) << o.button;
        }
        page.EndModal(kModalCancel);
    });
    CPageCfgDlgLayoutErrorCopy page(m_copy, 6, u"");
    h.AnswerModalWith(CPageCfgDlgLayoutErrorCopy::kDialogId, [&](CPageBase&) {
        EXPECT_EQ(h.TextOf(h.FindControl(1004)), title);
        Seen seen;
        // An empty lambda is not an empty function: the list is closed with OK and its selection
        // unchanged, where nullptr would cancel it.
        AnswerList(seen, [](CGdiListbox&) {});
        EXPECT_TRUE(h.Tap(1004));
        ASSERT_FALSE(seen.texts.empty());
        // The list begins with layout 6, the first that can be copied.
        EXPECT_EQ(seen.texts[0], title);
        page.EndModal(kModalCancel);
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
}

TEST_F(ErrorLayoutPagesTest, EmptyTitleAndTextShowTheDefault)
{
    // The title stays empty and the text is set, so the page has to show the default for the one
    // and the stored words for the other.
    CErrorLayout layout;
    layout.m_infoText = u"Call the service";
    CPageCfgDlgLayoutErrorRen page(layout, u"");
    h.AnswerModalWith(CPageCfgDlgLayoutErrorRen::kDialogId, [&](CPageBase&) {
        EXPECT_EQ(h.TextOf(h.FindControl(1002)), u"Default");
        EXPECT_EQ(h.TextOf(h.FindControl(1004)), u"Call the service");
        h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) {
            dynamic_cast<CPageKeypad&>(keypad).SetValueText(u"Jam");
            keypad.EndModal(kModalOk);
        });
        EXPECT_TRUE(h.Tap(1002));
        EXPECT_EQ(h.TextOf(h.FindControl(1002)), u"Jam");
        // The keypad was the last modal page to run; its title joins the caption of the page with
        // the name of the field.
        EXPECT_EQ(h.ModalRuns().back().title, u"Rename a screen : Title");
        EXPECT_TRUE(h.Tap(2004));
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    EXPECT_EQ(layout.m_title, u"Jam");
}

}  // namespace
}  // namespace pagetest
