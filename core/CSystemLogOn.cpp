// Log-on and log-off: the log-in button, the user choice page, the scanner's service request and
// the automatic log-on from a USB stick's "Configuration.txt". Passwords are only ever checked
// against the stored hashes (typed: CUserStore::LogOn; from a stick: its stored form, compared in
// constant time), never turned back into plain text.

#include "core/CSystem.h"

#include "core/IMainWindow.h"
#include "core/ISystemUi.h"
#include "core/texts/Texts.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/CFileList.h"
#include "foundation/util/CFolderTable.h"

namespace {

constexpr std::u16string_view kLogOnTitle = u"@MsgBox.LogOnUser.Title";
constexpr std::uint32_t kStickLogInBoxFlags = 0x0D;  // normal layout, no button
constexpr std::uint32_t kUserFilterLogOn = 0x705;
constexpr int kUserSelectLogOn = 2;
constexpr int kDialogOk = 1;

}  // namespace

// Shows a log-on refusal with the common title; without a user interface the refusal stays silent.
void CSystem::RunLogOnBox(WStringView textKey)
{
    if (m_ui != nullptr) {
        (void)m_ui->RunMessageBox(kLogOnTitle, textKey, kMsgBoxOk, {}, m_mainHandle.load());
    }
}

// Shows the box for a refused log-on and always returns 0, so that callers can return its result
// directly as their own failure. Results other than the three listed give no box.
int CSystem::RefuseLogOn(int result)
{
    switch (result) {
    case LOGON_UNKNOWN_USER:
        RunLogOnBox(u"@MsgBox.LogOnUser.UnknownUser");
        break;
    case LOGON_WRONG_PASSWORD:
        RunLogOnBox(u"@MsgBox.LogOnUser.InvalidPassword");
        break;
    case LOGON_REFUSED_TYPE:
        RunLogOnBox(u"@MsgBox.LogOnUser.InvalidType");
        break;
    default:
        break;
    }
    return 0;
}

// Log-on with a typed password. When the user is already logged on it returns success without
// CompleteLogOn, so the active profile and the event log stay as they are. The -1 passed on means
// "no profile asked for" and leads to the account's start profile.
int CSystem::LogOn(WStringView name, WStringView password, WStringView displayText)
{
    const int result = m_users.LogOn(name, password);
    if (result == LOGON_ALREADY) {
        return 1;
    }
    if (result != LOGON_OK) {
        return RefuseLogOn(result);
    }
    CompleteLogOn(displayText, -1, StickProfileSource::Own, true);
    return 1;
}

// Takes the same path as LogOn, but the user store needs no name or password here and the display
// text is fixed.
int CSystem::LogOnService()
{
    const int result = m_users.LogOnService();
    if (result == LOGON_ALREADY) {
        return 1;
    }
    if (result != LOGON_OK) {
        return RefuseLogOn(result);
    }
    CompleteLogOn(kServiceDisplayText, -1, StickProfileSource::Own, true);
    return 1;
}

// Differs from LogOn in that an account already logged on still goes through CompleteLogOn:
// plugging in the stick can bring other profiles even when the user stays the same.
int CSystem::LogOnFromStick(WStringView name, WStringView storedPassword, WStringView displayText, std::int32_t profile,
                            StickProfileSource source)
{
    const int result = m_users.LogOnWithStoredPassword(name, storedPassword);
    if (result != LOGON_OK && result != LOGON_ALREADY) {
        return RefuseLogOn(result);
    }
    if (m_ui != nullptr) {
        m_ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.LogIn"), kStickLogInBoxFlags);
    }
    // The profile number is stored in the account only when the stick's profiles are stored as
    // well. Otherwise the account would remember a choice made for this log-on alone.
    CompleteLogOn(displayText, profile, source, source == StickProfileSource::StickStored);
    return 1;
}

// Common end of every successful log-on; the user store must already have switched to the new
// account. It picks the profile number, writes the log entry, adds the user's profiles, selects
// one and brings the main window up to date.
void CSystem::CompleteLogOn(WStringView displayText, std::int32_t profile, StickProfileSource source, bool storeProfile)
{
    if (m_ui != nullptr) {
        m_ui->CloseLogInPage();
    }
    CUserAccount& account = m_users.GetCurrentAccount();
    const WString name = account.GetName();
    // A number from 0 to kProfileCount - 1 is taken as it is; anything else, such as -1, gives the
    // account's start profile.
    std::int32_t number = profile >= 0 && profile < CProfile::kProfileCount ? profile : account.GetStartProfile();
    account.SetDisplayText(displayText);
    m_eventLog.AddTextValue(LogEvent::LogOn, account.GetDisplayName(), account.GetType(), account.GetKind());
    // Built-in accounts have no profiles 8 and 9.
    if (account.GetKind() < USER_KIND_DEFAULT && number > 7) {
        // For example, a requested profile 8 becomes 0 for such an account, while 7 is kept.
        number = 0;
    }
    if (storeProfile) {
        (void)account.SetLastProfile(number);
    }

    bool added = false;
    // The profiles are added before Select, because number 8 or 9 can refer to one of them. The
    // last argument separates profiles that are stored from those used for this log-on only.
    switch (source) {
    case StickProfileSource::StickForLogOn:
        added = m_profiles.AddUserProfilesFrom(name, Folder::StickUser, false);
        break;
    case StickProfileSource::StickStored:
        added = m_profiles.AddUserProfilesFrom(name, Folder::StickUser, true);
        break;
    case StickProfileSource::Own:
        added = m_profiles.AddUserProfiles(name);
        break;
    }
    const bool selected = m_profiles.Select(number, name);
    // Only when neither adding nor selecting changed anything is it enough to send the changed
    // settings; otherwise the main window gets ProfileCommitted with the number now current.
    if (!added && !selected) {
        // The same profiles stay: only the user name and the scanning lock follow the account.
        SendSettings(PushScope::ChangedOnly, ButtonRefresh::Always);
    } else if (m_mainWindow != nullptr) {
        (void)m_mainWindow->SendCommand(CmdId::ProfileCommitted, m_profiles.GetCurrentNumber());
    }
    if (m_mainWindow != nullptr) {
        m_mainWindow->SetPagesSubtitle(account.GetDisplayName());
    }
}

// Asks for confirmation, logs the user off and goes back to the profile of the account that is
// current afterwards. Returns 0 when nobody with a display name is logged on, without a user
// interface, when the operator cancels or when the store refuses.
int CSystem::LogOff()
{
    // Fetched before the log-off, since the current account is a different one afterwards and the
    // log entry still needs this name.
    const WString leaving = m_users.GetCurrentAccount().GetDisplayName();
    if (leaving.empty() || m_ui == nullptr) {
        return 0;
    }
    // The order of the two tests matters: the user store is asked to log off only after the
    // operator has confirmed.
    if (m_ui->RunMessageBox(u"@MsgBox.LogOffUser.Title", u"@MsgBox.LogOffUser.Text", kMsgBoxOkCancel, leaving,
                            m_mainHandle.load()) != kDialogOk ||
        m_users.LogOff() != LOGOFF_OK) {
        return 0;
    }
    // From here on GetCurrentAccount returns the account that remains after the log-off. Its last
    // profile is selected without a user name, and EnsureLogOn brings up the log-in page if a
    // log-on is required.
    m_eventLog.AddTextValue(LogEvent::LogOff, leaving, 0, 0);
    (void)m_profiles.Select(m_users.GetCurrentAccount().GetLastProfile(), {});
    (void)EnsureLogOn();
    if (m_mainWindow != nullptr) {
        m_mainWindow->SetPagesSubtitle({});
        // The hold covers the profile change and has to be lowered again afterwards, so nothing
        // between the two calls may return early.
        RaisePaintHold();
        (void)m_mainWindow->SendCommand(CmdId::ProfileCommitted, m_profiles.GetCurrentNumber());
        LowerPaintHold();
    }
    return 1;
}

// An empty account name means that nobody is logged on; the same button then offers the user
// choice instead of the log-off.
int CSystem::LogOnOrOff(HWND parent)
{
    if (!m_users.GetCurrentAccount().GetName().empty()) {
        return LogOff();
    }
    return RunLogOnChoice(parent);
}

int CSystem::RunLogOnChoice(HWND parent)
{
    if (m_ui == nullptr) {
        return 0;
    }
    return m_ui->RunUserSelectPage(kUserSelectLogOn, kUserFilterLogOn, parent) == kDialogOk ? 1 : 0;
}

// Slot 0 with user management enabled means that a log-on is still missing: the log-in page is
// shown and 0 returned. In all other cases a page left open is closed and the result is 1.
int CSystem::EnsureLogOn()
{
    if (m_users.IsEnabled() && m_users.GetCurrentSlot() == 0) {
        if (m_ui != nullptr) {
            m_ui->ShowLogInPage();
        }
        return 0;
    }
    if (m_ui != nullptr) {
        m_ui->CloseLogInPage();
    }
    return 1;
}

// Logs on the user named in the stick's configuration file and, if asked to, creates the account
// first. Nothing happens while scanning or paused, with a menu open, or when the file is missing
// or cannot be loaded.
void CSystem::AutoLogOnFromStick()
{
    // The log-in page itself counts as one open dialog. It must not block the stick, which is just
    // another way to answer it, so exactly one dialog is tolerated when it is that page.
    const bool onlyLogInPage = m_openDialogs == 1 && m_ui != nullptr && m_ui->IsLogInPageShown();
    if (m_stateShown >= 2 || m_openMenus != 0 || (m_openDialogs != 0 && !onlyLogInPage)) {
        return;
    }
    CConfigFile file;
    if (!m_stick.hasConfiguration || !file.Load(Folder::StickUser, u"Configuration.txt")) {
        return;
    }
    const WString name = file.GetTextDefault(u"Account.Name", u"");
    // A hash string may hold "//": its text is read as written.
    WString storedPassword;
    (void)CConfigFile::ReadValueAsWritten(BuildFolderPath(Folder::StickUser, u"Configuration.txt"), u"Account.Password",
                                          storedPassword);
    const std::int32_t type = file.GetIntDefault(u"Account.Type", 0);
    const std::int32_t mode = file.GetIntDefault(u"Account.Mode", 0);
    // The account type comes from a file on the stick, so service types are refused before an
    // account is looked up or created. A missing entry reads as 0.
    if (type >= USER_TYPE_SERVICE) {
        RunLogOnBox(u"@MsgBox.LogOnUser.InvalidType");
        return;
    }
    std::int32_t enable = file.GetIntDefault(u"Profile.Enable", -1);
    const std::int32_t profileMode = file.GetIntDefault(u"Profile.Mode", 0);
    const std::int32_t activate = file.GetIntDefault(u"Profile.Activate", -1);
    // Without a Profile.Enable entry the files decide: one matching profile file on the stick is
    // enough to set it to 1, none gives 0.
    if (enable < 0) {
        CFileList profiles;
        enable = profiles.AddPatterns(BuildFolderPath(Folder::StickUser), u"*.prf.1,*.prf.2", 0) > 0 ? 1 : 0;
    }
    // Enable 1 with mode 0 uses the stick's profiles for this log-on, with mode 1 it stores them.
    // Enable 0 or any other mode, such as 2, leaves the account's own profiles in use.
    StickProfileSource source = StickProfileSource::Own;
    if (enable != 0 && (profileMode == 0 || profileMode == 1)) {
        source = profileMode == 1 ? StickProfileSource::StickStored : StickProfileSource::StickForLogOn;
    }
    // Only mode 1 may create an account, and only when the name is new, so an existing account
    // keeps its password and type. The result of adding is not looked at; the log-on below
    // decides.
    if (mode == 1 && !m_users.Exists(name)) {
        // A stick creates no account above a plain user.
        if (type > USER_TYPE_USER) {
            RunLogOnBox(u"@MsgBox.LogOnUser.InvalidType");
            return;
        }
        (void)m_users.AddUserWithStoredPassword(name, storedPassword, type);
    }
    (void)LogOnFromStick(name, storedPassword, {}, activate, source);
}
