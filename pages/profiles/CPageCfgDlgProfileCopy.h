#pragma once

// The choice of the profile whose settings an edited profile takes: any other profile the
// logged-on account sees. OK carries the Copy button's identifier and picture; it closes the page
// with the choice.

#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>

class CPageCfgDlgProfileCopy final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2518;
    static constexpr UINT kCopyId = 2009;

    // `edited` the number of the profile being edited, `subtitle` its label.
    CPageCfgDlgProfileCopy(std::int32_t edited, WStringView subtitle);

    // The chosen source: profile 1 for profile 0, else profile 0, until the operator chooses.
    std::int32_t Source() const { return m_source.GetValue(); }
    std::int32_t ProfileCount() const { return m_count; }
    const CGdiValueField& SourceField() const { return m_source; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ShowSource();

    std::int32_t m_edited;
    std::int32_t m_count = 8;
    CGdiValueField m_source;
};
