#pragma once

// The scanner's name ("KG" of the system record), typed on the text keypad. OK stores at most
// 255 characters in memory; the name reaches the scanner with the next settings push.

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgKennung final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2514;
    static constexpr UINT kNameValueId = 1002;
    static constexpr int kKeypadLayout = 1;  // "Alpha02"

    CPageCfgDlgKennung();

    const WString& Name() const { return m_name; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void EditName();

    CFieldTable m_fields;
    WString m_name;
};
