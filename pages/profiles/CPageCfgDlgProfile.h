#pragma once

// The actual profile: which profile scans (OK makes the chosen one current), saving the chosen
// profile or all of them to their files, and editing the chosen one as a whole (the edit page
// works on a copy; its OK commits the profile). The logged-on account sees profiles 0 to 7, and
// 8 and 9 when it has a pair of its own. A save that fails keeps its button enabled and leaves a
// note naming the file in the event log.

#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>

class CProfile;

class CPageCfgDlgProfile final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2516;
    static constexpr UINT kEditId = 2008;
    static constexpr UINT kSaveId = 2015;
    static constexpr UINT kSaveAllId = 2025;

    CPageCfgDlgProfile();

    std::int32_t Chosen() const { return m_actual.GetValue(); }
    std::int32_t ProfileCount() const { return m_count; }
    const CGdiValueField& Actual() const { return m_actual; }

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CProfile* ChosenProfile();
    void Choose();
    void Edit();
    void Save(bool all);
    // Writes one profile; a failure leaves a note naming its file.
    static bool SaveProfile(CProfile& profile);
    void ShowChosen();

    std::int32_t m_count = 8;
    CGdiValueField m_actual;
    CGdiButton m_edit;
    CGdiButton m_save;
    CGdiButton m_saveAll;
};
