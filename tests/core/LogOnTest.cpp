// Log-on and log-off through the central system object: by typed password, the log-in button,
// the scanner's service request and the USB stick's "Configuration.txt".

#include "core/SystemFixture.h"

#include "core/profiles/CProfile.h"
#include "core/users/CPassword.h"
#include "foundation/files/CTextFile.h"
#include "foundation/util/CFolderTable.h"
#include "platform/text/Encoding.h"

#include <optional>

using namespace systemtest;

namespace {

using Lines = std::vector<std::string>;
using Box = CRecordingUi::Box;

const WString kTitle = u"@MsgBox.LogOnUser.Title";

// The log-on refusals differ only in their text; title, single OK button and owner window are the
// same for all of them.
Box LogOnBox(const char16_t* text) { return {kTitle, text, kMsgBoxOk, u"", kMainWindow}; }

class LogOnTest : public SystemTest {
protected:
    void StartWithAccounts()
    {
        // Written before Start, so that the built-in Administrator has the password "admin" from
        // the beginning.
        WriteProgramFile(u"Settings.txt",
                         "User.Administrator.Password=" + platform::WideToUtf8(CheapHash("admin")) + "\r\n");
        Start();
        ASSERT_TRUE(System().Users().AddUserWithStoredPassword(u"Anna", CheapHash("pw"), USER_TYPE_USER));
        ASSERT_TRUE(System().Users().AddUserWithStoredPassword(u"Boss", CheapHash("pw"), USER_TYPE_ADMINISTRATOR));
        MakeReady();
        // Everything is sent once and then forgotten. A log-on checked later therefore shows only
        // the lines it caused itself, such as the user name.
        System().SendSettings(PushScope::Everything);
        Forget();
    }
    // Sets the starting point for the checks that follow. The event log is not emptied; its
    // present number of log-on and log-off lines is remembered instead. The window's subtitle and
    // the prepared box answer stay as they are.
    void Forget()
    {
        (void)TakeLines();
        m_ui.m_calls.clear();
        m_ui.m_boxes.clear();
        m_mainWindow.m_sent.clear();
        m_logBase = EventLines().size();
    }
    // The log-on and log-off lines of the event log since the last Forget.
    Lines EventLines()
    {
        Lines lines;
        for (const std::string& line : LogLines()) {
            // The three characters at position 20 tell the kind of event, 11 for log-on and 12 for
            // log-off. The length check makes sure that all three are there.
            if (line.size() > 22 && (line.compare(20, 3, "11 ") == 0 || line.compare(20, 3, "12 ") == 0)) {
                lines.push_back(line.substr(20));
            }
        }
        return lines;
    }
    Lines NewEventLines()
    {
        Lines lines = EventLines();
        // The smaller of the two numbers is used, so a log that has become shorter than the
        // remembered count gives an empty list and not an erase beyond the end.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_logBase, lines.size())));
        return lines;
    }
    WString CurrentName() { return System().Users().GetCurrentAccount().GetName(); }
    std::int32_t CurrentProfile() { return System().Profiles().GetCurrentNumber(); }
    std::vector<CRecordingMainWindow::Sent> ProfileSends() { return m_mainWindow.m_sent; }

    std::size_t m_logBase = 0;
};

TEST_F(LogOnTest, LogOnByTypedPassword)
{
    const struct {
        const char* what;
        const char16_t* name;
        const char16_t* password;
        // Used by the row in which the account is already logged on: "anna" finds Anna in spite of
        // the small letter, and the empty password is accepted because nothing has to be checked
        // again.
        bool logOnAnnaFirst;
        int result;
        std::vector<Box> boxes;
        const char16_t* accountAfter;
        Lines events;
        std::int32_t profileAfter;
        bool sent504;
        Lines pushed;
        // "-" is what the test puts there before the log-on, so it means that the subtitle was not
        // touched. An empty text would not tell that apart from one that was cleared.
        const char16_t* subtitle;
        bool logInPageClosed;
    } rows[] = {
        {"unknown name",
         u"Zed",
         u"pw",
         false,
         0,
         {LogOnBox(u"@MsgBox.LogOnUser.UnknownUser")},
         u"",
         {},
         0,
         false,
         {},
         u"-",
         false},
        {"wrong password",
         u"Anna",
         u"PW",
         false,
         0,
         {LogOnBox(u"@MsgBox.LogOnUser.InvalidPassword")},
         u"",
         {},
         0,
         false,
         {},
         u"-",
         false},
        {"already logged on", u"anna", u"", true, 1, {}, u"Anna", {}, 0, false, {}, u"-", false},
        // A new pair of profiles for the account: its profile 0 is committed through 504.
        {"success", u"anna", u"pw", false, 1, {}, u"Anna", {"11   200309 Anna"}, 0, true, {}, u"Anna", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FreshRoot();
        StartWithAccounts();
        if (row.logOnAnnaFirst) {
            ASSERT_EQ(System().LogOn(u"Anna", u"pw", u""), 1);
            // The first log-on makes its own event, sends and calls, which must not count for the
            // second.
            Forget();
            // Set after the first log-on, which writes the subtitle itself.
            m_mainWindow.m_subtitle = u"-";
        } else {
            m_mainWindow.m_subtitle = u"-";
        }
        EXPECT_EQ(System().LogOn(row.name, row.password, u""), row.result);
        EXPECT_EQ(m_ui.m_boxes, row.boxes);
        EXPECT_EQ(CurrentName(), row.accountAfter);
        EXPECT_EQ(NewEventLines(), row.events);
        EXPECT_EQ(CurrentProfile(), row.profileAfter);
        EXPECT_EQ(!ProfileSends().empty(), row.sent504);
        if (row.sent504) {
            // Profile 0 is announced although it was number 0 before as well, because the account
            // brings profiles of its own.
            EXPECT_EQ(ProfileSends(), (std::vector<CRecordingMainWindow::Sent>{{CmdId::ProfileCommitted, 0}}));
        }
        EXPECT_EQ(m_mainWindow.m_subtitle, row.subtitle);
        EXPECT_EQ(m_ui.m_calls == Lines{"CloseLogInPage"}, row.logInPageClosed);
    }
}

TEST_F(LogOnTest, ALogOnThatKeepsTheProfilesOnlyPushesAndTheBuiltInAdministratorGetsProfile0)
{
    StartWithAccounts();
    // The default user's profiles stay current for the Administrator, whose last profile 9 does
    // not exist for a built-in account.
    CUserAccount& administrator = System().Users().FindAccount(u"Administrator");
    (void)administrator.SetLastProfile(9);
    // Makes the current profile the one that the log-on will fall back to, so there is no change
    // to announce.
    System().SelectProfile(0);
    Forget();
    EXPECT_EQ(System().LogOn(u"Administrator", u"admin", u""), 1);
    EXPECT_EQ(CurrentProfile(), 0);
    // The 9 stored before has been replaced, not just passed over for this log-on.
    EXPECT_EQ(administrator.GetLastProfile(), 0);
    EXPECT_EQ(NewEventLines(), (Lines{"11   300100 Administrator"}));
    EXPECT_TRUE(ProfileSends().empty());
    // Only the name is pushed, with its length in braces in front: "Administrator" has 13
    // characters.
    EXPECT_EQ(TakeLines(), (Lines{"WUNAME:{13}Administrator"}));
    EXPECT_EQ(m_mainWindow.m_subtitle, u"Administrator");
}

TEST_F(LogOnTest, ServiceRequestLogsOnTheServiceAccountShownAsEntwickler)
{
    StartWithAccounts();
    EXPECT_EQ(System().LogOnService(), 1);
    // The account and the line to the scanner keep the name "Service"; the event log and the
    // subtitle show the other one.
    EXPECT_EQ(CurrentName(), u"Service");
    EXPECT_EQ(NewEventLines(), (Lines{"11   400100 Entwickler"}));
    EXPECT_EQ(TakeLines(), (Lines{"WUNAME:{7}Service"}));
    EXPECT_EQ(m_mainWindow.m_subtitle, u"Entwickler");
    // Asked again: nothing more happens.
    Forget();
    // Reports success again, but with no second event and no line.
    EXPECT_EQ(System().LogOnService(), 1);
    EXPECT_EQ(NewEventLines(), Lines{});
    EXPECT_EQ(TakeLines(), Lines{});
}

TEST_F(LogOnTest, LogOffAsksThenBringsBackTheDefaultUser)
{
    StartWithAccounts();
    // The default user: nothing to log off.
    EXPECT_EQ(System().LogOff(), 0);
    EXPECT_TRUE(m_ui.m_boxes.empty());

    // Needed for the last check: with user management off, no log-in page would be asked for after
    // the log-off.
    System().Users().SetEnabled(true);
    System().SelectProfile(3);  // the default user's last profile
    // The third text is shown in place of the name: the question box and the log-off event below
    // hold "Night shift", while the account's name is still Anna.
    ASSERT_EQ(System().LogOn(u"Anna", u"pw", u"Night shift"), 1);
    // Moves Anna away from profile 3, so that the return to it is a real change and has to be
    // announced.
    System().SelectProfile(5);
    Forget();

    // Cancel changes nothing.
    m_ui.m_boxAnswer = 2;
    EXPECT_EQ(System().LogOff(), 0);
    EXPECT_EQ(m_ui.m_boxes, (std::vector<Box>{{u"@MsgBox.LogOffUser.Title", u"@MsgBox.LogOffUser.Text", kMsgBoxOkCancel,
                                               u"Night shift", kMainWindow}}));
    EXPECT_EQ(CurrentName(), u"Anna");
    EXPECT_TRUE(ProfileSends().empty());

    // 1 answers the box with OK, 2 with Cancel.
    m_ui.m_boxAnswer = 1;
    // Stays empty if no send takes place, so the comparison with 1 below fails in that case too.
    std::optional<int> holdDuringSend;
    // Runs inside the send and reads the count at that moment. Painting has to be held while the
    // main window takes over the profile, and released by the time LogOff returns.
    m_mainWindow.m_onSend = [&](UINT, LPARAM) { holdDuringSend = System().PaintHoldCount(); };
    EXPECT_EQ(System().LogOff(), 1);
    EXPECT_EQ(CurrentName(), u"");
    EXPECT_EQ(NewEventLines(), (Lines{"12        0 Night shift"}));
    EXPECT_EQ(CurrentProfile(), 3);
    EXPECT_EQ(ProfileSends(), (std::vector<CRecordingMainWindow::Sent>{{CmdId::ProfileCommitted, 3}}));
    EXPECT_EQ(holdDuringSend, 1);
    EXPECT_EQ(System().PaintHoldCount(), 0);
    EXPECT_EQ(m_mainWindow.m_subtitle, u"");
    // User management is on: the log-in page comes back.
    EXPECT_EQ(m_ui.m_calls, Lines{"ShowLogInPage"});
}

TEST_F(LogOnTest, LogInButtonChoosesAUserOrAsksToLogOff)
{
    StartWithAccounts();
    // The page number is handed on unchanged: 0x1234 is 4660.
    EXPECT_EQ(System().LogOnOrOff(0x1234), 0);  // the stand-in's page ends with Cancel
    EXPECT_EQ(m_ui.m_calls, Lines{"RunUserSelectPage 2 1797 4660"});
    EXPECT_TRUE(m_ui.m_boxes.empty());
    ASSERT_EQ(System().LogOn(u"Anna", u"pw", u""), 1);
    Forget();
    m_ui.m_boxAnswer = 2;
    // The same call now takes the other way, because a named user is logged on: the question to
    // log off appears and no selection page is run.
    EXPECT_EQ(System().LogOnOrOff(0x1234), 0);
    EXPECT_EQ(m_ui.m_calls, Lines{});
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0].textKey, u"@MsgBox.LogOffUser.Text");
}

TEST_F(LogOnTest, EnsureLogOnShowsTheLogInPageOnlyForTheDefaultUserUnderUserManagement)
{
    const struct {
        bool management;
        bool named;
        int result;
        const char* call;
    } rows[] = {
        {false, false, 1, "CloseLogInPage"},
        {false, true, 1, "CloseLogInPage"},
        {true, false, 0, "ShowLogInPage"},
        {true, true, 1, "CloseLogInPage"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.management) + "," + std::to_string(row.named));
        FreshRoot();
        StartWithAccounts();
        // The combination decides the result: only management on together with no named user gives
        // 0 and the log-in page. In the other three cases the page is closed and the result is 1.
        System().Users().SetEnabled(row.management);
        if (row.named) {
            ASSERT_EQ(System().LogOn(u"Anna", u"pw", u""), 1);
        }
        // The log-on above closes the log-in page itself, and that call would otherwise stand in
        // the list beside the one expected here.
        m_ui.m_calls.clear();
        EXPECT_EQ(System().EnsureLogOn(), row.result);
        EXPECT_EQ(m_ui.m_calls, Lines{row.call});
    }
}

// ---- The USB stick's "Configuration.txt" ----

class StickLogOnTest : public LogOnTest {
public:
    // Writes "Configuration.txt" (UTF-16, as the user page for sticks writes it) and the stick's
    // own files, then lets the stick arrive.
    void ArriveWith(const std::string& configuration)
    {
        CTextFile file;
        file.Insert(platform::Utf8ToWide(configuration));
        ASSERT_TRUE(Root().MakeFolder(u"\\Festplatte\\User"));
        ASSERT_TRUE(file.Save(u"\\Festplatte\\User\\Configuration.txt", TextEncoding::Utf16Le, true));
        const std::uint32_t arrived = 1;
        // The log-on takes place inside this call, and the tests look at the account right after
        // it. Whatever the stick should hold has to be written before.
        System().OnStickArrived(&arrived);
    }
    // Writes one key and value on each line. The name comes first, and
    // ConfigurationFilesLogOnOrAreRefused relies on that when it cuts the name out again.
    static std::string Account(const char* name, const WString& password, int type, int mode)
    {
        return std::string("Account.Name=") + name + "\r\nAccount.Password=" + platform::WideToUtf8(password) +
               "\r\nAccount.Type=" + std::to_string(type) + "\r\nAccount.Mode=" + std::to_string(mode) + "\r\n";
    }
    // Asks the running system for the stored text, because hashing the same password again gives a
    // different one.
    WString AnnasHash() { return System().Users().FindAccount(u"Anna").GetStoredPassword(); }
    bool StickBoxShown() const
    {
        return std::find(m_ui.m_calls.begin(), m_ui.m_calls.end(), "ShowUsbStickBox 13") != m_ui.m_calls.end();
    }
};

TEST_F(StickLogOnTest, ConfigurationFilesLogOnOrAreRefused)
{
    const WString legacy = EncodeLegacyPassword(u"pw");
    const struct {
        const char* what;
        // A function and not a finished text, since Anna's stored hash exists only after the row's
        // system has started.
        std::function<std::string(StickLogOnTest&)> configuration;
        // Empty when the log-on should succeed. The box for the stick is then expected in place of
        // a message.
        std::optional<Box> box;
        const char16_t* accountAfter;
        bool created;  // an account named in the file exists afterwards
    } rows[] = {
        {"an existing user with the stored hash",
         [](StickLogOnTest& t) { return Account("Anna", t.AnnasHash(), 0, 0); }, std::nullopt, u"Anna", true},
        {"an existing user with another text", [](StickLogOnTest&) { return Account("Anna", CheapHash("pw"), 0, 0); },
         LogOnBox(u"@MsgBox.LogOnUser.InvalidPassword"), u"", true},
        {"the older scrambled form", [legacy](StickLogOnTest&) { return Account("Anna", legacy, 0, 0); }, std::nullopt,
         u"Anna", true},
        {"mode 1 creates a user", [](StickLogOnTest&) { return Account("Neu", CheapHash("x"), 200, 1); }, std::nullopt,
         u"Neu", true},
        {"mode 0 with an unknown name", [](StickLogOnTest&) { return Account("Neu", CheapHash("x"), 200, 0); },
         LogOnBox(u"@MsgBox.LogOnUser.UnknownUser"), u"", false},
        {"mode 1 with an administrator's type", [](StickLogOnTest&) { return Account("Neu", CheapHash("x"), 300, 1); },
         LogOnBox(u"@MsgBox.LogOnUser.InvalidType"), u"", false},
        {"a declared service type", [](StickLogOnTest& t) { return Account("Anna", t.AnnasHash(), 400, 0); },
         LogOnBox(u"@MsgBox.LogOnUser.InvalidType"), u"", true},
        {"type 0 naming the service account", [](StickLogOnTest&) { return Account("Service", u"", 0, 0); },
         LogOnBox(u"@MsgBox.LogOnUser.InvalidType"), u"", true},
        {"a name that leaves the users folder",
         [](StickLogOnTest&) { return Account("..\\x", CheapHash("x"), 200, 1); },
         LogOnBox(u"@MsgBox.LogOnUser.UnknownUser"), u"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FreshRoot();
        StartWithAccounts();
        const std::string configuration = row.configuration(*this);
        // "Account.Name=" has 13 characters and the name ends at the first line break. For "Neu"
        // the break is at 16, and 16 - 13 gives the three characters to take.
        const WString name = platform::Utf8ToWide(configuration.substr(13, configuration.find('\r') - 13));
        ArriveWith(configuration);
        // True for refused files as well: the flag tells that a configuration was found, not that
        // it was accepted.
        EXPECT_TRUE(System().Stick().hasConfiguration);
        EXPECT_EQ(m_ui.m_boxes, row.box ? std::vector<Box>{*row.box} : std::vector<Box>{});
        EXPECT_EQ(CurrentName(), row.accountAfter);
        EXPECT_EQ(StickBoxShown(), !row.box.has_value());
        // A refusal must leave no account behind, and a refused log-on must not remove the one
        // that was there.
        EXPECT_EQ(System().Users().Exists(name), row.created);
        // Turned into a string so that the characters are compared and not two pointers.
        if (WString(row.accountAfter) == u"Neu") {
            const CUserAccount& created = System().Users().FindAccount(u"Neu");
            EXPECT_EQ(created.GetType(), USER_TYPE_USER);
            EXPECT_TRUE(Root().Exists(u"\\NandFlash\\Brindlewick\\Users\\Neu"));
            EXPECT_EQ(NewEventLines(), (Lines{"11   200309 Neu"}));
        }
    }
}

// A hash string's base64 may hold "//", which a key=value file otherwise takes as a comment.
TEST_F(StickLogOnTest, AHashHoldingTwoSlashesIsReadWhole)
{
    StartWithAccounts();
    WString hash;
    // Each call gives another hash for the same password, so the loop tries up to 2000 times for
    // one that holds "//". If none turns up, the check below stops the test.
    for (int i = 0; i < 2000 && hash.find(u"//") == WString::npos; ++i) {
        hash = CheapHash("slash");
    }
    ASSERT_NE(hash.find(u"//"), WString::npos);
    // Stored and sent as the same text. If reading stopped at the slashes, the two would no longer
    // match and the log-on would be refused.
    ASSERT_TRUE(System().Users().AddUserWithStoredPassword(u"Slash", hash, USER_TYPE_USER));
    ArriveWith(Account("Slash", hash, 0, 0));
    EXPECT_EQ(CurrentName(), u"Slash");
    EXPECT_TRUE(m_ui.m_boxes.empty());

    // The installation's Administrator hash in "Settings.txt" likewise.
    FreshRoot();
    // The hash is still good in the new system, as it depends only on the password; the typed
    // "slash" has to match it.
    WriteProgramFile(u"Settings.txt", "User.Administrator.Password=" + platform::WideToUtf8(hash) + "\r\n");
    Start();
    EXPECT_EQ(System().LogOn(u"Administrator", u"slash", u""), 1);
}

TEST_F(StickLogOnTest, ProfilesFromTheStickForThisLogOnOrStored)
{
    for (int profileMode : {0, 1}) {
        SCOPED_TRACE(profileMode);
        FreshRoot();
        StartWithAccounts();
        ASSERT_EQ(System().LogOn(u"Anna", u"pw", u""), 1);  // the pair of own profiles exists
        const std::int32_t pair = System().Profiles().FindPair(u"Anna");
        // 120 is saved as the account's own speed, to be told apart later from the 160 and 161
        // that come from the stick.
        System().Profiles().At(pair).Current().m_speed = 120;
        ASSERT_TRUE(System().Profiles().At(pair).Save());
        m_ui.m_boxAnswer = 1;
        System().Users().GetCurrentAccount().SetDisplayText(u"");
        ASSERT_EQ(System().LogOff(), 1);
        // The stick's two profiles, found by their names ("Profile.Enable" is missing).
        CFolderTable::Instance().SetStickIndex(0);
        ASSERT_TRUE(Root().MakeFolder(u"\\Festplatte\\User"));
        for (int n = 0; n < 2; ++n) {
            CProfile stick(8 + n, u"Anna");
            stick.Current().m_speed = 160 + n;
            // Names the base class to save under a given path, so that the files land on the stick
            // and not among Anna's own profiles.
            ASSERT_TRUE(stick.CSafeDataFile::Save(
                BuildFolderPath(Folder::StickUser, n == 0 ? u"UserProfile_01.prf" : u"UserProfile_02.prf")));
        }
        CFolderTable::Instance().SetStickIndex(-1);
        Forget();
        ArriveWith(Account("Anna", AnnasHash(), 0, 0) + "Profile.Mode=" + std::to_string(profileMode) +
                   "\r\nProfile.Activate=9\r\n");
        ASSERT_EQ(CurrentName(), u"Anna");
        EXPECT_EQ(CurrentProfile(), 9);
        // The second profile of the pair, number 9, has the stick's speed in memory in both modes.
        EXPECT_EQ(System().Profiles().At(pair + 1).Current().m_speed, 161);
        // With mode 1 the choice of 9 is kept for the account; with mode 0 it holds for this
        // log-on only and the stored number stays 0.
        EXPECT_EQ(System().Users().GetCurrentAccount().GetLastProfile(), profileMode == 1 ? 9 : 0);
        // A separate object loaded from disk shows what was really stored: 160 from the stick with
        // mode 1, the account's own 120 with mode 0.
        CProfile own(8, u"Anna");
        own.SetUserFolders(&System().Users());
        ASSERT_TRUE(own.Load());
        EXPECT_EQ(own.Current().m_speed, profileMode == 1 ? 160 : 120);
    }
}

TEST_F(StickLogOnTest, ABuiltInAccountIsNeverGivenProfile8Or9AndNoProfileMeansTheStartProfile)
{
    StartWithAccounts();
    // Starts from a profile other than 0, so that the 0 expected below has to come from the
    // log-on.
    System().SelectProfile(2);
    Forget();
    const WString hash = System().Users().FindAccount(u"Administrator").GetStoredPassword();
    // 8 belongs to the pair that named users have, so a built-in account gets profile 0 in its
    // place.
    ArriveWith(Account("Administrator", hash, 0, 0) + "Profile.Enable=0\r\nProfile.Activate=8\r\n");
    EXPECT_EQ(CurrentName(), u"Administrator");
    EXPECT_EQ(CurrentProfile(), 0);
    // A number that is no profile is read as the account's start profile.
    ASSERT_EQ(System().Users().LogOff(), LOGOFF_OK);
    (void)System().Users().FindAccount(u"Anna").SetLastProfile(3);
    // Overwrites the first configuration and reports the arrival again. 12 is outside the profile
    // numbers, so the 3 stored for Anna is used.
    ArriveWith(Account("Anna", AnnasHash(), 0, 0) + "Profile.Enable=0\r\nProfile.Activate=12\r\n");
    EXPECT_EQ(CurrentName(), u"Anna");
    EXPECT_EQ(CurrentProfile(), 3);
}

TEST_F(StickLogOnTest, NoLogOnWhileScanningOrWithAMenuOrAnotherDialogOpen)
{
    const struct {
        const char* what;
        std::function<void(CSystem&, CRecordingUi&)> situation;
        bool logsOn;
    } rows[] = {
        {"scanning", [](CSystem& s, CRecordingUi&) { s.SetStateShown(2); }, false},
        {"paused", [](CSystem& s, CRecordingUi&) { s.SetStateShown(3); }, false},
        {"a menu", [](CSystem& s, CRecordingUi&) { s.CountModalPage(kModalMenu, 1); }, false},
        {"a dialog", [](CSystem& s, CRecordingUi&) { s.CountModalPage(kModalDialog, 1); }, false},
        {"the log-in page",
         [](CSystem& s, CRecordingUi& ui) {
             // The log-in page counts as an open dialog like the one in the row before. That it is
             // the log-in page is the only difference, and it must not block the log-on.
             s.CountModalPage(kModalDialog, 1);
             ui.ShowLogInPage();
         },
         true},
        {"idle", [](CSystem& s, CRecordingUi&) { s.SetStateShown(1); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FreshRoot();
        StartWithAccounts();
        // Applied once the accounts exist and before the stick arrives, since the arrival is the
        // moment at which the situation is judged.
        row.situation(System(), m_ui);
        ArriveWith(Account("Anna", AnnasHash(), 0, 0));
        // An empty name is the default user, so a blocked log-on leaves the account as it was.
        EXPECT_EQ(CurrentName(), row.logsOn ? u"Anna" : u"");
    }
}

}  // namespace
