#pragma once

// One main-screen layout of the caller's profile copy: edit its cells, copy them from another
// profile's layout, or go back to the stored layout or to the defaults. OK is enabled while the
// layout differs from the one at opening; Delete while it differs from what the profile's file
// holds (the profile's loaded settings, never the file read again), Delete all while it differs
// from the defaults.

#include "core/profiles/CProfile.h"
#include "core/profiles/CScreenLayout.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

struct LayoutModeInfo;

class CPageCfgDlgLayoutEx final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2504;
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutEx";

    // `profile` is the caller's copy (borrowed, edited in place); `kind` 0 pause, 1 scan, 2 idle.
    // A profile without a layout of that kind gets the kind's defaults in the copy.
    CPageCfgDlgLayoutEx(CProfile& profile, int kind);
    ~CPageCfgDlgLayoutEx() override;

    CScreenLayout& ScreenLayout() { return m_profile.Current().m_screens[m_kind]; }
    const CScreenLayout& Stored() const { return m_stored; }
    const CScreenLayout& Defaults() const { return m_defaults; }

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void Edit();
    void Copy();
    void MakeButton(CGdiButton& button, std::uint32_t id, const char* point);

    CProfile& m_profile;
    int m_kind;
    const LayoutModeInfo* m_mode;
    CScreenLayout m_opening;
    CScreenLayout m_stored;
    CScreenLayout m_defaults;
    CGdiValueField m_actual;
    CGdiButton m_edit;
    CGdiButton m_copy;
    CGdiButton m_delete;
    CGdiButton m_deleteAll;
};
