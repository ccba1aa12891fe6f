#pragma once

// Starts and stops one of the scanner controller's component tests and shows the information
// lines that the scanner sends while it runs ("TMCITEXT"). The tests' names come from the
// scanner ("TMCTEXT" listing); the page waits hidden behind the busy page until they are in.
// OK leaves a running test running; Stop and Cancel end it ("WTMC:0").

#include "foundation/link/AnswerRecords.h"
#include "pages/common/CFieldTable.h"
#include "pages/service/CListingReceiver.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>
#include <vector>

class CPageCfgDlgTestModeComponent final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2541;
    static constexpr UINT kStartId = 1004;
    static constexpr UINT kStopId = 1006;
    static constexpr UINT kInfoId = 1007;
    // Theme button style 9, created visible.
    static constexpr std::uint32_t kInfoStyle = 265;
    static constexpr UINT_PTR kListingTimer = 1;
    // The information lines: eight at first, at most kMaxLines (line numbers 0 to 63).
    static constexpr std::size_t kShownLines = 8;
    static constexpr std::size_t kMaxLines = 64;

    CPageCfgDlgTestModeComponent();
    ~CPageCfgDlgTestModeComponent() override;

    CGdiValueField& ModeField() { return m_fields.Field(0); }
    CGdiButton& InfoLabel() { return m_info; }
    const std::vector<WString>& Lines() const { return m_lines; }
    bool IsListingComplete() const { return m_listing.IsComplete(); }

    // The information label's text: the lines joined with line feeds, in line order.
    WString InfoText() const;

protected:
    void OnInitPage() override;
    int OnCancel() override;
    void OnRefresh() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaintPage(platform::CDC& dc) override;
    void OnDestroy() override;

private:
    void TakeInfoLines();
    void ClearLines();

    CFieldTable m_fields;
    CGdiButton m_start;
    CGdiButton m_stop;
    CGdiButton m_info;
    std::vector<WString> m_lines;
    CListingReceiver<CTestText> m_listing;
};
