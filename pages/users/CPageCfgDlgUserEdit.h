#pragma once

// One account's type, password and log-on profile. The password field never shows a password:
// eight masked characters when the account has one. A new password is typed twice and kept only
// in the page until OK, Cancel or the page's end; OK hashes it only when it differs from the
// stored one (an untouched or retyped password keeps its hash, so log-on sticks written earlier
// stay valid). Changing a built-in account's password asks first.
//
// User-interface thread only.

#include "pages/common/CFieldTable.h"
#include "pages/users/SecretText.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <optional>

class CUserAccount;

class CPageCfgDlgUserEdit final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2546;
    static constexpr UINT kPasswordId = 1002;
    static constexpr UINT kTypeId = 1004;
    static constexpr UINT kStartId = 1006;
    // What the password field shows for an account that has one.
    static constexpr WStringView kPasswordPlaceholder = u"********";

    // The account of that name (the default user when none has it).
    explicit CPageCfgDlgUserEdit(WStringView accountName);
    ~CPageCfgDlgUserEdit() override;

    CFieldTable& Fields() { return m_fields; }
    // Whether a new password was typed (twice) and waits for OK.
    bool HasNewPassword() const { return m_passwordTyped; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    int OnCancel() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CUserAccount* Account() const;
    void EnterNewPassword();
    void ForgetNewPassword();
    // Whether the typed password differs from the stored one (one hash check, remembered).
    bool PasswordChanged(const CUserAccount& account);

    WString m_name;
    bool m_builtIn = false;
    CFieldTable m_fields;
    CSecretText m_newPassword;
    bool m_passwordTyped = false;
    std::optional<bool> m_passwordDiffers;
};
