#pragma once

// A sort run of the scanner from its start to its end: the documents delivered to the top and to
// the rear as the scanner reports them ("SORTPR"). Cancel stops the sort ("SORT") and closes the
// page; when the scanner reports the end, OK takes Cancel's place and closes it. At most one such
// page is open (the system keeps the mark); the settings the sort may have left changed are pushed
// when the page goes.

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgSortProcess final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2536;
    static constexpr UINT kTopId = 1001;
    static constexpr UINT kRearId = 1002;

    CPageCfgDlgSortProcess();
    ~CPageCfgDlgSortProcess() override;

    // The page factory's opening on a reported sort start: nothing (0) while a sort page is open
    // or when the report answers the stop that a Cancel sent; else the new page's window.
    static HWND OpenOnSortStart(HWND parent);

    const WString& TopText() const { return m_top.GetText(); }
    const WString& RearText() const { return m_rear.GetText(); }
    CGdiButton& TopButton() { return m_top; }
    CGdiButton& RearButton() { return m_rear; }

protected:
    void OnInitPage() override;
    int OnCancel() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnDestroy() override;

private:
    void TakeCounts();
    static WString CountText(const WString& label, std::int32_t count);

    CGdiButton m_top;
    CGdiButton m_rear;
    WString m_topLabel;
    WString m_rearLabel;
    bool m_marked = false;  // this page holds the system's mark of the open sort page
};
