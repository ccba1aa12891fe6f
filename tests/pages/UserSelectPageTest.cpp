/*
 * Checks the page on which an account is chosen: the order and symbols of its entries, what OK
 * does in each mode, and how the log-in page uses it. A test constructs the page with a mode and
 * an account filter, queues a handler that selects an entry and taps OK, and runs it modally.
 * Afterwards it reads the result code, the chosen name and slot, and who is logged on. Answers for
 * the keypad and the message box are queued inside the page's handler, before the tap that opens
 * them.
 */
#include "pages/UserPagesTest.h"

#include "core/ContentIds.h"
#include "pages/users/CPageCfgDlgUserLogIn.h"
#include "platform/text/Encoding.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

namespace pagetest {
namespace {

// Every account of the store, whatever its kind and type.
constexpr std::uint32_t kEveryAccount = 0xF07;

using UserSelectPageTest = UserPageTest;

// Whether a modal page still runs after what it handled (no EndModal yet).
bool StillOpen(CPageBase& page) { return static_cast<platform::CWindow&>(page).ContinueModal(); }

TEST_F(UserSelectPageTest, EntriesSortByGroupThenNameBelowTheFirstEntryWithTheirSymbols)
{
    Add(u"zed", USER_TYPE_USER);
    Add(u"Boss", USER_TYPE_ADMINISTRATOR, true);
    Add(u"amy", USER_TYPE_BASE);
    Add(u"Chief", USER_TYPE_ADMINISTRATOR);
    // The page is not run in this test; its constructor already fills the list and sets the title.
    CPageCfgDlgUserSelect page(CPageCfgDlgUserSelect::kModePlain, kEveryAccount, u"(first)", u"");
    const CGdiListbox& list = page.List();
    // Created users, then created administrators and the default user (empty name), Service,
    // Administrator.
    EXPECT_EQ(Texts(list),
              (std::vector<WString>{u"(first)", u"amy", u"zed", u"", u"Boss", u"Chief", u"Service", u"Administrator"}));
    // `number` is the sort group and `cell` the symbol shown. Groups go upwards and names are
    // sorted within one: amy (1) stands above Boss and Chief (2), then come Service (5) and
    // Administrator (6).
    struct Symbol {
        const char16_t* name;
        std::int32_t number;
        int cell;
    };
    // Boss and Chief share group 2 but not the symbol: Boss has a password and gets cell 9, Chief
    // has none and gets cell 3.
    for (const Symbol& s : {Symbol{u"amy", 1, 0}, Symbol{u"Boss", 2, 9}, Symbol{u"Chief", 2, 3},
                            Symbol{u"Service", 5, 6},  // locked: it counts as one with a password
                            Symbol{u"Administrator", 6, 9}}) {
        const CUserAccount& account = Users().FindAccount(s.name);
        EXPECT_EQ(CPageCfgDlgUserSelect::SortNumber(account), s.number) << platform::WideToUtf8(s.name);
        EXPECT_EQ(CPageCfgDlgUserSelect::SymbolCell(account), s.cell) << platform::WideToUtf8(s.name);
    }
    EXPECT_EQ(list.EntryAt(0)->Value(), CPageCfgDlgUserSelect::kFirstEntry);
    // Number 0 keeps the first entry above the accounts, whose groups here start at 1.
    EXPECT_EQ(list.EntryAt(0)->Number(), 0);
    // Title() gives the text key as it is; the translated title appears in the record of modal
    // runs once the page has run.
    EXPECT_EQ(page.Title(), u"@CfgDlg.User.Select.Title.Select");
    EXPECT_EQ(CPageCfgDlgUserSelect(CPageCfgDlgUserSelect::kModeLogOn, 0x705, u"").Title(),
              u"@CfgDlg.User.Select.Title.LogIn");
}

TEST_F(UserSelectPageTest, TheFirstEntryGivesItsTextAndNoSlot)
{
    Add(u"Ann", USER_TYPE_USER);
    CPageCfgDlgUserSelect page(CPageCfgDlgUserSelect::kModeLogOn, 0x705, u"Nobody", u"");
    AnswerChoice(CPageCfgDlgUserSelect::kFirstEntry);
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
    EXPECT_EQ(page.ChosenName(), u"Nobody");
    // The first entry is no account, so a caller must check for -1 before using the slot. The name
    // it gets is the entry's own text.
    EXPECT_EQ(page.ChosenSlot(), -1);
    EXPECT_EQ(Users().GetCurrentSlot(), 0) << "the first entry logs nobody on";
}

// OK of the choice for each mode, chosen account and logged-on account: whether a password is
// asked for (the keypad is cancelled, so the page stays), whether the page closes and who is
// logged on afterwards.
TEST_F(UserSelectPageTest, OkAsksClosesOrLogsOnByModeAccountAndRights)
{
    Add(u"Ann", USER_TYPE_USER);                   // no password
    Add(u"Pat", USER_TYPE_USER, true);             // a user with a password
    Add(u"Boss", USER_TYPE_ADMINISTRATOR, true);   // an administrator with one
    Add(u"Chief", USER_TYPE_ADMINISTRATOR, true);  // another administrator
    // `asks` is whether the keypad opens, `closes` whether the page ends with OK, and
    // `loggedOnAfter` the current account once it has ended.
    struct Case {
        int mode;
        const char16_t* chosen;
        const char16_t* current;
        bool asks;
        bool closes;
        const char16_t* loggedOnAfter;
    };
    // In mode 1 Chief is asked for Boss's password but not for Pat's, while Service and the
    // Administrator pick Boss unasked. In mode 2 even Service is asked. Modes 0 and 1 leave the
    // logged-on account as it was; mode 2 logs Ann on without a keypad, as she has no password,
    // and so does mode 3.
    const Case cases[] = {
        {0, u"Boss", u"Chief", false, true, u"Chief"},
        {1, u"Boss", u"Chief", true, false, u"Chief"},
        {1, u"Boss", u"Service", false, true, u"Service"},
        {1, u"Boss", u"Administrator", false, true, u"Administrator"},
        {1, u"Boss", u"Boss", false, true, u"Boss"},
        {1, u"Pat", u"Chief", false, true, u"Chief"},
        {1, u"Ann", u"Chief", false, true, u"Chief"},
        {2, u"Pat", u"Chief", true, false, u"Chief"},
        {2, u"Boss", u"Service", true, false, u"Service"},
        {2, u"Boss", u"Boss", false, true, u"Boss"},  // already logged on: the log-on says so
        {2, u"Ann", u"Chief", false, true, u"Ann"},
        {3, u"Ann", u"Boss", false, true, u"Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + platform::WideToUtf8(c.chosen) + " chosen by " +
                     platform::WideToUtf8(c.current));
        LogOnAs(c.current);
        CPageCfgDlgUserSelect page(c.mode, 0x705, u"");
        const std::int32_t slot = Slot(c.chosen);
        bool asked = false;
        h.AnswerModalWith(CPageCfgDlgUserSelect::kDialogId, [&](CPageBase& running) {
            auto& list = dynamic_cast<CPageListbox&>(running).List();
            EXPECT_TRUE(list.SelectValue(slot));
            // Queued just for the rows that expect a keypad, so that no unused answer is left over
            // for a later row.
            if (c.asks) {
                h.AnswerModalWith(CPageKeypad::kDialogId, [&asked](CPageBase& keypad) {
                    asked = true;
                    keypad.EndModal(kModalCancel);
                });
            }
            EXPECT_TRUE(h.Tap(2004));
            // Where the keypad was cancelled the page goes on running, so the handler has to end
            // it itself or RunModal would not return. That is where the kModalCancel expected
            // below comes from.
            if (StillOpen(running)) {
                EXPECT_EQ(list.GetSelectedValue(), slot) << "the selection stays";
                running.EndModal(kModalCancel);
            }
        });
        const int result = page.RunModal(h.MainWindow().Handle());
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(result, c.closes ? kModalOk : kModalCancel);
        // The chosen name and slot are checked just for a choice that was accepted.
        if (c.closes) {
            EXPECT_EQ(page.ChosenName(), c.chosen);
            EXPECT_EQ(page.ChosenSlot(), slot);
        }
        EXPECT_EQ(Users().GetCurrentAccount().GetName(), c.loggedOnAfter);
        (void)Users().LogOff();
    }
}

TEST_F(UserSelectPageTest, AWrongPasswordShowsTheBoxAndKeepsThePageAndSelection)
{
    Add(u"Boss", USER_TYPE_ADMINISTRATOR, true);
    for (const int mode : {CPageCfgDlgUserSelect::kModeAdministration, CPageCfgDlgUserSelect::kModeLogOn}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        CPageCfgDlgUserSelect page(mode, 0x705, u"");
        // The record of runs grows through the whole test, so each mode is measured from where it
        // starts.
        const std::size_t runsBefore = h.ModalRuns().size();
        h.AnswerModalWith(CPageCfgDlgUserSelect::kDialogId, [&](CPageBase& running) {
            auto& list = dynamic_cast<CPageListbox&>(running).List();
            EXPECT_TRUE(list.SelectValue(Slot(u"Boss")));
            h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) {
                dynamic_cast<CPageKeypad&>(keypad).SetValueText(u"wrong");
                keypad.EndModal(kModalOk);
            });
            // The keypad and the box both open within the one tap below, so both answers have to
            // be waiting before it.
            h.AnswerModalWithTap(kMessageBoxId, int(kOkButtonId));
            EXPECT_TRUE(h.Tap(2004));
            EXPECT_TRUE(StillOpen(running));
            EXPECT_EQ(list.GetSelectedValue(), Slot(u"Boss"));
            running.EndModal(kModalCancel);
        });
        EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
        const std::vector<ModalRun>& runs = h.ModalRuns();
        // The three new runs are the choice, the keypad and the box, in the order they opened.
        // With four runs before, they are at 4, 5 and 6.
        ASSERT_EQ(runs.size(), runsBefore + 3);
        EXPECT_EQ(runs[runsBefore + 1].title, u"Password : Boss");
        EXPECT_EQ(runs[runsBefore + 2].title, u"Log on");
        EXPECT_EQ(runs[runsBefore + 2].text, u"The password is wrong.");
        // Slot 0 is what the store reports while nobody is logged on.
        EXPECT_EQ(Users().GetCurrentSlot(), 0);
    }
}

TEST_F(UserSelectPageTest, TheLogInPageStandsOnceAndItsButtonRunsTheChoiceInLogOnMode)
{
    Add(u"Ann", USER_TYPE_USER);
    Users().SetEnabled(true);
    h.Ui().ShowLogInPage();
    // The second call is deliberate: the page must not be stacked twice, which the count over the
    // page stack checks.
    h.Ui().ShowLogInPage();
    h.RunUntilIdle();
    int shown = 0;
    for (const StackEntry& entry : h.PageStack()) {
        shown += entry.id == CPageCfgDlgUserLogIn::kDialogId ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(h.Ui().IsLogInPageShown());
    EXPECT_TRUE(h.System().LogInPage().shown);
    // The system keeps the page's window handle next to the flag, and the two have to be cleared
    // together when the page ends.
    EXPECT_EQ(h.System().LogInPage().window, h.FindPage(CPageCfgDlgUserLogIn::kDialogId)->GetSafeHwnd());
    // The page has neither OK nor Cancel, so it cannot be left that way without a log-on.
    EXPECT_EQ(h.FindControl(int(kOkButtonId)), HWND(0));
    EXPECT_EQ(h.FindControl(int(kCancelButtonId)), HWND(0));

    // Cancelled: the page stays.
    int mode = -1;
    // Starting from -1, the mode read here also shows that the choice really ran.
    h.AnswerModalWith(CPageCfgDlgUserSelect::kDialogId, [&mode](CPageBase& page) {
        mode = dynamic_cast<CPageCfgDlgUserSelect&>(page).Mode();
        page.EndModal(kModalCancel);
    });
    ASSERT_TRUE(h.Tap(int(CPageCfgDlgUserLogIn::kLogInButtonId)));
    h.RunUntilIdle();
    EXPECT_EQ(mode, CPageCfgDlgUserSelect::kModeLogOn);
    EXPECT_EQ(h.ModalRuns().back().title, u"Who is logging on?");
    EXPECT_TRUE(h.Ui().IsLogInPageShown());

    // A log-on closes it from within its own tap.
    AnswerChoice(Slot(u"Ann"));
    // The log-on happens while the log-in page is still handling this tap, so the page is closed
    // from inside its own handler; the idle run lets that finish before the checks.
    ASSERT_TRUE(h.Tap(int(CPageCfgDlgUserLogIn::kLogInButtonId)));
    h.RunUntilIdle();
    EXPECT_EQ(Users().GetCurrentAccount().GetName(), u"Ann");
    EXPECT_FALSE(h.Ui().IsLogInPageShown());
    EXPECT_EQ(h.FindPage(CPageCfgDlgUserLogIn::kDialogId), nullptr);
    // The page's end cleared the system's record.
    EXPECT_FALSE(h.System().LogInPage().shown);
    EXPECT_EQ(h.System().LogInPage().window, HWND(0));

    // A page that goes by itself clears it too.
    h.Ui().ShowLogInPage();
    // Makes sure the record holds a window before that handle is passed on to be destroyed.
    ASSERT_TRUE(h.System().LogInPage().shown);
    (void)platform::DestroyWindow(h.System().LogInPage().window);
    h.RunUntilIdle();
    // Destroying the window goes past the log-on path, so this shows that the clearing hangs on
    // the page's end and not on a successful log-on.
    EXPECT_FALSE(h.System().LogInPage().shown);
}

}  // namespace
}  // namespace pagetest
