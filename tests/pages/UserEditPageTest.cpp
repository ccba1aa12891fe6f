/*
 * Runs the page that edits one account and checks its password, type and start profile, as shown
 * in the fields and as kept in the store and on disk. Most tests go through RunEdit, which runs
 * the page modally while a callback queues answers, taps controls and ends the page; the returned
 * code tells OK from Cancel. New passwords go through two keypads in a row, and the store changes
 * when OK on the edit page is accepted. The last tests make hashing fail by lowering the process's
 * data limit, and search windows and files for typed passwords.
 */
#include "pages/UserPagesTest.h"

#include "core/ContentIds.h"
#include "foundation/util/CFileList.h"
#include "pages/users/CPageCfgDlgUserEdit.h"
#include "pages/users/CPageCfgDlgUserNew.h"
#include "pages/users/CPageCfgDlgUserUSBStick.h"
#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/controls/GdiKeyPadButton.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pagetest {
namespace {

using Edit = CPageCfgDlgUserEdit;

// True until the page has been told to end. A callback uses it right after a tap on OK to see
// whether the page refused, since RunModal has not returned at that point.
bool StillOpen(CPageBase& page) { return static_cast<platform::CWindow&>(page).ContinueModal(); }

class UserEditPageTest : public UserPageTest {
protected:
    // The next two keypads take `first` and `second` as typed and confirm them.
    void AnswerNewPassword(WStringView first, WStringView second)
    {
        // Answers are used in the order they are queued, so the first entry goes in first. Each
        // handler captures its own copy of the text, because the strings of this list are gone
        // once the loop ends and the keypads open later.
        for (const WString& typed : {WString(first), WString(second)}) {
            h.AnswerModalWith(CPageKeypad::kDialogId, [typed](CPageBase& keypad) {
                dynamic_cast<CPageKeypad&>(keypad).SetValueText(typed);
                keypad.EndModal(kModalOk);
            });
        }
    }
    // Runs the edit page of `account`; `act` works on it while it runs and ends it.
    int RunEdit(WStringView account, const std::function<void(Edit&)>& act)
    {
        Edit page(account);
        // The handler can hold a reference to the local page because RunModal returns before the
        // page goes out of scope. It ignores its own argument, as the captured page already has
        // the concrete type.
        h.AnswerModalWith(Edit::kDialogId, [&page, act](CPageBase&) { act(page); });
        return page.RunModal(h.MainWindow().Handle());
    }
    // Counts from the start of the test, not since the last call.
    std::size_t BoxesShown() const
    {
        std::size_t boxes = 0;
        for (const ModalRun& run : h.ModalRuns()) {
            boxes += run.id == kMessageBoxId ? 1 : 0;
        }
        return boxes;
    }
};

TEST_F(UserEditPageTest, ChangingTheAdministratorsPasswordAsksAndStoresOnlyTheNewHash)
{
    // After this log-on the Administrator's password is the shared hash, which is why StoredHash()
    // is the value expected until the change is confirmed.
    LogOnAs(u"Administrator");
    const WString newPassword = u"new-Secret1";
    EXPECT_EQ(RunEdit(u"Administrator",
                      [&](Edit& page) {
                          EXPECT_EQ(page.Fields().Field(0).GetValueText(), Edit::kPasswordPlaceholder);
                          EXPECT_FALSE(h.IsEnabled(h.FindControl(int(Edit::kTypeId)))) << "a built-in account's type";
                          AnswerNewPassword(newPassword, newPassword);
                          EXPECT_TRUE(h.Tap(int(Edit::kPasswordId)));
                          EXPECT_TRUE(page.HasNewPassword());
                          // The placeholder is the same before and after the entry, so the field
                          // does not show that a password was typed or how long it is;
                          // HasNewPassword tells.
                          EXPECT_EQ(page.Fields().Field(0).GetValueText(), Edit::kPasswordPlaceholder);
                          // The first box is cancelled and the second confirmed within one run of
                          // the page, so the typed password has to survive the cancelled attempt.
                          h.AnswerModalWithTap(kMessageBoxId, int(kCancelButtonId));
                          EXPECT_TRUE(h.Tap(int(kOkButtonId)));
                          EXPECT_TRUE(StillOpen(page)) << "Cancel keeps the page";
                          // The new password is still pending here: the store keeps the old hash
                          // until the box is confirmed.
                          EXPECT_EQ(Users().FindAccount(u"Administrator").GetStoredPassword(), StoredHash());
                          h.AnswerModalWithTap(kMessageBoxId, int(kOkButtonId));
                          EXPECT_TRUE(h.Tap(int(kOkButtonId)));
                      }),
              kModalOk);
    EXPECT_EQ(h.ModalRuns()[h.ModalRuns().size() - 2].title, u"Password : Administrator");
    const CUserAccount& administrator = Users().FindAccount(u"Administrator");
    EXPECT_NE(administrator.GetStoredPassword(), StoredHash());
    EXPECT_TRUE(administrator.VerifyPassword(newPassword));
    // The new password replaces the old one, which must no longer be accepted.
    EXPECT_FALSE(administrator.VerifyPassword(kRightPassword));
}

TEST_F(UserEditPageTest, RetypingTheStoredPasswordNeitherAsksNorHashesAgain)
{
    Add(u"Ann", USER_TYPE_USER, true);
    LogOnAs(u"Administrator");
    EXPECT_EQ(RunEdit(u"Ann",
                      [&](Edit&) {
                          // Ann's stored hash belongs to this same password, so the page has to
                          // treat the entry as no change: no box opens and the stored string stays
                          // as it is.
                          AnswerNewPassword(kRightPassword, kRightPassword);
                          EXPECT_TRUE(h.Tap(int(Edit::kPasswordId)));
                          EXPECT_TRUE(h.Tap(int(kOkButtonId)));
                      }),
              kModalOk);
    EXPECT_EQ(BoxesShown(), 0u);
    EXPECT_EQ(Users().FindAccount(u"Ann").GetStoredPassword(), StoredHash()) << "the same hash string";
}

// The second keypad's OK follows the first entry exactly, also when that was empty.
TEST_F(UserEditPageTest, TheSecondKeypadAcceptsOnlyTheFirstEntry)
{
    Add(u"Ann", USER_TYPE_USER);
    // `first` is confirmed on the first keypad, `typed` is put into the second, and `ok` is
    // whether the second keypad's OK button is then enabled.
    struct Case {
        const char16_t* first;
        const char16_t* typed;
        bool ok;
    };
    // "abc" followed by "ABC" is refused, so letter case counts. An empty first entry is matched
    // by an empty second one and by nothing looser: "x" is refused.
    const Case cases[] = {
        {u"abc", u"abd", false}, {u"abc", u"abc", true}, {u"", u"x", false}, {u"", u"", true}, {u"abc", u"ABC", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.first) + " / " + platform::WideToUtf8(c.typed));
        EXPECT_EQ(RunEdit(u"Ann",
                          [&](Edit& page) {
                              h.AnswerModalWith(CPageKeypad::kDialogId, [&c](CPageBase& keypad) {
                                  dynamic_cast<CPageKeypad&>(keypad).SetValueText(c.first);
                                  keypad.EndModal(kModalOk);
                              });
                              h.AnswerModalWith(CPageKeypad::kDialogId, [&c](CPageBase& running) {
                                  auto& keypad = dynamic_cast<CPageKeypad&>(running);
                                  // The text is put straight into the control, and the change
                                  // command is then sent by hand so that the keypad page compares
                                  // the entries now.
                                  keypad.Keypad().SetText(c.typed);
                                  (void)platform::SendMessage(keypad.GetSafeHwnd(), WM_COMMAND,
                                                              MakeCommandWParam(CPageKeypad::kKeypadId, kKeypadChanged),
                                                              0);
                                  EXPECT_EQ(keypad.OkButton().IsEnabled(), c.ok);
                                  // Cancelled in each row, also where the entries match, so the
                                  // check after the tap shows that leaving the second keypad
                                  // discards the first entry too.
                                  keypad.EndModal(kModalCancel);
                              });
                              EXPECT_TRUE(h.Tap(int(Edit::kPasswordId)));
                              EXPECT_FALSE(page.HasNewPassword());
                              page.EndModal(kModalCancel);
                          }),
                  kModalCancel);
    }
}

TEST_F(UserEditPageTest, TypesFollowTheLoggedOnAccountAndTheStartProfileIsWrittenOnce)
{
    Add(u"Ann", USER_TYPE_USER);
    struct Case {
        const char16_t* current;
        const char16_t* edited;
        std::vector<std::int32_t> types;
        int startEntries;  // -1 and the profiles this account sees
    };
    // The entry counts include the -1 entry: 11 is that one plus ten profiles, 9 is that one plus
    // eight. Type 400 is offered when Service is logged on, not when the Administrator is.
    const Case cases[] = {
        {u"Administrator", u"Ann", {100, 200, 300}, 11},
        {u"Administrator", u"Administrator", {100, 200, 300}, 9},  // no profiles 8 and 9
        {u"Service", u"Administrator", {100, 200, 300, 400}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.current) + " editing " + platform::WideToUtf8(c.edited));
        LogOnAs(c.current);
        // The page is not run here; constructing it is enough to fill the fields. The log-on has
        // to come before, since the types offered depend on the current account.
        Edit page(c.edited);
        std::vector<std::int32_t> types;
        for (int i = 0; i < page.Fields().Field(1).Count(); ++i) {
            types.push_back(page.Fields().Field(1).GetKeyAt(i));
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(page.Fields().Field(2).Count(), c.startEntries);
        EXPECT_EQ(page.Fields().Field(2).GetKeyAt(0), -1);
        (void)Users().LogOff();
    }

    LogOnAs(u"Administrator");
    EXPECT_EQ(RunEdit(u"Ann",
                      [&](Edit& page) {
                          EXPECT_EQ(page.Fields().Field(0).GetValueText(), u"") << "no password, nothing shown";
                          // The answers for the two field lists share one dialog id, so each is
                          // queued directly before the tap that opens its list.
                          h.AnswerModalWith(kFieldListDialogId, [](CPageBase& list) {
                              auto& box = dynamic_cast<CPageListbox&>(list).List();
                              EXPECT_EQ(box.GetSelectedValue(), -1) << "the current value is preselected";
                              EXPECT_TRUE(box.SelectValue(3));
                              list.EndModal(kModalOk);
                          });
                          EXPECT_TRUE(h.Tap(int(Edit::kStartId)));
                          h.AnswerModalWith(kFieldListDialogId, [](CPageBase& list) {
                              EXPECT_TRUE(dynamic_cast<CPageListbox&>(list).List().SelectValue(USER_TYPE_BASE));
                              list.EndModal(kModalOk);
                          });
                          EXPECT_TRUE(h.Tap(int(Edit::kTypeId)));
                          EXPECT_TRUE(h.Tap(int(kOkButtonId)));
                      }),
              kModalOk);
    const CUserAccount& ann = Users().FindAccount(u"Ann");
    EXPECT_EQ(ann.GetType(), USER_TYPE_BASE);
    EXPECT_EQ(ann.GetLogOnProfile(), 3);
    // A new account object of the same name takes the start profile from the settings file, so the
    // 3 cannot come from the store's memory. The type passed in is just an argument and says
    // nothing about what was saved.
    CUserAccount reread;
    reread.Set(u"Ann", CPassword(), USER_KIND_CREATED, USER_TYPE_USER);
    EXPECT_EQ(reread.GetLogOnProfile(), 3) << "saved in the account's settings file";
}

// Names that read like text keys show as typed: a profile's in the start profile's field and
// list; an account's in the subtitles of its edit page and password keypad and in the new-user
// page's model field. "Last used" and the label of a profile without a name are translated once.
TEST_F(UserEditPageTest, NamesShowAsTypedAlsoWhenTheyReadLikeTextKeys)
{
    const WString name = u"@CIDButton.Profile1";  // a shipped key: "Profile 1"
    h.System().Profiles().GetProfile(3)->SetName(name);
    // The account needs a password: otherwise choosing it in log-on mode would not open the keypad
    // whose title is checked.
    Add(name, USER_TYPE_USER, true);
    CPageCfgDlgUserSelect choice(CPageCfgDlgUserSelect::kModeLogOn, 0x705, u"");
    h.AnswerModalWith(CPageCfgDlgUserSelect::kDialogId, [&](CPageBase& running) {
        EXPECT_TRUE(dynamic_cast<CPageListbox&>(running).List().SelectValue(Slot(name)));
        // The keypad is just cancelled; its title is read afterwards from the record of modal
        // runs.
        h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& keypad) { keypad.EndModal(kModalCancel); });
        EXPECT_TRUE(h.Tap(2004));
        ASSERT_EQ(h.ModalRuns().back().id, CPageKeypad::kDialogId);
        EXPECT_EQ(h.ModalRuns().back().title, u"Password : " + name);
        running.EndModal(kModalCancel);
    });
    EXPECT_EQ(choice.RunModal(h.MainWindow().Handle()), kModalCancel);
    LogOnAs(u"Administrator");
    std::vector<WString> rows;
    EXPECT_EQ(RunEdit(name,
                      [&](Edit& page) {
                          h.AnswerModalWith(kFieldListDialogId, [&](CPageBase& list) {
                              auto& box = dynamic_cast<CPageListbox&>(list).List();
                              rows = Texts(box);
                              EXPECT_TRUE(box.SelectValue(3));
                              list.EndModal(kModalOk);
                          });
                          EXPECT_TRUE(h.Tap(int(Edit::kStartId)));
                          EXPECT_EQ(page.Fields().Field(2).GetValueText(), name);
                          // The caption ends with the raw name, so it was joined on after the
                          // translation and not passed through it.
                          EXPECT_TRUE(page.GetCaptionText().ends_with(u" : " + name));
                          page.EndModal(kModalCancel);
                      }),
              kModalCancel);
    // One row for "Last used" plus ten profiles. Profile n therefore stands in row n + 1, which
    // puts the renamed profile 3 in rows[4].
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], u"Last used");
    // Profile 0 has no name and shows its translated label. Had the name in rows[4] been
    // translated as well, both rows would read "Profile 1".
    EXPECT_EQ(rows[1], u"Profile 1");
    EXPECT_EQ(rows[4], name);

    CPageCfgDlgUserNew page;
    h.AnswerModalWith(CPageCfgDlgUserNew::kDialogId, [&](CPageBase&) {
        AnswerChoice(Slot(name));
        EXPECT_TRUE(h.Tap(int(CPageCfgDlgUserNew::kBaseId)));
        EXPECT_EQ(h.TextOf(h.FindControl(int(CPageCfgDlgUserNew::kBaseId))), name);
        page.EndModal(kModalCancel);
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
}

// The process's data segment as it is now (from /proc), in bytes.
[[maybe_unused]] rlim_t CurrentDataSize()
{
    // Reads word by word up to the label; the word after it is the size in kB. A value of 2048
    // gives 2097152 bytes.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmData:") {
            rlim_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
    }
    // Reached when the file cannot be opened or has no such label; the stream then simply ends.
    return 0;
}

TEST_F(UserEditPageTest, APasswordThatCannotBeHashedLeavesTheAccountAsItWas)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators do not survive a lowered data limit";
#else
    Add(u"Ann", USER_TYPE_USER, true);
    LogOnAs(u"Administrator");
    EXPECT_EQ(RunEdit(u"Ann",
                      [&](Edit& page) {
                          // Both keypads are dealt with under the normal limit. No hash is needed
                          // until OK is tapped on the edit page.
                          AnswerNewPassword(u"another", u"another");
                          EXPECT_TRUE(h.Tap(int(Edit::kPasswordId)));
                          // The one answer queued for a box is used by the failure message, whose
                          // text is checked at the end.
                          h.AnswerModalWithTap(kMessageBoxId, int(kOkButtonId));
                          // Room for the page and its box, not for a hash's 64 MiB.
                          rlimit old{};
                          ASSERT_EQ(::getrlimit(RLIMIT_DATA, &old), 0);
                          rlimit lowered = old;
                          // Only the soft limit is lowered, so the process may raise it again
                          // afterwards. With 40 MiB in use the limit becomes 64 MiB; a hash asking
                          // for another 64 MiB would need 104 MiB and fails, while the page and
                          // its box fit into the 24 MiB left.
                          lowered.rlim_cur = CurrentDataSize() + 24u * 1024 * 1024;
                          ASSERT_EQ(::setrlimit(RLIMIT_DATA, &lowered), 0);
                          EXPECT_TRUE(h.Tap(int(kOkButtonId)));
                          (void)::setrlimit(RLIMIT_DATA, &old);
                          // The old limit is back before this check, so the tap on OK is all that
                          // runs short of memory. The page has to stay open after the failure.
                          EXPECT_TRUE(StillOpen(page));
                          page.EndModal(kModalCancel);
                      }),
              kModalCancel);
    EXPECT_EQ(h.ModalRuns().back().text, u"The new password could not be stored.\nThe old one still applies.");
    EXPECT_EQ(Users().FindAccount(u"Ann").GetStoredPassword(), StoredHash());
#endif
}

// Whether `needle` lies anywhere in the bytes.
bool Holds(const std::string& bytes, const std::string& needle) { return bytes.find(needle) != std::string::npos; }

// Gives the bytes a UTF-16 text has in a file, low byte first: u"T" becomes 54 00. The search
// needs this form because a plain UTF-8 search would not find text stored in wide characters.
std::string Utf16Le(WStringView text)
{
    std::string bytes;
    for (const WChar unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}

// The texts of every window and panel button, depth first.
void CollectTexts(const PageHarness& h, HWND window, std::vector<WString>& texts)
{
    // A zero handle ends both the walk along the siblings and the recursion into a window without
    // children.
    for (; window != 0; window = platform::GetWindow(window, GW_HWNDNEXT)) {
        // The window's own text and the text the harness reports for it may differ, as with panel
        // buttons, so both are collected.
        texts.push_back(platform::GetWindowText(window));
        texts.push_back(h.TextOf(window));
        CollectTexts(h, platform::GetWindow(window, GW_CHILD), texts);
    }
}

TEST_F(UserEditPageTest, NoTypedPasswordIsLeftInAnyFileOrWindow)
{
    Add(u"Ann", USER_TYPE_USER);
    LogOnAs(u"Administrator");
    // The folder is made before the arrival is announced, so that the stick page has somewhere to
    // save when it runs below.
    ASSERT_TRUE(h.Root().MakeFolder(u"\\Festplatte\\"));
    const std::uint32_t arrived = 1;
    h.System().OnStickArrived(&arrived);
    const WString typed = u"Typed-Secret-42";
    std::vector<WString> texts;
    EXPECT_EQ(RunEdit(u"Ann",
                      [&](Edit&) {
                          AnswerNewPassword(typed, typed);
                          EXPECT_TRUE(h.Tap(int(Edit::kPasswordId)));
                          // Collected while the edit page is still open and the new password is
                          // pending, the moment when a leftover in a control would show.
                          CollectTexts(h, platform::GetTopWindow(0), texts);
                          EXPECT_TRUE(h.Tap(int(kOkButtonId)));
                      }),
              kModalOk);
    // Writes the store with the new hash, so the file search below covers it as well.
    ASSERT_TRUE(Users().SaveStore());
    CPageCfgDlgUserUSBStick stick(u"Ann");
    h.AnswerModalWith(CPageCfgDlgUserUSBStick::kDialogId, [&](CPageBase&) {
        // A second look at the windows, this time with the stick page open and before it saves.
        CollectTexts(h, platform::GetTopWindow(0), texts);
        EXPECT_TRUE(h.Tap(int(Cid::MenuSave)));
    });
    EXPECT_EQ(stick.RunModal(h.MainWindow().Handle()), kModalOk);
    (void)h.LogLines();  // the event log written out

    // The texts are checked after all pages have run. The shared password is looked for as well,
    // since its hash was used to log the Administrator on.
    for (const WString& text : texts) {
        EXPECT_EQ(text.find(typed), WString::npos) << platform::WideToUtf8(text);
        EXPECT_EQ(text.find(kRightPassword), WString::npos) << platform::WideToUtf8(text);
    }
    int files = 0;
    // Walks everything under the test root, including what the stick page saved and the log
    // written just before.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(h.Root().HostPath())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const WStringView secret : {WStringView(typed), kRightPassword}) {
            // Both encodings are searched, since a file may hold text as UTF-8 or as UTF-16.
            EXPECT_FALSE(Holds(bytes, platform::WideToUtf8(secret))) << entry.path();
            EXPECT_FALSE(Holds(bytes, Utf16Le(secret))) << entry.path();
        }
    }
    // An empty or wrong folder would pass the search without looking at anything, so a minimum
    // number of files has to have been read.
    EXPECT_GT(files, 10);
    // Shows that the typed password really was taken over; otherwise not finding it anywhere would
    // mean nothing.
    EXPECT_TRUE(Users().FindAccount(u"Ann").VerifyPassword(typed));
}

}  // namespace
}  // namespace pagetest
