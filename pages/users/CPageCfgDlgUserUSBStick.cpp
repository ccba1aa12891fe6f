/*
 * Collects the settings for one account in a six-row field table and writes them to the USB stick
 * in use. The constructor fills the choices, OnInitPage creates the controls and starts a timer,
 * and the timer keeps the OK button in step with the stick's presence. Clicks change field values,
 * and OnRefresh then enables the rows that depend on them. OnOk hands over to WriteStick, which
 * clears old files, writes the log-on file, copies the profiles and writes the configuration last,
 * because the configuration records whether the copy succeeded.
 */
#include "pages/users/CPageCfgDlgUserUSBStick.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/ISystemUi.h"
#include "core/users/CUserStore.h"
#include "foundation/files/CConfigFile.h"
#include "foundation/util/CFileList.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "pages/users/UserFields.h"

namespace {

// These numbers are indexes into kRows, so a row that is moved or inserted there must be
// renumbered here as well.
constexpr int kNameRow = 0;
constexpr int kTypeRow = 1;
constexpr int kUsageRow = 2;
constexpr int kEnableRow = 3;
constexpr int kSyncRow = 4;
constexpr int kStartRow = 5;
// The first sub-page holds rows 0 to 2 and the second rows 3 to 5. These counts must agree with
// the subPage values in kRows.
constexpr int kSubPages[] = {3, 3};
constexpr WStringView kSubPageTitles[] = {u"@CfgDlg.User.USBStick.Account.Title",
                                          u"@CfgDlg.User.USBStick.Profile.Title"};

// The key is what WriteStick stores as "Account.Mode", and OnRefresh compares it with 1 to decide
// whether a type can be chosen.
constexpr FieldEntry kUsage[] = {{0, u"@CfgDlg.User.USBStick.Account.Usage.OnlyUse"},
                                 {1, u"@CfgDlg.User.USBStick.Account.Usage.Create"}};

// Usage and Sync carry a Toggle click and are handled by the table itself. Type, Enable and Start
// have none, because OnCommand opens a list for them or changes a second field along with them.
constexpr FieldRow kRows[] = {
    {.subKey = ".Account.Name",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.User.USBStick.Account.Name",
     .kind = ValueKind::FreeText,
     .subPage = 0},
    {.subKey = ".Account.Type", .labelId = 1003, .labelKey = u"@CfgDlg.User.USBStick.Account.Type", .subPage = 0},
    {.subKey = ".Account.Usage",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.User.USBStick.Account.Usage",
     .entries = kUsage,
     .click = FieldClick::Toggle,
     .subPage = 0,
     .refresh = true},
    {.subKey = ".Profile.Enable",
     .labelId = 1007,
     .labelKey = u"@CfgDlg.User.USBStick.Profile.Enable",
     .entries = kNoYes,
     .subPage = 1},
    {.subKey = ".Profile.Sync",
     .labelId = 1009,
     .labelKey = u"@CfgDlg.User.USBStick.Profile.Sync",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1},
    {.subKey = ".Profile.Start", .labelId = 1011, .labelKey = u"@CfgDlg.User.USBStick.Profile.Start", .subPage = 1},
};

}  // namespace

CPageCfgDlgUserUSBStick::CPageCfgDlgUserUSBStick(WStringView accountName)
    : CPageCfgDlgBase(3, kDialogId, kDialogId, u""), m_name(accountName), m_fields("Layout.CfgDlg.User.USBStick", kRows)
{
    m_fields.AddSubPages(*this, kSubPages, kSubPageTitles);
    SetSubPageMode(ButtonMode::Visible);
    SetSubPageTitle(true);
    SetOkId(Cid::MenuSave);
    CSystem* system = CSystem::Instance();
    // Without a system there are no accounts or profiles to read, so the type and start fields
    // stay without entries.
    if (system == nullptr) {
        return;
    }
    const CUserAccount& account = system->Users().FindAccount(m_name);
    AddUserTypeEntries(m_fields.Field(kTypeRow), system->Users());
    m_fields.Field(kTypeRow).SetValue(account.GetType());
    // The account's own profiles are offered only if it is not built-in. The start key is 0, so
    // profile n gets the key n + 1.
    AddProfileEntries(m_fields.Field(kStartRow), m_name, account.IsBuiltIn(), kStartLast);
    m_fields.Field(kStartRow).SetValue(kStartLast);
}

CPageCfgDlgUserUSBStick::~CPageCfgDlgUserUSBStick() = default;

void CPageCfgDlgUserUSBStick::OnInitPage()
{
    (void)m_fields.Create(*this);
    m_fields.Field(kNameRow).SetText(m_name);
    // The timer list needs the window handle before Start, and the handle exists only once the
    // page is being initialised.
    m_timers.SetWindow(GetSafeHwnd());
    (void)m_timers.Start(kStickTimer, kStickTimerPeriod, WndTimerPeriodic);
    // Setting the button here gives it the right state at once instead of after the first timer
    // period of one second.
    UpdateOk();
    Refresh(true);
}

void CPageCfgDlgUserUSBStick::OnDestroy()
{
    // The timer is stopped while its window is still known, and the window is detached before the
    // base class finishes the teardown.
    m_timers.Stop(kStickTimer);
    m_timers.SetWindow(0);
    CPageCfgDlgBase::OnDestroy();
}

void CPageCfgDlgUserUSBStick::OnTimer(UINT_PTR id)
{
    if (id == kStickTimer) {
        UpdateOk();
    }
}

void CPageCfgDlgUserUSBStick::UpdateOk()
{
    const CSystem* system = CSystem::Instance();
    // A negative index means that no stick is in use.
    OkButton().Enable(system != nullptr && system->Stick().index >= 0);
}

void CPageCfgDlgUserUSBStick::OnRefresh()
{
    // Synchronising makes sense only when profiles go along, and a type only when the stick may
    // create the account. A disabled row keeps its value.
    m_fields.Field(kSyncRow).Enable(m_fields.Field(kEnableRow).GetValue() == 1);
    m_fields.Field(kTypeRow).Enable(m_fields.Field(kUsageRow).GetValue() == 1);
}

bool CPageCfgDlgUserUSBStick::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case kTypeId: {
            CGdiValueField& field = m_fields.Field(kTypeRow);
            // ChooseEntry returns the present value when nothing was chosen, so the result can be
            // set without a test for Cancel.
            field.SetValue(ChooseEntry(*this, field, u"@CfgDlg.User.USBStick.Account.Type.Title"));
            Refresh(false);
            return true;
        }
        case kEnableId: {
            CGdiValueField& field = m_fields.Field(kEnableRow);
            // Switching the profiles also resets the start choice: on sets it to 9, the first own
            // profile, and off sets it to 0, the last profile. An earlier choice in that field is
            // lost.
            field.SetValue(CFieldTable::Step(FieldClick::Toggle, 0, field.GetValue()));
            // With the profiles on, the account's first own profile is the one to activate.
            m_fields.Field(kStartRow).SetValue(field.GetValue() == 1 ? kStartOwnProfile : kStartLast);
            Refresh(false);
            return true;
        }
        case kStartId: {
            CGdiValueField& field = m_fields.Field(kStartRow);
            field.SetValue(ChooseProfile(*this, field, u"@CfgDlg.User.USBStick.Profile.Start.Title", kStartLast));
            Refresh(false);
            return true;
        }
        default:
            if (m_fields.OnClick(*this, id)) {
                return true;
            }
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

int CPageCfgDlgUserUSBStick::OnOk() { return WriteStick() ? 1 : 0; }

void CPageCfgDlgUserUSBStick::ReportWriteFailure()
{
    if (CSystem* system = CSystem::Instance(); system != nullptr && system->Ui() != nullptr) {
        (void)system->Ui()->RunMessageBox(u"@MsgBox.Error.Title", u"@MsgBox.USBStick.WriteFailed",
                                          kMsgBoxError | kMsgBoxKeepLineFeeds, m_name, GetSafeHwnd());
    }
}

bool CPageCfgDlgUserUSBStick::WriteStick()
{
    CSystem* system = CSystem::Instance();
    const WString root = BuildFolderPath(Folder::StickInUse);
    // The stick can be pulled out between two timer ticks while OK is still enabled, so its
    // presence is tested again before anything is deleted or written.
    if (system == nullptr || root.empty() || system->Stick().index < 0) {
        ReportWriteFailure();
        return false;
    }
    const CUserAccount& account = system->Users().FindAccount(m_name);
    const WString userFolder = BuildFolderPath(Folder::StickUser);

    // Another account's log-on file and profiles leave the stick first (failures stay silent).
    CFileList stale;
    // Removing every .usr file in the root leaves the file written below as the only log-on file
    // on the stick.
    if (stale.AddPatterns(root, u"*.usr", 0) > 0) {
        (void)stale.DeleteAll();
    }
    (void)CreateFolderTree(userFolder);
    // The folder is created first and then emptied, so that profiles of an earlier account do not
    // mix with those copied below.
    if (stale.AddPatterns(userFolder, u"*.*", 0) > 0) {
        (void)stale.DeleteAll();
    }

    CConfigFile logOn;
    logOn.SetText(u"Creation.User", system->Users().GetCurrentAccount().GetName());
    logOn.SetText(u"Creation.Station", system->SystemData().Committed().GetScannerName());
    // Folder and file name are joined without a separator, so the folder path has to end in one.
    // On failure the page stays open, and the next OK starts again with the deletions.
    if (!logOn.Save(root + m_name + u".usr")) {
        ReportWriteFailure();
        return false;
    }

    std::int32_t enable = m_fields.Field(kEnableRow).GetValue() == 1 ? 1 : 0;
    std::int32_t sync = m_fields.Field(kSyncRow).GetValue() == 1 ? 1 : 0;
    if (enable == 1) {
        CFileList profiles;
        // Copying is all or nothing for the flag: with 3 profiles listed and 2 copied, enable
        // drops to 0. An account without profile files also ends up as not enabled.
        const std::size_t listed = profiles.AddPatterns(account.GetFolder(), u"*.prf.1,*.prf.2", 0);
        // Profiles that did not all reach the stick are written as not enabled.
        if (listed == 0 || profiles.CopyAll(userFolder) != listed) {
            enable = 0;
        }
    }
    // Synchronising depends on the profiles, so it is switched off whether the user left them out
    // or the copy failed.
    if (enable == 0) {
        sync = 0;
    }

    CConfigFile configuration;
    configuration.SetText(u"Account.Name", account.GetName());
    configuration.SetText(u"Account.Password", account.GetStoredPassword());
    configuration.SetInt(u"Account.Type", m_fields.Field(kTypeRow).GetValue());
    configuration.SetInt(u"Account.Mode", m_fields.Field(kUsageRow).GetValue());
    configuration.SetInt(u"Profile.Enable", enable);
    configuration.SetInt(u"Profile.Mode", sync);
    // The field's key is one above the profile number: key 0 (last profile) is written as -1, key
    // 3 as 2, and key 9 (first own profile) as 8.
    configuration.SetInt(u"Profile.Activate", m_fields.Field(kStartRow).GetValue() - 1);
    if (!configuration.Save(userFolder + u"Configuration.txt")) {
        ReportWriteFailure();
        return false;
    }
    return true;
}
