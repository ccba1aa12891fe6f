/*
 * Holds one account's settings in fields and writes them to the account only in OnOk. The
 * constructor fills the type and profile from the account, a click changes one field or, for the
 * password, runs EnterNewPassword, and OnOk applies the password first and the type and profile
 * after it. The typed password, its flag and the remembered comparison form one state, which
 * EnterNewPassword sets and ForgetNewPassword clears as a whole.
 */
#include "pages/users/CPageCfgDlgUserEdit.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "core/users/CUserStore.h"
#include "pages/users/CPageKeypadPasswordRepeat.h"
#include "pages/users/UserFields.h"
#include "platform/ui/WindowApi.h"
#include "ui/controls/CPageKeypadPassword.h"

namespace {

constexpr int kPasswordRow = 0;
constexpr int kTypeRow = 1;
constexpr int kStartRow = 2;
// Goes both to AddProfileEntries and to ChooseProfile, so that the field and the choice work with
// the same value.
constexpr std::int32_t kLastProfile = -1;

constexpr FieldRow kRows[] = {
    {.subKey = ".Password", .labelId = 1001, .labelKey = u"@CfgDlg.User.Edit.Password", .kind = ValueKind::FreeText},
    {.subKey = ".Type", .labelId = 1003, .labelKey = u"@CfgDlg.User.Edit.Type"},
    {.subKey = ".Start", .labelId = 1005, .labelKey = u"@CfgDlg.User.Edit.Start"},
};

}  // namespace

CPageCfgDlgUserEdit::CPageCfgDlgUserEdit(WStringView accountName)
    : CPageCfgDlgBase(3, kDialogId, kDialogId, u""), m_name(accountName), m_fields("Layout.CfgDlg.User.Edit", kRows)
{
    SetSubtitleText(m_name);
    CSystem* system = CSystem::Instance();
    CUserAccount* account = Account();
    if (system == nullptr || account == nullptr) {
        return;
    }
    m_builtIn = account->IsBuiltIn();
    AddUserTypeEntries(m_fields.Field(kTypeRow), system->Users());
    m_fields.Field(kTypeRow).SetValue(account->GetType());
    AddProfileEntries(m_fields.Field(kStartRow), m_name, m_builtIn, kLastProfile);
    m_fields.Field(kStartRow).SetValue(account->GetLogOnProfile());
}

// Covers a page that ends without OK or Cancel.
CPageCfgDlgUserEdit::~CPageCfgDlgUserEdit() { ForgetNewPassword(); }

// Looked up by name at each use, so no pointer into the store is kept; the result is null only
// without a system.
CUserAccount* CPageCfgDlgUserEdit::Account() const
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? &system->Users().FindAccount(m_name) : nullptr;
}

void CPageCfgDlgUserEdit::OnInitPage()
{
    (void)m_fields.Create(*this);
    const CUserAccount* account = Account();
    m_fields.Field(kPasswordRow).SetText(account != nullptr && account->HasPassword() ? kPasswordPlaceholder : u"");
    // Only a created account can change its type; OnOk applies the same test before it writes the
    // type.
    m_fields.Field(kTypeRow).Enable(account != nullptr && account->GetKind() == USER_KIND_CREATED);
}

void CPageCfgDlgUserEdit::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }

bool CPageCfgDlgUserEdit::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case kPasswordId:
            EnterNewPassword();
            return true;
        case kTypeId: {
            CGdiValueField& field = m_fields.Field(kTypeRow);
            field.SetValue(ChooseEntry(*this, field, u"@CfgDlg.User.Edit.Type.Title"));
            return true;
        }
        case kStartId: {
            CGdiValueField& field = m_fields.Field(kStartRow);
            field.SetValue(ChooseProfile(*this, field, u"@CfgDlg.User.Edit.Start.Title", kLastProfile));
            return true;
        }
        default:
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

// Nothing changes until both entries agree: a cancelled or differing second entry leaves a
// password typed earlier waiting for OK.
void CPageCfgDlgUserEdit::EnterNewPassword()
{
    CPageKeypadPassword first(HelpId(), u"@CfgDlg.User.Edit.Password.New1.Title");
    if (first.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    CSecretText typed(first.ValueText());
    CPageKeypadPasswordRepeat second(HelpId(), u"@CfgDlg.User.Edit.Password.New2.Title", typed.Text());
    if (second.RunModal(GetSafeHwnd()) != kModalOk || second.ValueText() != typed.Text()) {
        return;
    }
    m_newPassword.Assign(typed.Text());
    m_passwordTyped = true;
    // The remembered comparison belonged to the password typed before.
    m_passwordDiffers.reset();
    // The field shows that a password is set, never the password.
    m_fields.Field(kPasswordRow).SetText(typed.Empty() ? u"" : kPasswordPlaceholder);
    Refresh(false);
}

void CPageCfgDlgUserEdit::ForgetNewPassword()
{
    m_newPassword.Clear();
    m_passwordTyped = false;
    m_passwordDiffers.reset();
}

bool CPageCfgDlgUserEdit::PasswordChanged(const CUserAccount& account)
{
    if (!m_passwordTyped) {
        return false;
    }
    // The check runs once per typed password, so a second OK after a declined question uses the
    // remembered answer.
    if (!m_passwordDiffers.has_value()) {
        m_passwordDiffers = !account.VerifyPassword(m_newPassword.Text());
    }
    return *m_passwordDiffers;
}

// Returns 0 to keep the page open and 1 to let it close. The password goes first because the
// question can be declined and the hashing can fail; type and profile are still untouched then, so
// a 0 does not leave the account half changed.
int CPageCfgDlgUserEdit::OnOk()
{
    CSystem* system = CSystem::Instance();
    CUserAccount* account = Account();
    if (system == nullptr || account == nullptr) {
        ForgetNewPassword();
        return 1;
    }
    const bool changed = PasswordChanged(*account);
    if (changed && m_builtIn && system->Ui() != nullptr &&
        system->Ui()->RunMessageBox(u"@MsgBox.ChangePassword.Title", u"@MsgBox.ChangePassword.Text",
                                    kMsgBoxOkCancel | kMsgBoxKeepLineFeeds, m_name, GetSafeHwnd()) != kModalOk) {
        return 0;
    }
    // The account changes only when its new password could be hashed.
    if (changed && !account->SetPassword(m_newPassword.Text())) {
        if (system->Ui() != nullptr) {
            (void)system->Ui()->RunMessageBox(u"@MsgBox.ChangePassword.Title", u"@MsgBox.ChangePassword.Failed",
                                              kMsgBoxOk | kMsgBoxKeepLineFeeds, m_name, GetSafeHwnd());
        }
        return 0;
    }
    // Only now, since SetPassword above still reads the typed text.
    ForgetNewPassword();
    if (account->GetKind() == USER_KIND_CREATED) {
        account->SetType(m_fields.Field(kTypeRow).GetValue());
    }
    (void)account->SetStartProfile(m_fields.Field(kStartRow).GetValue());
    return 1;
}

int CPageCfgDlgUserEdit::OnCancel()
{
    ForgetNewPassword();
    return 1;
}
