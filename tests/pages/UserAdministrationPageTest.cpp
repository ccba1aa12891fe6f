/*
 * Drives the user administration page through the page harness and checks its buttons and fields,
 * the user store, the profiles and the files on disk. A test adds accounts, logs one on where its
 * rights matter, opens the page and taps its buttons. Pages, keypads and boxes that a tap opens
 * are answered by handlers, which have to be queued before that tap. Changes act on the live store
 * while the page is open, so the tests look at the store both before and after OK or Cancel.
 */
#include "pages/UserPagesTest.h"

#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "foundation/util/CFileList.h"
#include "pages/users/CPageCfgDlgUserAdministration.h"
#include "pages/users/CPageCfgDlgUserNew.h"
#include "platform/fs/FaultInjection.h"
#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"
#include "platform/ui/WindowApi.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include <algorithm>

namespace pagetest {
namespace {

using Admin = CPageCfgDlgUserAdministration;

class UserAdministrationPageTest : public UserPageTest {
protected:
    // The hook belongs to the platform layer and not to the fixture, so a test that stops early
    // after setting it would otherwise hand its write failures to the next test.
    void TearDown() override { platform::SetFsFaultHook({}); }
    // The result can be null: EXPECT_NE records the failure but does not return, so callers assert
    // the pointer before they use it. An account has to be logged on before this call, because the
    // page starts with the current account as the chosen one.
    Admin* OpenAdministration()
    {
        Admin* page = Open<Admin>(Cid::PageUserAdministration);
        EXPECT_NE(page, nullptr);
        return page;
    }
    bool Enabled(UINT id) { return h.IsEnabled(h.FindControl(int(id))); }
    // The four buttons' states: Edit, Delete, USB stick, New.
    std::array<bool, 4> Buttons()
    {
        // The order is what the expected arrays rely on: {true, false, false, true} means Edit and
        // New are enabled, Delete and the stick are not.
        return {Enabled(Admin::kEditId), Enabled(Admin::kDeleteId), Enabled(Admin::kStickId), Enabled(Admin::kNewId)};
    }
    // Runs the new-user page from the administration page with a typed name and a model.
    void NewUser(WStringView name, std::int32_t modelSlot)
    {
        // The handlers nest the way the pages do: the keypad's answer is queued from within the
        // running new-user page, just before the tap on the name field that opens it. The name is
        // copied from the view so that each handler owns its text.
        h.AnswerModalWith(CPageCfgDlgUserNew::kDialogId, [this, name = WString(name), modelSlot](CPageBase& page) {
            h.AnswerModalWith(CPageKeypad::kDialogId, [name](CPageBase& keypad) {
                dynamic_cast<CPageKeypad&>(keypad).SetValueText(name);
                keypad.EndModal(kModalOk);
            });
            EXPECT_TRUE(h.Tap(int(CPageCfgDlgUserNew::kNameId)));
            // With kDefaultEntry the model field is not touched at all, so the page runs with the
            // model it starts with. Another slot is picked through the user choice, whose answer
            // is again queued before the tap.
            if (modelSlot != CPageCfgDlgUserNew::kDefaultEntry) {
                AnswerChoice(modelSlot);
                EXPECT_TRUE(h.Tap(int(CPageCfgDlgUserNew::kBaseId)));
            }
            EXPECT_TRUE(h.Tap(int(kOkButtonId)));
        });
        EXPECT_TRUE(h.Tap(int(Admin::kNewId)));
        // Messages the tap left in the queue are handled here, so callers can check the store and
        // the page straight away.
        h.RunUntilIdle();
    }
    std::vector<std::uint8_t> Bytes(WStringView path)
    {
        // The function returns a value, so it cannot use ASSERT. A failed read is recorded and
        // whatever value came with it is still returned; two failed reads may compare equal, but
        // the test has failed by then.
        auto read = platform::ReadWholeFile(path);
        EXPECT_EQ(read.error, platform::ERROR_SUCCESS) << platform::WideToUtf8(path);
        return read.value;
    }
};

// Who may do what: the account logged on when the page opened over the account chosen.
TEST_F(UserAdministrationPageTest, ButtonsFollowTheRightsOfTheAccountLoggedOnOverTheChosenOne)
{
    Add(u"Ann", USER_TYPE_USER);
    Add(u"Chief", USER_TYPE_ADMINISTRATOR);
    struct Case {
        const char16_t* current;
        const char16_t* viewed;
        std::array<bool, 4> editDeleteStickNew;
    };
    // Each row gives the account logged on, the account viewed and the button states. Chief
    // viewing Ann gets all four buttons and viewing itself loses just Delete; Service viewing Ann
    // gets none and viewing the Administrator gets just Edit.
    const Case cases[] = {
        {u"Administrator", u"Administrator", {true, false, false, true}},
        {u"Administrator", u"Ann", {true, true, true, true}},
        {u"Chief", u"Chief", {true, false, true, true}},  // itself: no Delete
        {u"Chief", u"Ann", {true, true, true, true}},
        {u"Service", u"Administrator", {true, false, false, false}},
        {u"Service", u"Ann", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.current) + " viewing " + platform::WideToUtf8(c.viewed));
        LogOnAs(c.current);
        Admin* page = OpenAdministration();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ActualName(), c.current);
        // Making a view of one side compares the texts; two plain char16_t pointers would compare
        // addresses. Rows with the same name twice need no choice, since the page opens on the
        // current account.
        if (WStringView(c.viewed) != c.current) {
            AnswerChoice(Slot(c.viewed));
            ASSERT_TRUE(h.Tap(int(Admin::kActualId)));
            h.RunUntilIdle();
        }
        EXPECT_EQ(page->Fields().Field(0).GetValueText(), c.viewed);
        EXPECT_EQ(Buttons(), c.editDeleteStickNew);
        (void)Cancel();
        (void)Users().LogOff();
    }
}

// A command that reaches the page while its button is disabled does nothing: no box, no page, no change.
TEST_F(UserAdministrationPageTest, ACommandTheRightsRefuseDoesNothingEvenWhenSent)
{
    Add(u"Ann", USER_TYPE_USER);
    const struct {
        const char16_t* current;
        const char16_t* viewed;
        UINT id;
    } cases[] = {
        {u"Service", u"Ann", Admin::kDeleteId},
        {u"Service", u"Ann", Admin::kEditId},
        {u"Service", u"Ann", Admin::kStickId},
        {u"Service", u"Ann", Admin::kNewId},
        {u"Administrator", u"Administrator", Admin::kDeleteId},
        {u"Administrator", u"Administrator", Admin::kStickId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.current) + " viewing " + platform::WideToUtf8(c.viewed) + " sends " +
                     std::to_string(c.id));
        LogOnAs(c.current);
        Admin* page = OpenAdministration();
        ASSERT_NE(page, nullptr);
        if (WStringView(c.viewed) != c.current) {
            AnswerChoice(Slot(c.viewed));
            ASSERT_TRUE(h.Tap(int(Admin::kActualId)));
            h.RunUntilIdle();
        }
        // Without this check an enabled button would turn the row into a test of an ordinary click
        // instead of a refused command.
        ASSERT_FALSE(Enabled(c.id));
        // Counted after the choice of the viewed account has run, so the comparison below sees
        // just what the command itself opens.
        const std::size_t runs = h.ModalRuns().size();
        // Nothing is scripted: a page or box that opened would fail the test as well.
        (void)platform::SendMessage(page->GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(c.id, BN_CLICKED), 0);
        h.RunUntilIdle();
        EXPECT_EQ(h.ModalRuns().size(), runs) << "a page or box ran";
        EXPECT_TRUE(Users().Exists(c.viewed));
        (void)Cancel();
        (void)Users().LogOff();
    }
}

// The page is opened three times: with one account, where the switch is disabled; with two
// accounts and Cancel; and with two accounts and OK.
TEST_F(UserAdministrationPageTest, UserManagementIsSavedOnOkAndGivenBackOnCancel)
{
    ASSERT_NE(OpenAdministration(), nullptr);
    NextSubPage();
    EXPECT_FALSE(Enabled(Admin::kEnableId)) << "only the Administrator is listed";
    (void)Cancel();

    // The second account is what makes the switch available at the next opening.
    Add(u"Ann", USER_TYPE_USER);
    ASSERT_NE(OpenAdministration(), nullptr);
    NextSubPage();
    ASSERT_TRUE(Enabled(Admin::kEnableId));
    ASSERT_TRUE(h.Tap(int(Admin::kEnableId)));
    EXPECT_TRUE(Users().IsEnabled()) << "in memory at once";
    (void)Cancel();
    // The tap had already changed the live store, so Cancel has to put the earlier value back
    // there, not merely skip the saving.
    EXPECT_FALSE(Users().IsEnabled());

    ASSERT_NE(OpenAdministration(), nullptr);
    NextSubPage();
    ASSERT_TRUE(h.Tap(int(Admin::kEnableId)));
    (void)Ok();
    // A second store on the same base path reads what is on disk. Asking Users() would show the
    // value in memory whether or not OK had written it.
    CUserStore reread(Users().BasePath());
    ASSERT_TRUE(reread.Load());
    EXPECT_TRUE(reread.IsEnabled());
}

TEST_F(UserAdministrationPageTest, TheDefaultUserIsChosenAmongAccountsWithoutPassword)
{
    Add(u"Ann", USER_TYPE_USER);
    Add(u"Pat", USER_TYPE_USER, true);
    Admin* page = OpenAdministration();
    ASSERT_NE(page, nullptr);
    NextSubPage();
    EXPECT_EQ(page->Fields().Field(2).GetValueText(), u"Default");
    std::vector<WString> offered;
    // Capturing by reference works because the choice runs within the Tap below, while the vector
    // is still alive; the list is read before the selection changes anything.
    h.AnswerModalWith(CPageCfgDlgUserSelect::kDialogId, [&](CPageBase& choice) {
        auto& list = dynamic_cast<CPageListbox&>(choice).List();
        offered = Texts(list);
        EXPECT_TRUE(list.SelectValue(Slot(u"Ann")));
        EXPECT_TRUE(h.Tap(int(kOkButtonId)));
    });
    ASSERT_TRUE(h.Tap(int(Admin::kDefaultId)));
    // Pat has a password and is left out, and the Administrator is not offered either.
    EXPECT_EQ(offered, (std::vector<WString>{u"Default", u"Ann"}));
    EXPECT_EQ(h.ModalRuns().back().title, u"Who is logged on by default?");
    EXPECT_EQ(Users().GetDefaultUserName(), u"Ann");
    EXPECT_EQ(page->Fields().Field(2).GetValueText(), u"Ann");

    // The first entry stands for no account: the store then holds an empty name, which the field
    // shows as "Default".
    AnswerChoice(CPageCfgDlgUserSelect::kFirstEntry);
    ASSERT_TRUE(h.Tap(int(Admin::kDefaultId)));
    EXPECT_EQ(Users().GetDefaultUserName(), u"");
    EXPECT_EQ(page->Fields().Field(2).GetValueText(), u"Default");
    // A name that does not qualify (it has a password) is ignored.
    EXPECT_FALSE(Users().SetDefaultUserName(u"Pat"));
    (void)Cancel();
}

TEST_F(UserAdministrationPageTest, NewAccountsCopyTheirModelOrStartFresh)
{
    Add(u"Chief", USER_TYPE_ADMINISTRATOR);
    CProfileList& profiles = h.System().Profiles();
    ASSERT_TRUE(profiles.AddUserProfiles(u"Chief"));
    // FindPair gives the index of the first of two neighbouring profiles, so the second is at pair
    // + 1. A negative result means the account has none.
    const std::int32_t pair = profiles.FindPair(u"Chief");
    // Two profiles saved twice each give the four *.prf.? files that are counted and compared
    // further down.
    for (std::int32_t n = 0; n < 2; ++n) {
        profiles.At(pair + n).SetName(n == 0 ? u"Chief one" : u"Chief two");
        ASSERT_TRUE(profiles.At(pair + n).Save());
        ASSERT_TRUE(profiles.At(pair + n).Save());  // both copies
    }
    Admin* page = OpenAdministration();
    ASSERT_NE(page, nullptr);

    NewUser(u"Neo", Slot(u"Chief"));
    const CUserAccount& neo = Users().FindAccount(u"Neo");
    // FindAccount returns a reference, so a missing account cannot show as null; comparing the
    // name makes sure the checks that follow look at Neo.
    ASSERT_EQ(neo.GetName(), u"Neo");
    EXPECT_EQ(neo.GetType(), USER_TYPE_ADMINISTRATOR);
    EXPECT_FALSE(neo.HasPassword()) << "an account modelled on an administrator starts without a password";
    EXPECT_EQ(page->ActualName(), u"Neo");
    EXPECT_EQ(page->Fields().Field(0).GetValueText(), u"Neo");
    CFileList copied;
    ASSERT_EQ(copied.AddPatterns(Users().FindAccount(u"Chief").GetFolder(), u"*.prf.?", 0), 4u);
    // The entries are names relative to the base folder, so the same name is looked up in both
    // folders and the contents are compared byte by byte.
    for (const WString& file : copied.Entries()) {
        EXPECT_EQ(Bytes(neo.GetFolder() + file), Bytes(copied.BaseFolder() + file)) << platform::WideToUtf8(file);
    }
    const std::int32_t neoPair = profiles.FindPair(u"Neo");
    ASSERT_GE(neoPair, 0);
    // Copying the files is not enough: the profile list in memory has to carry the model's names
    // as well, at once and without a restart.
    EXPECT_EQ(profiles.At(neoPair).GetDisplayName(1), u"Chief one");
    EXPECT_EQ(profiles.At(neoPair + 1).GetDisplayName(1), u"Chief two");

    NewUser(u"Fresh", CPageCfgDlgUserNew::kDefaultEntry);
    EXPECT_EQ(Users().FindAccount(u"Fresh").GetType(), USER_TYPE_USER);
    // An account without a model still gets its pair in the profile list, but no profile files in
    // its folder.
    ASSERT_GE(profiles.FindPair(u"Fresh"), 0);
    EXPECT_NE(profiles.At(profiles.FindPair(u"Fresh")).GetDisplayName(1), u"Chief one");
    CFileList none;
    EXPECT_EQ(none.AddPatterns(Users().FindAccount(u"Fresh").GetFolder(), u"*.prf.?", 0), 0u);

    // A name the store refuses (taken in another letter case) adds nothing.
    const std::int32_t accounts = Users().GetAccountCount();
    const std::int32_t profileCount = profiles.Count();
    NewUser(u"NEO", Slot(u"Chief"));
    EXPECT_EQ(Users().GetAccountCount(), accounts);
    EXPECT_EQ(profiles.Count(), profileCount);
    // The refused creation leaves the page on the account made last, not on the model or on an
    // empty choice.
    EXPECT_EQ(page->ActualName(), u"Fresh");
    (void)Cancel();
}

TEST_F(UserAdministrationPageTest, DeleteAsksAndRemovesTheAccountItsFolderAndProfiles)
{
    Add(u"Ann", USER_TYPE_USER);
    // Profiles and the default user are set up first so that the deletion has something to remove
    // in each place checked later.
    ASSERT_TRUE(h.System().Profiles().AddUserProfiles(u"Ann"));
    ASSERT_TRUE(Users().SetDefaultUserName(u"Ann"));
    // The path is copied now, because the account it comes from is gone when the folder is looked
    // for.
    const WString folder = Users().FindAccount(u"Ann").GetFolder();
    Admin* page = OpenAdministration();
    ASSERT_NE(page, nullptr);
    AnswerChoice(Slot(u"Ann"));
    ASSERT_TRUE(h.Tap(int(Admin::kActualId)));

    // The first box is cancelled and must leave Ann in place; the same button is then tapped again
    // and confirmed.
    h.AnswerModalWithTap(kMessageBoxId, int(kCancelButtonId));
    ASSERT_TRUE(h.Tap(int(Admin::kDeleteId)));
    h.RunUntilIdle();
    EXPECT_TRUE(Users().Exists(u"Ann"));
    EXPECT_EQ(h.ModalRuns().back().title, u"Delete the user : Ann");

    h.AnswerModalWithTap(kMessageBoxId, int(kOkButtonId));
    ASSERT_TRUE(h.Tap(int(Admin::kDeleteId)));
    h.RunUntilIdle();
    EXPECT_FALSE(Users().Exists(u"Ann"));
    EXPECT_FALSE(platform::FolderExists(folder));
    EXPECT_LT(h.System().Profiles().FindPair(u"Ann"), 0);
    EXPECT_EQ(page->ActualName(), u"");
    EXPECT_EQ(page->Fields().Field(0).GetValueText(), u"");
    NextSubPage();
    // Ann was the default user, so deleting her has to clear that setting too.
    EXPECT_EQ(page->Fields().Field(2).GetValueText(), u"Default");
    NextSubPage();
    // Nobody chosen: the default user, whom nobody edits or deletes.
    EXPECT_EQ(Buttons(), (std::array<bool, 4>{false, false, false, true}));
    (void)Ok();
}

TEST_F(UserAdministrationPageTest, AStoreThatCannotBeSavedLeavesANoteAndThePageCloses)
{
    ASSERT_NE(OpenAdministration(), nullptr);
    // Fails just the write steps on paths containing "DataUser"; other steps and files proceed, so
    // the note about the failure can still reach the log.
    platform::SetFsFaultHook([](platform::FsStep step, WStringView path) {
        return step == platform::FsStep::Write && path.find(u"DataUser") != WStringView::npos
                   ? platform::FsFault::Fail()
                   : platform::FsFault::Proceed();
    });
    (void)Ok();
    // Cleared before the log is read, so nothing after the OK under test meets the fault.
    platform::SetFsFaultHook({});
    EXPECT_EQ(h.FindPage(Admin::kDialogId), nullptr);
    const std::vector<std::string> log = h.LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find(" 04 User administration: the user store could not be saved") != std::string::npos;
    })) << "no system note";
}

}  // namespace
}  // namespace pagetest
