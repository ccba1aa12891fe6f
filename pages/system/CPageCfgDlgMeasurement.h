#pragma once

// The system of measurement ("ME.LEN" of the system record): millimetres or inches. Number
// fields made after OK show lengths in the chosen system.

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgMeasurement final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2542;

    CPageCfgDlgMeasurement();

    CFieldTable& Fields() { return m_fields; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CFieldTable m_fields;
};
