#pragma once

// A white-fader run from the scanner's progress reports to its result. It is a child of the start
// page: OK (shown with the result) closes both; a state of 11 or more closes only this page. The
// page has no Cancel: when no report came for a minute, OK is shown so that the operator is never
// stuck; nothing is sent to the scanner.

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgWhiteFaderProcess final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2531;
    static constexpr UINT kInfoId = 1001;
    // How long the page waits for a progress report before it offers OK.
    static constexpr UINT kReportWait = 60000;
    static constexpr UINT_PTR kWatchdogTimer = 1;

    explicit CPageCfgDlgWhiteFaderProcess(int mode);

    const WString& InfoText() const { return m_info.GetText(); }
    int Mode() const { return m_mode; }

    // The texts of a section, speed or side number; empty for a number without one.
    static WString SectionText(std::int32_t section);
    WString SpeedText(std::int32_t speed) const;
    static WString SideText(std::int32_t side);

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void TakeProgress();
    void RestartWatchdog();

    int m_mode;
    CGdiButton m_info;
};
