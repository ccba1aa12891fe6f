#pragma once

// The scanner-identifier page: the identifier read from the scanner ("RSINFO") and checked
// ("CHECKID") before the page shows, both waits bounded by the synchronous reads; a new value
// from the keypad, then either a temporary identifier for one day (2026) or, after a question,
// the confirmation for thirty days (2027). Each apply button says afterwards whether its line
// went to the scanner and closes the page; the buttons' enabled states come from the command
// state.

#include "pages/common/CFieldTable.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgScannerID final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2553;
    static constexpr UINT kIdValueId = 1002;
    static constexpr std::uint32_t kApply1Id = 2026;
    static constexpr std::uint32_t kApply30Id = 2027;

    CPageCfgDlgScannerID();

    CFieldTable& Fields() { return m_fields; }
    CGdiButton& Apply1Button() { return m_apply1; }
    CGdiButton& Apply30Button() { return m_apply30; }

    // The boxes' title: "@MsgBox.ScannerID.Title" as a format of the identifier; a translation
    // that does not take one integer gives its text, a blank and the identifier.
    static WString BoxTitle(std::int32_t identifier);

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ChooseIdentifier();
    void ApplyForOneDay();
    void ApplyForThirtyDays();
    // The box after an apply: `textKey` when the line was queued, else the failure text.
    void Report(const WString& title, bool queued, const char16_t* textKey);

    CFieldTable m_fields;
    CGdiButton m_apply1;
    CGdiButton m_apply30;
};
