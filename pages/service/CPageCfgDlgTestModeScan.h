#pragma once

// Selects the scan test mode that the scanner applies to the next scans. The modes' names come
// from the scanner ("TMSTEXT" listing) and the mode in force is asked for when the page opens
// ("RTMS"); the page waits hidden behind the busy page until the names are in. OK writes the
// chosen mode, Cancel the one the scanner reported (0 when it did not answer).

#include "foundation/link/AnswerRecords.h"
#include "pages/common/CFieldTable.h"
#include "pages/service/CListingReceiver.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>

class CPageCfgDlgTestModeScan final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2540;
    static constexpr UINT_PTR kListingTimer = 1;

    CPageCfgDlgTestModeScan();
    ~CPageCfgDlgTestModeScan() override;

    CGdiValueField& ModeField() { return m_fields.Field(0); }
    std::int32_t ReportedMode() const { return m_reported; }
    bool IsListingComplete() const { return m_listing.IsComplete(); }

protected:
    void OnInitPage() override;
    int OnOk() override;
    int OnCancel() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaintPage(platform::CDC& dc) override;
    void OnDestroy() override;

private:
    void SendMode(std::int32_t mode);

    CFieldTable m_fields;
    std::int32_t m_reported = 0;
    CListingReceiver<CTestText> m_listing;
};
