#pragma once

// The parameters of a white-fader run and its start: OK asks the scanner ("WCALRM") whether a run
// may begin; its answer names the mode, whose instruction the operator confirms in an information
// box (a negative mode needs none); then the six light, gain and white values are stored in the
// system record, the process page opens over this one and "WCALST:" starts the run. An
// unanswered request does nothing, and an answer while the box or the process page is open is
// ignored, so one request never starts two runs.

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgWhiteFaderStart final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2529;

    CPageCfgDlgWhiteFaderStart();

    CFieldTable& Fields() { return m_fields; }
    // The mode of the last answer; -1 until one came.
    int AnnouncedMode() const { return m_mode; }
    HWND ProcessPage() const { return m_process; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnDestroy() override;

private:
    void TakeAnswer();
    bool ConfirmMode(int mode);
    void StartRun();

    CFieldTable m_fields;
    int m_mode = -1;
    bool m_boxOpen = false;
    HWND m_process = 0;
};
