#pragma once

// The layout menu (operator function 4107): the idle, scan and pause screen layouts, the error
// layouts and the names of the free functions of the profile that was current at opening, each
// edited on a copy of the menu's working copy and kept only on that page's OK. OK of the menu
// writes what these pages edit (screen layouts, error layouts, function names) into that
// profile, found again by number and owner, and nothing else of it; when the profile is still
// the current one it is committed (the screens follow) and the command buttons refreshed.
// Otherwise the layouts wait in that profile until it is selected. Cancel discards everything.
//
// Modeless, self-owning; user-interface thread only.

#include "core/profiles/CProfile.h"
#include "pages/common/CProfileRef.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <array>

class CPageCfgDlgLayoutMain final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2503;
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutMain";

    CPageCfgDlgLayoutMain();
    ~CPageCfgDlgLayoutMain() override;

    CProfile& Working() { return m_working; }
    const CProfileRef& EditedProfile() const { return m_profile; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    int OnOk() override;

private:
    // Runs `Page` on a copy of the working profile; the copy becomes the working profile on OK.
    template <class Page, class... Args>
    void RunOnCopy(Args... args);

    CProfileRef m_profile;
    CProfile m_working;
    std::array<CGdiButton, 5> m_buttons;
};
