#pragma once

// The user administration: the chosen account with the buttons to edit, create, delete and
// write it to a USB stick (what each may do follows the rights of the account that was logged
// on when the page opened), user management on or off and the default user. Edits, new and
// deleted accounts and the default user are saved at once; user management is saved with the
// store on OK, and Cancel gives it back its value at opening.
//
// User-interface thread only.

#include "pages/common/CFieldTable.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CUserAccount;

class CPageCfgDlgUserAdministration final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2545;
    static constexpr UINT kActualId = 1002;
    static constexpr UINT kEnableId = 1004;
    static constexpr UINT kDefaultId = 1006;
    static constexpr UINT kEditId = 2008;
    static constexpr UINT kNewId = 2021;
    static constexpr UINT kDeleteId = 2019;
    static constexpr UINT kStickId = 2022;
    // The accounts of the user list: built-in and created ones of the types 100 to 300.
    static constexpr std::uint32_t kUserFilter = 0x705;

    CPageCfgDlgUserAdministration();
    ~CPageCfgDlgUserAdministration() override;

    CFieldTable& Fields() { return m_fields; }
    // The name the ".Actual" field shows (empty: none chosen).
    const WString& ActualName() const { return m_actual; }
    CGdiButton& EditButton() { return m_edit; }
    CGdiButton& NewButton() { return m_new; }
    CGdiButton& DeleteButton() { return m_delete; }
    CGdiButton& StickButton() { return m_stick; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    int OnCancel() override;
    void OnRefresh() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CUserAccount* Current() const;
    CUserAccount* Actual() const;
    // Whether the account logged on at opening may use the control `id` on the chosen account.
    bool Allowed(UINT id) const;
    void ShowActual(WStringView name);
    void ShowDefaultUser();
    void ChooseUser();
    void ToggleEnable();
    void ChooseDefaultUser();
    void EditUser();
    void NewUser();
    void DeleteUser();
    void WriteStick();

    CFieldTable m_fields;
    WString m_current;
    WString m_actual;
    bool m_enabledAtOpening = false;
    CGdiButton m_edit;
    CGdiButton m_new;
    CGdiButton m_delete;
    CGdiButton m_stick;
};
