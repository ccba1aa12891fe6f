#pragma once

// Chooses which profile's which screen layout to copy: a profile (0 to 9, by display name) and a
// page kind (by the layout modes' names). The OK button is Copy (2009); it is enabled while the
// choice is not the target itself. The choices are read after the run (both -1 unless OK).

#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>

class CPageCfgDlgLayoutCopy final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2506;
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutCopy";

    // `profile` the target profile's number, `kind` the target page kind, `subtitle` a key.
    CPageCfgDlgLayoutCopy(std::int32_t profile, int kind, WStringView subtitle);

    std::int32_t ChosenProfile() const { return m_chosenProfile; }
    int ChosenKind() const { return m_chosenKind; }
    CGdiValueField& ProfileField() { return m_profileField; }
    CGdiValueField& KindField() { return m_kindField; }

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    int OnOk() override;

private:
    void ChooseProfile();
    void ChooseKind();

    std::int32_t m_profile;
    int m_kind;
    std::int32_t m_chosenProfile = -1;
    int m_chosenKind = -1;
    CGdiValueField m_profileField;
    CGdiValueField m_kindField;
};
