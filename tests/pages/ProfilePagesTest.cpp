/*
 * Runs the profile page with its list, edit, rename and copy pages on top, and checks the outcome
 * in the buttons and texts, in the system's profile list and in the files on disk. Each modal page
 * runs inside the tap that opens it, so a test first sets up the answer and then taps; nested
 * pages are set up from within the handler of the page below. Changes go from the keypad or copy
 * page to the edit page, on its OK to the profile list, and on Save to the file.
 */
#include "pages/PageTestBase.h"

#include "core/ContentIds.h"
#include "foundation/util/CommandIds.h"
#include "pages/profiles/CPageCfgDlgProfile.h"
#include "pages/profiles/CPageCfgDlgProfileCopy.h"
#include "pages/profiles/CPageCfgDlgProfileEx.h"
#include "platform/fs/FaultInjection.h"
#include "platform/fs/Files.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/pages/CPageListbox.h"

#include <algorithm>

namespace pagetest {
namespace {

using Profile = CPageCfgDlgProfile;

// Profile numbers count from 0 while default names and file names count from 1: profile 2 is
// "Profile 3", and profile 0 is stored as DataProfile_01.
class ProfilePagesTest : public ConfigPageTest {
protected:
    // The hook is set through a free function and does not belong to the fixture, so one left in
    // place would make writes fail in the tests that follow.
    void TearDown() override { platform::SetFsFaultHook({}); }

    Profile* OpenProfiles()
    {
        const HWND window = h.Ui().Factory().Open(Cid::PageProfiles, h.MainWindow().Handle());
        h.RunUntilIdle();
        (void)h.TakeLines();
        return dynamic_cast<Profile*>(CPageBase::FindRegistered(window));
    }
    bool SaveOn() { return h.IsEnabled(h.FindControl(Profile::kSaveId)); }
    bool SaveAllOn() { return h.IsEnabled(h.FindControl(Profile::kSaveAllId)); }
    CProfileList& List() { return h.System().Profiles(); }

    // The values of the list page that the next tap opens, then `pick` chosen and OK.
    void AnswerList(std::vector<std::int32_t>& values, std::int32_t& selected, std::int32_t pick)
    {
        // Appends to `values`, so a caller that reuses the vector clears it first. Both references
        // must live until the list has run.
        h.AnswerModalWith(2502, [&values, &selected, pick](CPageBase& page) {
            auto& list = dynamic_cast<CPageListbox&>(page).List();
            for (int i = 0; i < list.Count(); ++i) {
                values.push_back(list.EntryAt(i)->Value());
            }
            // The value of the selection, not its index, read before `pick` is applied; -1 when
            // nothing is selected.
            selected = list.GetSelectedIndex() >= 0 ? list.GetSelectedValue() : -1;
            (void)list.SelectValue(pick);
            page.EndModal(pick >= 0 ? kModalOk : kModalCancel);
        });
    }
    // The edit page: `act` runs on it at its first idle moment and ends it.
    void OnEditPage(std::function<void(CPageCfgDlgProfileEx&)> act)
    {
        h.AnswerModalWith(CPageCfgDlgProfileEx::kDialogId,
                          [act](CPageBase& page) { act(dynamic_cast<CPageCfgDlgProfileEx&>(page)); });
    }
    // Taps a control of the modal page on top and runs until idle.
    void TapIn(int id) { ASSERT_TRUE(h.Tap(id)); }
    // The 504s the main window got (sent by a selection, posted by a commit).
    std::size_t Committed()
    {
        const auto is504 = [](const CHostWindow::Command& c) { return c.id == CmdId::ProfileCommitted; };
        // Counts everything since the two vectors were last cleared, so a test that needs a fresh
        // count clears both.
        return std::size_t(std::count_if(h.MainWindow().m_sent.begin(), h.MainWindow().m_sent.end(), is504) +
                           std::count_if(h.MainWindow().m_posted.begin(), h.MainWindow().m_posted.end(), is504));
    }
    // Every copy of the profile's file is gone.
    void RemoveFiles(const CProfile& profile)
    {
        // Both copies have to go, as a remaining one might still load. Either may be missing
        // already, so the result is ignored.
        for (const char16_t* copy : {u".1", u".2"}) {
            (void)platform::DeleteFile(profile.FilePath() + copy);
        }
    }
    // Whether the profile's file holds a record (read through a copy of the profile).
    static bool Stored(const CProfile& profile, WString* name = nullptr)
    {
        // Loading into a copy leaves the profile in the list, with its unsaved changes, as it was.
        // After a failed load `name` does not hold a stored name, so check the result first.
        CProfile reader(profile);
        const bool loaded = reader.Load();
        if (name != nullptr) {
            *name = reader.Current().m_name;
        }
        return loaded;
    }
};

TEST_F(ProfilePagesTest, TheAccountKindDecidesHowManyProfilesAreOffered)
{
    ASSERT_TRUE(h.System().Users().AddUser(u"Nora", u"pw", USER_TYPE_USER));
    const struct {
        const char* name;
        std::function<void()> logOn;
        std::int32_t kind;
        std::size_t entries;
    } rows[] = {
        {"default user", [] {}, USER_KIND_DEFAULT, 10},
        {"created account", [this] { ASSERT_EQ(h.System().LogOn(u"Nora", u"pw", u""), 1); }, USER_KIND_CREATED, 10},
        {"built-in account", [this] { ASSERT_EQ(h.System().LogOnService(), 1); }, USER_KIND_BUILT_IN, 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An ASSERT inside the lambda ends just the lambda; the check of the account kind below
        // stops the test if the log-on failed.
        row.logOn();
        h.RunUntilIdle();
        ASSERT_EQ(h.System().Users().GetCurrentAccount().GetKind(), row.kind);
        Profile* page = OpenProfiles();
        ASSERT_NE(page, nullptr);
        std::vector<std::int32_t> values;
        std::int32_t selected = -2;
        AnswerList(values, selected, -1);
        TapIn(1002);
        EXPECT_EQ(values.size(), row.entries);
        EXPECT_EQ(selected, List().GetCurrentNumber());
        EXPECT_EQ(h.ModalRuns().back().title, u"Choose the profile");
        (void)Cancel();
    }
}

TEST_F(ProfilePagesTest, SaveFollowsTheSettingsThatDifferFromTheFile)
{
    // Saved at once so that settings and file agree; otherwise Save would be enabled before any
    // edit.
    List().GetProfile(2)->SetName(u"Invoices");
    ASSERT_TRUE(List().GetProfile(2)->Save());
    Profile* page = OpenProfiles();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(SaveOn()) << "fresh";
    EXPECT_FALSE(SaveAllOn());

    std::vector<std::int32_t> values;
    std::int32_t selected = -2;
    AnswerList(values, selected, 2);
    TapIn(1002);
    EXPECT_EQ(page->Chosen(), 2);
    EXPECT_EQ(page->Actual().GetValueText(), u"Invoices");

    OnEditPage([](CPageCfgDlgProfileEx& edit) { edit.EndModal(kModalCancel); });
    TapIn(Profile::kEditId);
    EXPECT_FALSE(SaveOn()) << "edit, then Cancel";
    EXPECT_FALSE(SaveAllOn());
    EXPECT_EQ(Committed(), 0u);

    // The rename keypad opens on top of the edit page, so its answer is set up in here. The
    // keypad's OK brings the name to the edit page, and the edit page's own OK commits it to the
    // list.
    OnEditPage([this](CPageCfgDlgProfileEx& edit) {
        h.AnswerModalWith(CPageKeypad::kDialogId, [](CPageBase& page) {
            auto& keypad = dynamic_cast<CPageKeypad&>(page);
            EXPECT_EQ(keypad.ValueText(), u"Invoices");
            EXPECT_EQ(keypad.Subtitle(), u"Profile 3");
            keypad.SetValueText(u"Credit notes");
            keypad.EndModal(kModalOk);
        });
        TapIn(CPageCfgDlgProfileEx::kRenameId);
        EXPECT_EQ(h.ModalRuns().back().title, u"New name of the profile : Profile 3");
        EXPECT_EQ(edit.Actual().GetValueText(), u"Credit notes");
        edit.EndModal(kModalOk);
    });
    TapIn(Profile::kEditId);
    EXPECT_TRUE(SaveOn()) << "rename confirmed";
    EXPECT_TRUE(SaveAllOn());
    EXPECT_EQ(page->Actual().GetValueText(), u"Credit notes");
    EXPECT_EQ(Committed(), 1u) << "the commit tells the main window";
    EXPECT_EQ(List().GetProfile(2)->Committed().m_name, u"Credit notes");

    TapIn(Profile::kSaveId);
    EXPECT_FALSE(SaveOn()) << "saved";
    EXPECT_FALSE(SaveAllOn());
    WString stored;
    // Read from disk, since the list would show the new name even without a save.
    EXPECT_TRUE(Stored(*List().GetProfile(2), &stored));
    EXPECT_EQ(stored, u"Credit notes");
}

TEST_F(ProfilePagesTest, SaveAllWritesEveryProfileTheAccountSees)
{
    // The log-on is not undone, so the default user's pass has to come first.
    for (const bool builtIn : {false, true}) {
        SCOPED_TRACE(builtIn ? "built-in account" : "default user");
        if (builtIn) {
            ASSERT_EQ(h.System().LogOnService(), 1);
            h.RunUntilIdle();
        }
        const std::int32_t count = builtIn ? 8 : 10;
        for (std::int32_t number = 0; number < count; ++number) {
            // With no file left, a later successful load proves that Save all wrote this profile,
            // even one whose settings were not changed.
            RemoveFiles(*List().GetProfile(number));
            ASSERT_FALSE(Stored(*List().GetProfile(number)));
        }
        List().GetProfile(5)->Current().m_speed = builtIn ? 160 : 130;
        if (builtIn) {
            // The built-in account's own pair, which it does not see, neither enables Save all nor
            // is written.
            List().GetProfile(8)->Current().m_speed = 160;
        }
        ASSERT_NE(OpenProfiles(), nullptr);
        // Profile 5 is not the chosen one, so its change enables Save all alone.
        EXPECT_FALSE(SaveOn());
        ASSERT_TRUE(SaveAllOn());
        TapIn(Profile::kSaveAllId);
        // In the second pass profile 8 was changed too, outside the eight the account sees, and
        // must not keep Save all enabled.
        EXPECT_FALSE(SaveAllOn());
        for (std::int32_t number = 0; number < count; ++number) {
            EXPECT_TRUE(Stored(*List().GetProfile(number))) << "profile " << number;
        }
        const std::vector<std::string> log = h.LogLines();
        EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("cannot be written") != std::string::npos;
        }));
        (void)Cancel();
    }
}

// The main screens' profile button marks a current profile that differs from its file; a save
// takes the mark away at once.
TEST_F(ProfilePagesTest, ASaveRefreshesTheUnsavedMarkOfTheCommandButtons)
{
    systemtest::CRecordingButton profileState(Cid::StateProfile);
    // Declared after the button and so destroyed first: the button is unregistered before it goes
    // away, also when an ASSERT leaves the test early.
    struct Registration {
        CSystem& system;
        ~Registration() { system.UnregisterButton(900); }
    } registration{h.System()};
    h.System().RegisterButton(900, &profileState);
    for (const UINT save : {Profile::kSaveId, Profile::kSaveAllId}) {
        SCOPED_TRACE(save == Profile::kSaveId ? "Save" : "Save all");
        // The first save puts 130 in the file, so the second round needs another speed to differ
        // from it again.
        List().GetCurrent()->Current().m_speed = save == Profile::kSaveId ? 130 : 160;
        ASSERT_NE(OpenProfiles(), nullptr);
        EXPECT_EQ(profileState.m_check, 1) << "unsaved";
        TapIn(save);
        EXPECT_EQ(profileState.m_check, 0) << "saved";
        (void)Cancel();
    }
}

TEST_F(ProfilePagesTest, AFailedWriteKeepsSaveEnabledAndLeavesANote)
{
    // Only the write step on paths with DataProfile_01, which is profile 0, fails; other steps and
    // other files proceed.
    platform::SetFsFaultHook([](platform::FsStep step, WStringView path) {
        return step == platform::FsStep::Write && WString(path).find(u"DataProfile_01") != WString::npos
                   ? platform::FsFault::Fail()
                   : platform::FsFault::Proceed();
    });
    List().GetProfile(0)->Current().m_speed = 130;
    // A second changed profile shows that Save all goes on after the first one fails.
    List().GetProfile(1)->Current().m_speed = 130;
    Profile* page = OpenProfiles();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Chosen(), 0);
    TapIn(Profile::kSaveId);
    EXPECT_TRUE(SaveOn());
    EXPECT_TRUE(SaveAllOn());
    TapIn(Profile::kSaveAllId);
    EXPECT_TRUE(SaveAllOn()) << "profile 0 is still not written";
    EXPECT_TRUE(Stored(*List().GetProfile(1)));
    const std::vector<std::string> log = h.LogLines();
    // One note comes from Save and one from Save all. It names the profile's file without the .1
    // or .2 of a copy.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("DataProfile_01.prf\" cannot be written") != std::string::npos;
                            }),
              2)
        << "one note for each failed save";
}

TEST_F(ProfilePagesTest, OkSelectsTheChosenProfileAlsoWhenItIsCurrent)
{
    const struct {
        std::int32_t pick;  // -1: the current one stays chosen
        std::size_t notified;
    } rows[] = {{-1, 0}, {4, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE("pick " + std::to_string(row.pick));
        h.System().SelectProfile(3);
        (void)h.System().Values().currentProfile.Read();
        // Drops whatever selecting profile 3 sent, so that Committed() counts from zero in each
        // round.
        h.MainWindow().m_sent.clear();
        h.MainWindow().m_posted.clear();
        ASSERT_NE(OpenProfiles(), nullptr);
        if (row.pick >= 0) {
            std::vector<std::int32_t> values;
            std::int32_t selected = -2;
            AnswerList(values, selected, row.pick);
            TapIn(1002);
        }
        h.System().Values().currentProfile.Set(0);  // so that the selection is seen to set it
        (void)Ok();
        const std::int32_t chosen = row.pick >= 0 ? row.pick : 3;
        EXPECT_EQ(List().GetCurrentNumber(), chosen);
        EXPECT_EQ(Committed(), row.notified);
        // Counted from 1: profile 3 reads as 4, profile 4 as 5. The value is set again even in the
        // round that sends no notification.
        EXPECT_EQ(h.System().Values().currentProfile.Read(), chosen + 1) << "what \"RPROF\" answers";
    }
}

TEST_F(ProfilePagesTest, CopyOffersTheOtherProfilesAndTakesTheNameDeleteRestores)
{
    List().GetProfile(3)->SetName(u"Invoices");
    List().GetProfile(3)->Current().m_speed = 160;
    // Saved, so that Delete has stored settings to return to; the name and speed of profile 3 stay
    // in memory only.
    List().GetProfile(2)->SetName(u"Letters");
    ASSERT_TRUE(List().GetProfile(2)->Save());
    // The copy page starts on the lowest number other than the edited one: 1 when editing 0,
    // otherwise 0. The count of 10 still includes the edited profile.
    const struct {
        std::int32_t edited, first;
    } starts[] = {{0, 1}, {2, 0}, {9, 0}};
    for (const auto& start : starts) {
        SCOPED_TRACE("edited profile " + std::to_string(start.edited));
        CPageCfgDlgProfileCopy page(start.edited, u"");
        EXPECT_EQ(page.Source(), start.first);
        EXPECT_EQ(page.ProfileCount(), 10);
    }

    Profile* page = OpenProfiles();
    ASSERT_NE(page, nullptr);
    std::vector<std::int32_t> values;
    std::int32_t selected = -2;
    AnswerList(values, selected, 2);
    TapIn(1002);
    values.clear();
    OnEditPage([&](CPageCfgDlgProfileEx& edit) {
        // Delete compares with the file, Delete all with the defaults: the saved name "Letters"
        // equals the first and differs from the second.
        EXPECT_FALSE(h.IsEnabled(h.FindControl(CPageCfgDlgProfileEx::kDeleteId)));
        EXPECT_TRUE(h.IsEnabled(h.FindControl(CPageCfgDlgProfileEx::kDeleteAllId))) << "the name is no default";
        EXPECT_FALSE(h.IsEnabled(h.FindControl(1002)));
        h.AnswerModalWith(CPageCfgDlgProfileCopy::kDialogId, [&](CPageBase& copyPage) {
            auto& copy = dynamic_cast<CPageCfgDlgProfileCopy&>(copyPage);
            EXPECT_EQ(copy.Source(), 0);
            EXPECT_EQ(copy.Subtitle(), u"Profile 3");
            AnswerList(values, selected, 3);
            TapIn(1002);
            EXPECT_EQ(copy.SourceField().GetValueText(), u"Invoices");
            TapIn(CPageCfgDlgProfileCopy::kCopyId);  // OK carries the Copy button's identifier
        });
        TapIn(CPageCfgDlgProfileEx::kCopyId);
        EXPECT_EQ(values, (std::vector<std::int32_t>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(edit.Actual().GetValueText(), u"Invoices");
        EXPECT_TRUE(h.IsEnabled(h.FindControl(CPageCfgDlgProfileEx::kDeleteId)));

        TapIn(CPageCfgDlgProfileEx::kDeleteId);
        EXPECT_EQ(edit.Actual().GetValueText(), u"Letters") << "the stored settings, name included";
        EXPECT_FALSE(h.IsEnabled(h.FindControl(CPageCfgDlgProfileEx::kDeleteId)));
        // The defaults now shown differ from the stored "Letters", so Delete comes back on while
        // Delete all goes off.
        TapIn(CPageCfgDlgProfileEx::kDeleteAllId);
        EXPECT_EQ(edit.Actual().GetValueText(), u"Profile 3");
        EXPECT_FALSE(h.IsEnabled(h.FindControl(CPageCfgDlgProfileEx::kDeleteAllId)));
        EXPECT_TRUE(h.IsEnabled(h.FindControl(CPageCfgDlgProfileEx::kDeleteId)));
        edit.EndModal(kModalCancel);
    });
    TapIn(Profile::kEditId);
    EXPECT_EQ(List().GetProfile(2)->Current().m_name, u"Letters") << "Cancel drops the copy";
}

TEST_F(ProfilePagesTest, ANameKeepsItsFirst31Characters)
{
    ASSERT_NE(OpenProfiles(), nullptr);
    // Nine more than are kept: 40 typed, 31 stored.
    const WString typed(40, u'x');
    OnEditPage([&](CPageCfgDlgProfileEx& edit) {
        h.AnswerModalWith(CPageKeypad::kDialogId, [&](CPageBase& keypad) {
            dynamic_cast<CPageKeypad&>(keypad).SetValueText(typed);
            keypad.EndModal(kModalOk);
        });
        TapIn(CPageCfgDlgProfileEx::kRenameId);
        edit.EndModal(kModalOk);
    });
    TapIn(Profile::kEditId);
    EXPECT_EQ(List().GetProfile(0)->Current().m_name, WString(31, u'x'));
}

}  // namespace
}  // namespace pagetest
