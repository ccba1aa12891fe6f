#pragma once

// The automatic paper calibration (model A): the operator runs calibration passes with the scan
// button; each pass the scanner measures is a sample, the page shows the quality of the samples
// as a progress bar, and OK hands the means back to the calibration page. Run modally.

#include "pages/calibration/CPaperCalSamples.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgCalPaperAuto final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2527;
    static constexpr UINT kInfoId = 1003;
    static constexpr UINT kScanId = 1004;

    CPageCfgDlgCalPaperAuto();

    const CPaperCalSamples& Samples() const { return m_samples; }
    int Quality() const { return m_quality; }
    CGdiButton& ScanButton() { return m_scan; }
    CGdiValueField& Analysis() { return m_analysis; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnDestroy() override;

private:
    void TakeResult();
    void TakeScanAnswer();
    void ShowQuality();

    CPaperCalSamples m_samples;
    int m_quality = 10;
    CGdiValueField m_analysis;
    CGdiButton m_info;
    CGdiButton m_scan;
};
