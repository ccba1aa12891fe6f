/*
 * Drives the page that puts a user account on a USB stick, and then the automatic log-on that
 * reads such a stick. A test plugs in a simulated stick, registers what shall happen inside the
 * modal page, runs the page and compares the files left on the stick. The last two tests carry on
 * from there: they hand those files to the log-on, once on the panel that wrote them and once on a
 * second, fresh one. The order matters throughout, since a modal run blocks its caller and its
 * answers must be registered before it starts.
 */
#include "pages/UserPagesTest.h"

#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/util/CFileList.h"
#include "foundation/util/CFolderTable.h"
#include "pages/users/CPageCfgDlgUserUSBStick.h"
#include "platform/fs/FaultInjection.h"
#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include <map>

namespace pagetest {
namespace {

using Stick = CPageCfgDlgUserUSBStick;

// Ends in a backslash, so file names are appended directly; as a view it must be turned into a
// WString before the +.
constexpr WStringView kStickUser = u"\\Festplatte\\User\\";

class UserStickPageTest : public UserPageTest {
protected:
    // The fault hook is set through a free function and not through the harness, so it would stay
    // active for later tests if it were not replaced by an empty one here.
    void TearDown() override { platform::SetFsFaultHook({}); }

    // The stick "\Festplatte" arrives and becomes the one in use.
    void PlugStick()
    {
        ASSERT_TRUE(h.Root().MakeFolder(u"\\Festplatte\\"));
        const std::uint32_t arrived = 1;
        h.System().OnStickArrived(&arrived);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(h.System().Stick().index, 0);
    }
    // The page for the account, run modally; `act` taps on it (then OK is tapped).
    int Run(WStringView account, const std::function<void()>& act)
    {
        Stick page(account);
        // Registered before RunModal, which returns only after the page has ended. The handler is
        // what ends it, through the tap on Save.
        h.AnswerModalWith(Stick::kDialogId, [this, act](CPageBase&) {
            act();
            EXPECT_TRUE(h.Tap(int(Cid::MenuSave)));
        });
        return page.RunModal(h.MainWindow().Handle());
    }
    // The keys of the stick's "Configuration.txt", as written.
    std::map<std::string, std::string> Configuration()
    {
        std::map<std::string, std::string> keys;
        CConfigFile file;
        EXPECT_TRUE(file.Load(WString(kStickUser) + u"Configuration.txt"));
        // The default "(none)" tells a key that is missing from one that is present but empty.
        for (const char* key :
             {"Account.Name", "Account.Type", "Account.Mode", "Profile.Enable", "Profile.Mode", "Profile.Activate"}) {
            keys[key] = platform::WideToUtf8(file.GetTextDefault(platform::Utf8ToWide(key), u"(none)"));
        }
        // The password is read straight from the file as written, not through the loaded object.
        // The call has to succeed even for an account without a password, so the key must be there
        // with an empty value.
        WString password;
        EXPECT_TRUE(
            CConfigFile::ReadValueAsWritten(WString(kStickUser) + u"Configuration.txt", u"Account.Password", password));
        keys["Account.Password"] = platform::WideToUtf8(password);
        return keys;
    }
    // Gives the account its own pair of profiles, both copies of each on disk.
    void SaveOwnProfiles(WStringView name)
    {
        CProfileList& profiles = h.System().Profiles();
        ASSERT_TRUE(profiles.AddUserProfiles(name));
        // FindPair gives the index of the first profile of the pair; the second one follows
        // directly at pair + 1.
        const std::int32_t pair = profiles.FindPair(name);
        for (std::int32_t n = 0; n < 2; ++n) {
            // Saved twice on purpose: the test of the written stick expects two copies of each
            // profile, ".prf.1" and ".prf.2".
            ASSERT_TRUE(profiles.At(pair + n).Save());
            ASSERT_TRUE(profiles.At(pair + n).Save());
        }
    }
    // Lists one folder without its subfolders, with names relative to that folder. The count is
    // ignored, so a folder without matches gives an empty list, and the callers compare the order
    // of the names too.
    std::vector<WString> StickFiles(WStringView folder, WStringView pattern)
    {
        CFileList files;
        (void)files.AddPatterns(folder, pattern, 0);
        return files.Entries();
    }
};

// The page is built here and not through Run, because the test reads its fields while it is open
// and leaves it with Cancel.
TEST_F(UserStickPageTest, FieldsEnableEachOtherAndEnablingTheProfilesPicksTheOwnFirstOne)
{
    Add(u"Ann", USER_TYPE_USER);
    Stick page(u"Ann");
    h.AnswerModalWith(Stick::kDialogId, [&](CPageBase&) {
        CFieldTable& fields = page.Fields();
        EXPECT_EQ(fields.Field(0).GetValueText(), u"Ann");
        EXPECT_FALSE(h.IsEnabled(h.FindControl(int(Stick::kTypeId)))) << "Type only with Usage 1";
        EXPECT_TRUE(h.Tap(int(Stick::kUsageId)));
        // The tap has moved Usage to 1, the value that also unlocks Type.
        EXPECT_EQ(fields.Field(2).GetValueText(), u"Create the user");
        EXPECT_TRUE(h.IsEnabled(h.FindControl(int(Stick::kTypeId))));
        EXPECT_EQ(page.GetCaptionText(), u"User on a USB stick : Account");
        EXPECT_TRUE(h.Tap(int(kSubPageButtonId)));
        EXPECT_EQ(page.GetCaptionText(), u"User on a USB stick : Profiles");
        EXPECT_FALSE(h.IsEnabled(h.FindControl(int(Stick::kSyncId)))) << "Sync only with Enable 1";
        // Row 5 is the profile to start with. It follows Enable in both directions: last used
        // while off, the own profile once on, and last used again after the second tap.
        EXPECT_EQ(fields.Field(5).GetValue(), Stick::kStartLast);
        EXPECT_TRUE(h.Tap(int(Stick::kEnableId)));
        EXPECT_TRUE(h.IsEnabled(h.FindControl(int(Stick::kSyncId))));
        EXPECT_EQ(fields.Field(5).GetValue(), Stick::kStartOwnProfile);
        EXPECT_TRUE(h.Tap(int(Stick::kEnableId)));
        EXPECT_EQ(fields.Field(5).GetValue(), Stick::kStartLast);
        EXPECT_FALSE(h.IsEnabled(h.FindControl(int(Stick::kSyncId))));
        EXPECT_FALSE(h.IsEnabled(h.FindControl(int(Cid::MenuSave)))) << "no stick";
        // A timer tick without a stick must not unlock Save; only the tick after PlugStick does.
        h.Advance(Stick::kStickTimerPeriod);
        EXPECT_FALSE(h.IsEnabled(h.FindControl(int(Cid::MenuSave))));
        PlugStick();
        h.Advance(Stick::kStickTimerPeriod);
        EXPECT_TRUE(h.IsEnabled(h.FindControl(int(Cid::MenuSave)))) << "within one tick of the stick";
        page.EndModal(kModalCancel);
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
}

// Two accounts go onto the same stick one after the other. Ann has a stored password but no
// profiles, Bob has profiles but no password, so between them they cover both outcomes of each.
TEST_F(UserStickPageTest, TheLogOnFileCarriesTheChoicesAndTheStoredHash)
{
    Add(u"Ann", USER_TYPE_USER, true);
    Add(u"Bob", USER_TYPE_USER);
    SaveOwnProfiles(u"Bob");
    // Comes back below as "Creation.Station" in the ".usr" file.
    h.System().SystemData().Record().SetScannerName(u"Line 3");
    ASSERT_TRUE(h.System().SystemData().Commit());
    PlugStick();

    // Ann has no profiles on the panel: chosen, they are written as off.
    EXPECT_EQ(Run(u"Ann",
                  [this] {
                      EXPECT_TRUE(h.Tap(int(kSubPageButtonId)));
                      EXPECT_TRUE(h.Tap(int(Stick::kEnableId)));
                      EXPECT_TRUE(h.Tap(int(Stick::kSyncId)));
                  }),
              kModalOk);
    using Keys = std::map<std::string, std::string>;
    // Usage was never tapped, so "Account.Mode" is 0. Enable and Sync were tapped but are written
    // as 0 for lack of profiles, while the start profile 8 is still written.
    EXPECT_EQ(Configuration(), (Keys{{"Account.Name", "Ann"},
                                     {"Account.Password", platform::WideToUtf8(StoredHash())},
                                     {"Account.Type", "200"},
                                     {"Account.Mode", "0"},
                                     {"Profile.Enable", "0"},
                                     {"Profile.Mode", "0"},
                                     {"Profile.Activate", "8"}}));
    CConfigFile creation;
    ASSERT_TRUE(creation.Load(u"\\Festplatte\\Ann.usr"));
    // Empty and not "(none)": the key is written even when it has no value.
    EXPECT_EQ(creation.GetTextDefault(u"Creation.User", u"(none)"), u"");  // the default user
    EXPECT_EQ(creation.GetTextDefault(u"Creation.Station", u"(none)"), u"Line 3");

    // A second user replaces the first: its ".usr" and every file of "User\".
    ASSERT_TRUE(platform::WriteWholeFile(WString(kStickUser) + u"Stale.prf.1", platform::AsBytes("old")) ==
                platform::ERROR_SUCCESS);
    // The stale file planted above is named like a profile copy but belongs to no profile of Bob,
    // so it can only vanish if the whole folder is emptied.
    EXPECT_EQ(Run(u"Bob",
                  [this] {
                      EXPECT_TRUE(h.Tap(int(Stick::kUsageId)));
                      EXPECT_TRUE(h.Tap(int(kSubPageButtonId)));
                      EXPECT_TRUE(h.Tap(int(Stick::kEnableId)));
                      EXPECT_TRUE(h.Tap(int(Stick::kSyncId)));
                  }),
              kModalOk);
    EXPECT_EQ(StickFiles(u"\\Festplatte\\", u"*.usr"), (std::vector<WString>{u"Bob.usr"}));
    // Two profiles with two copies each, plus the configuration, make exactly five files. On the
    // stick the pair is numbered 01 and 02.
    EXPECT_EQ(StickFiles(kStickUser, u"*.*"),
              (std::vector<WString>{u"Configuration.txt", u"UserProfile_01.prf.1", u"UserProfile_01.prf.2",
                                    u"UserProfile_02.prf.1", u"UserProfile_02.prf.2"}));
    const Keys bob = Configuration();
    EXPECT_EQ(bob.at("Account.Password"), "");
    // Usage was tapped this time, which turns the 0 of Ann's file into 1.
    EXPECT_EQ(bob.at("Account.Mode"), "1");
    EXPECT_EQ(bob.at("Profile.Enable"), "1");
    EXPECT_EQ(bob.at("Profile.Mode"), "1");
}

// Shows that a failed save leads to a message and not to a closed page.
TEST_F(UserStickPageTest, AFileThatCannotBeWrittenIsReportedAndThePageStays)
{
    Add(u"Ann", USER_TYPE_USER);
    PlugStick();
    // Fails only write steps on paths containing "Configuration"; other steps and files go
    // through, so the error arises in the middle of an otherwise working save.
    platform::SetFsFaultHook([](platform::FsStep step, WStringView path) {
        return step == platform::FsStep::Write && path.find(u"Configuration") != WStringView::npos
                   ? platform::FsFault::Fail()
                   : platform::FsFault::Proceed();
    });
    Stick page(u"Ann");
    h.AnswerModalWith(Stick::kDialogId, [&](CPageBase& running) {
        // The box opens inside the tap on Save, so its answer has to be registered before that
        // tap.
        h.AnswerModalWithTap(kMessageBoxId, int(kOkButtonId));
        EXPECT_TRUE(h.Tap(int(Cid::MenuSave)));
        EXPECT_TRUE(static_cast<platform::CWindow&>(running).ContinueModal()) << "the page stays";
        // The failed save has not ended the page, so the test does it.
        running.EndModal(kModalCancel);
    });
    EXPECT_EQ(page.RunModal(h.MainWindow().Handle()), kModalCancel);
    // The box started after the page and is therefore the last entry, although the page ended
    // later.
    EXPECT_EQ(h.ModalRuns().back().text,
              u"The user could not be written to the USB stick.\nIs it full or write-protected?");
}

// What the page writes is what the automatic log-on reads.
TEST_F(UserStickPageTest, AWrittenStickLogsTheAccountOnAndCreatesItWhereItIsMissing)
{
    Add(u"Boss", USER_TYPE_USER, true);
    SaveOwnProfiles(u"Boss");
    PlugStick();
    EXPECT_EQ(Run(u"Boss",
                  [this] {
                      // Sets "Account.Mode" to 1, which the last part of this test needs to have
                      // the account created.
                      EXPECT_TRUE(h.Tap(int(Stick::kUsageId)));
                      EXPECT_TRUE(h.Tap(int(kSubPageButtonId)));
                      EXPECT_TRUE(h.Tap(int(Stick::kEnableId)));  // the own profile 8 becomes current
                  }),
              kModalOk);
    h.RunUntilIdle();
    // The stick's configuration is checked before the first log-on; the later log-ons in this test
    // go without a new check.
    ASSERT_TRUE(h.System().CheckConfigurationOnStick());
    h.System().AutoLogOnFromStick();
    h.RunUntilIdle();
    EXPECT_EQ(Users().GetCurrentAccount().GetName(), u"Boss");
    EXPECT_EQ(h.System().Profiles().GetCurrentNumber(), 8);
    (void)Users().LogOff();
    h.Ui().CloseMessagePage();  // the stick's log-on box
    h.RunUntilIdle();

    // One character of the hash changed: nobody logs on.
    const WString file = WString(kStickUser) + u"Configuration.txt";
    WString hash = StoredHash();
    // Picks a letter that surely differs: a hash ending in A gets B, any other ending gets A. The
    // length stays the same, so only the content can cause the refusal.
    hash.back() = hash.back() == u'A' ? u'B' : u'A';
    CConfigFile changed;
    ASSERT_TRUE(changed.Load(file));
    changed.SetText(u"Account.Password", hash);
    ASSERT_TRUE(changed.Save());
    // The refusal opens a message box, which has to be answered for the log-on to finish.
    h.AnswerModalWithTap(kMessageBoxId, int(kOkButtonId));
    h.System().AutoLogOnFromStick();
    h.RunUntilIdle();
    // Slot 0 is the state with nobody logged on.
    EXPECT_EQ(Users().GetCurrentSlot(), 0);
    EXPECT_EQ(h.ModalRuns().back().text, u"The password is wrong.");

    // On a panel that does not know the account ("Account.Mode" 1) it is created with the hash.
    changed.SetText(u"Account.Password", StoredHash());
    ASSERT_TRUE(changed.Save());
    // The correct hash is back in the file, so from here on the missing account is the only
    // difference from the first log-on.
    ASSERT_TRUE(Users().RemoveUserByName(u"Boss"));
    (void)h.System().Profiles().RemoveUserProfiles(u"Boss");
    h.System().AutoLogOnFromStick();
    h.RunUntilIdle();
    EXPECT_EQ(Users().GetCurrentAccount().GetName(), u"Boss");
    EXPECT_EQ(Users().GetCurrentAccount().GetStoredPassword(), StoredHash());
}

// The stick written on one panel, copied into a fresh storage root: a new system that does not
// know the account creates it with the stick's hash ("Account.Mode" 1) and logs it on.
TEST(UserStickOnANewPanel, CreatesTheAccountWithTheHashAndLogsItOn)
{
    // Names and contents are kept in memory, because they must outlive the first harness.
    std::vector<std::pair<WString, std::vector<std::uint8_t>>> files;
    {
        // The inner scope destroys the first panel before the second one is built.
        PageHarness h;
        ASSERT_TRUE(h.UseShippedData(9));
        ASSERT_TRUE(h.System().Users().AddUser(u"Nina", u"", USER_TYPE_USER));
        // The account is added with an empty password and then given the hash directly, so no
        // clear text is involved.
        h.System().Users().FindAccount(u"Nina").SetStoredPassword(CPassword::FromStored(StoredHash()));
        ASSERT_TRUE(h.Root().MakeFolder(u"\\Festplatte\\"));
        const std::uint32_t arrived = 1;
        h.System().OnStickArrived(&arrived);
        Stick page(u"Nina");
        h.AnswerModalWith(Stick::kDialogId, [&h](CPageBase&) {
            // Only Usage is tapped and the profiles stay off, which is why just two files are
            // expected.
            EXPECT_TRUE(h.Tap(int(Stick::kUsageId)));
            EXPECT_TRUE(h.Tap(int(Cid::MenuSave)));
        });
        ASSERT_EQ(page.RunModal(h.MainWindow().Handle()), kModalOk);
        CFileList written;
        // Recurse is needed because Configuration.txt lies in "User\", while the ".usr" file lies
        // in the root of the stick.
        ASSERT_GT(written.AddPatterns(u"\\Festplatte\\", u"*.*", CFileList::Recurse), 0u);
        for (const WString& name : written.Entries()) {
            // An unreadable file is skipped here and shows up as a wrong count below.
            if (auto read = platform::ReadWholeFile(written.BaseFolder() + name);
                read.error == platform::ERROR_SUCCESS) {
                files.emplace_back(name, read.value);
            }
        }
    }
    ASSERT_EQ(files.size(), 2u) << "the .usr and Configuration.txt";
    PageHarness h;
    ASSERT_TRUE(h.UseShippedData(9));
    // Without this the log-on could succeed with an account that was already there.
    ASSERT_FALSE(h.System().Users().Exists(u"Nina"));
    // Makes the stick's root and "User\" in one call, so that the relative names can be written
    // back to their places.
    ASSERT_TRUE(h.Root().MakeFolder(kStickUser));
    for (const auto& [name, bytes] : files) {
        ASSERT_EQ(platform::WriteWholeFile(u"\\Festplatte\\" + name, bytes), platform::ERROR_SUCCESS);
    }
    const std::uint32_t arrived = 1;
    // The stick is announced only after its files are in place.
    h.System().OnStickArrived(&arrived);
    h.RunUntilIdle();
    ASSERT_TRUE(h.System().CheckConfigurationOnStick());
    h.System().AutoLogOnFromStick();
    h.RunUntilIdle();
    EXPECT_EQ(h.System().Users().GetCurrentAccount().GetName(), u"Nina");
    EXPECT_EQ(h.System().Users().GetCurrentAccount().GetStoredPassword(), StoredHash());
    // The type travels with the stick as well, since this panel had no other source for it.
    EXPECT_EQ(h.System().Users().GetCurrentAccount().GetType(), USER_TYPE_USER);
}

}  // namespace
}  // namespace pagetest
