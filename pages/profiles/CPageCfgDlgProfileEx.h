#pragma once

// One profile edited as a whole, on the caller's copy: renamed, given every setting of another
// profile (its name included), or put back to the settings stored in its file or to the
// defaults. The caller keeps the copy on OK and drops it on Cancel.

#include "core/profiles/CProfile.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgProfileEx final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2517;
    static constexpr UINT kRenameId = 2014;
    static constexpr UINT kCopyId = 2009;
    static constexpr UINT kDeleteId = 2010;
    static constexpr UINT kDeleteAllId = 2013;

    // `edited` must outlive the page.
    explicit CPageCfgDlgProfileEx(CProfile& edited);

    const CProfile& Stored() const { return m_stored; }
    const CProfile& Defaults() const { return m_defaults; }
    const CGdiValueField& Actual() const { return m_actual; }

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void Rename();
    void CopyFromOther();
    void TakeSettings(const CProfile& from);

    CProfile& m_edited;
    CProfile m_stored;    // the same profile as its file holds it
    CProfile m_defaults;  // the same profile at its defaults
    CGdiValueField m_actual;
    CGdiButton m_rename;
    CGdiButton m_copy;
    CGdiButton m_delete;
    CGdiButton m_deleteAll;
};
