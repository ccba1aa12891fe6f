#pragma once

// The base of every page that is one list (CGdiListbox, control 1000) centred in the dialog's
// client area. OK can be made to need a selection or at least one checked entry. CPageSelectCid
// is the list page of style 0 with which the layout pages pick a content identifier.
//
// User-interface thread only.

#include "ui/controls/CGdiListbox.h"
#include "ui/pages/CPageCfgDlgBase.h"

inline constexpr std::uint32_t kListControlId = 1000;

class CPageListbox : public CPageCfgDlgBase {
public:
    CPageListbox(int listStyle, int helpId, WStringView title, int id);

    CGdiListbox& List() { return m_list; }
    const CGdiListbox& List() const { return m_list; }
    // Set before creation.
    void SetOkNeedsSelection(bool on) { m_okNeedsSelection = on; }
    void SetOkNeedsCheck(bool on) { m_okNeedsCheck = on; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    // Enables OK by the selection and the checks, as the flags ask.
    void UpdateOkState();

private:
    bool m_okNeedsSelection = false;
    bool m_okNeedsCheck = false;
    CGdiListbox m_list;
};

class CPageSelectCid : public CPageListbox {
public:
    CPageSelectCid(int helpId, WStringView title, int id) : CPageListbox(0, helpId, title, id) {}
};
