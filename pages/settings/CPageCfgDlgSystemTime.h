#pragma once

// The date and time page: day, month, year, hour, minute and second of the panel's local time,
// each from its own keypad. OK sets the local time from the six fields; a combination that is no
// date (the 31st of February) is refused by the clock, and the page then stays open with an
// error box, the clock unchanged.

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgSystemTime final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2543;

    CPageCfgDlgSystemTime();

    CFieldTable& Fields() { return m_fields; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CFieldTable m_fields;
};
