#pragma once

// A configuration page that edits settings of the profile that was current when it opened,
// described by a field table: the fields start from that profile, a tap on a value runs the row's
// click, OK writes the page's own keys back into that profile (found again by number and owner;
// when it is gone nothing is written) and pushes the changed settings to the scanner. The page
// neither commits the profile nor writes its file. Cancel throws the edits away.
//
// User-interface thread only.

#include "pages/common/CFieldTable.h"
#include "pages/common/CProfileRef.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <span>
#include <string_view>

class CProfileData;

class CPageCfgDlgProfileFields : public CPageCfgDlgBase {
public:
    // `kind` the dialog layout, `dialogId` the dialog's identifier (also the help id; the title is
    // its label), `node` the page's theme node, `subPages` the sub-page numbers (empty: none).
    CPageCfgDlgProfileFields(int kind, int dialogId, std::string_view node, std::span<const FieldRow> rows,
                             std::span<const int> subPages);

    CFieldTable& Fields() { return m_fields; }
    const CProfileRef& EditedProfile() const { return m_profile; }

protected:
    // Writes the fields into the profile's settings; pages with rules of their own extend it.
    virtual void StoreInto(CProfileData& data);

    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CFieldTable m_fields;
    CProfileRef m_profile;
};
