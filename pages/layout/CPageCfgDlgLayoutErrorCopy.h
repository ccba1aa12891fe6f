#pragma once

// Copies an error layout of a chosen profile over the target layout of the caller's profile
// copy. The source layouts offered start at index 6. The OK button is Copy (2009): enabled while
// a profile and a layout are chosen and they are not the target itself.

#include "core/profiles/CProfile.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>

class CPageCfgDlgLayoutErrorCopy final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2508;
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutErrorCopy";
    static constexpr std::int32_t kFirstSource = 6;

    // `profile` is the caller's copy (borrowed; its layout `target` is replaced on OK).
    CPageCfgDlgLayoutErrorCopy(CProfile& profile, std::int32_t target, WStringView subtitle);

    CGdiValueField& ProfileField() { return m_profileField; }
    CGdiValueField& LayoutField() { return m_layoutField; }

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    int OnOk() override;

private:
    // The profile of that number: the copy for its own number, else the profile list's.
    const CProfile* Source(std::int32_t number) const;
    // The layout field's entries for the chosen profile, `chosen` selected when it exists.
    void FillLayouts(std::int32_t chosen);
    void ChooseProfile();
    void ChooseLayout();

    CProfile& m_profile;
    std::int32_t m_target;
    CGdiValueField m_profileField;
    CGdiValueField m_layoutField;
};
