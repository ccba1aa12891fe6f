#pragma once

// The name of a new account and the account it is modelled on (the default entry, or a
// created account of the types 100 to 300). OK is possible once a name is typed; the user-name
// keypad accepts only names the user store would take.
//
// User-interface thread only.

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgUserNew final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2547;
    static constexpr UINT kNameId = 1002;
    static constexpr UINT kBaseId = 1004;
    // The model's value for the default entry.
    static constexpr std::int32_t kDefaultEntry = -1;

    CPageCfgDlgUserNew();

    // After OK: the new name and the model account's name (empty for the default entry).
    const WString& NewName() const { return m_name; }
    const WString& ModelName() const { return m_modelName; }
    CFieldTable& Fields() { return m_fields; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void EnterName();
    void ChooseModel();

    CFieldTable m_fields;
    WString m_typed;
    WString m_name;
    WString m_modelName;
};
