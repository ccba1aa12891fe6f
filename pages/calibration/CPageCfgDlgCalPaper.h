#pragma once

// The seven paper-calibration corrections the scanner keeps (image offsets front and back, speed
// correction, imprinter and endorser offsets): read from the scanner when the page opens, edited,
// and written back with OK. Nothing is stored on the panel. OK stays disabled until the scanner's
// values arrived, so the page never writes zeros over a calibration it did not read; after OK the
// page waits for the scanner to confirm the write and shows an error box when it does not.
// Scanners of model A also offer the automatic calibration (button 2012).

#include "pages/common/CFieldTable.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <memory>

class CPageCfgDlgCalPaper final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2526;
    static constexpr UINT kAutomaticId = 2012;
    // How long the page waits for the scanner to confirm "WPOFFSET:".
    static constexpr UINT kWriteAnswerWait = 10000;
    static constexpr UINT_PTR kWriteTimer = 1;

    CPageCfgDlgCalPaper();
    ~CPageCfgDlgCalPaper() override;

    CFieldTable& Fields() { return m_fields; }
    bool HasAutomatic() const { return m_automatic != nullptr; }
    bool IsWaitingForWrite() const { return m_waiting; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void TakeOffsets();
    void TakeWriteAnswer();
    void WriteFailed();
    void RunAutomatic();

    CFieldTable m_fields;
    std::unique_ptr<CGdiButton> m_automatic;
    bool m_offsetsRead = false;
    bool m_waiting = false;
};
