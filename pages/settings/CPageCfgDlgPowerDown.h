#pragma once

// The power-down page: whether the panel powers down by itself and after how long (1 to 240
// minutes, shown in hours and minutes). OK writes both halves of "PDN" into the system record
// and arms the power-down timer anew.

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgPowerDown final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2515;
    static constexpr UINT kTimeValueId = 1004;
    static constexpr std::int32_t kMinMinutes = 1;
    static constexpr std::int32_t kMaxMinutes = 240;
    static constexpr std::int32_t kDefaultMinutes = 15;

    CPageCfgDlgPowerDown();

    CFieldTable& Fields() { return m_fields; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ChooseTime();

    CFieldTable m_fields;
};
