#pragma once

// Writes one account's log-on file to the USB stick in use: how other panels are to use it
// (only to log on, or to create the account too), the type it gets there, and whether its own
// profiles go along and which profile is activated. The file carries the account's stored
// password hash, never a password. OK ("Save") is possible only while a stick is present; a file
// that cannot be written is reported and the page stays open.
//
// User-interface thread only.

#include "foundation/runtime/CWndTimerList.h"
#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgUserUSBStick final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2548;
    static constexpr UINT kStickTimer = 112;
    static constexpr UINT kStickTimerPeriod = 1000;
    static constexpr UINT kTypeId = 1004;
    static constexpr UINT kUsageId = 1006;
    static constexpr UINT kEnableId = 1008;
    static constexpr UINT kSyncId = 1010;
    static constexpr UINT kStartId = 1012;
    // ".Profile.Start": 0 the last profile, n the profile n - 1; 9 the account's first own one.
    static constexpr std::int32_t kStartLast = 0;
    static constexpr std::int32_t kStartOwnProfile = 9;

    explicit CPageCfgDlgUserUSBStick(WStringView accountName);
    ~CPageCfgDlgUserUSBStick() override;

    CFieldTable& Fields() { return m_fields; }

protected:
    void OnInitPage() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    int OnOk() override;
    void OnRefresh() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void UpdateOk();
    // Writes both files; false (after a box) when one could not be written.
    bool WriteStick();
    void ReportWriteFailure();

    WString m_name;
    CFieldTable m_fields;
    CWndTimerList m_timers;
};
