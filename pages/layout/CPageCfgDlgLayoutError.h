#pragma once

// The operator's error layouts of the caller's profile copy (indexes 5 on; the five built-in
// templates before them are never listed): choose one or make a new one for chosen error codes,
// arrange its cells, choose its codes, give it a title and text, copy one from another profile,
// remove one. Without an operator layout nothing is chosen and only the New entry of the choice
// is usable.
//
// User-interface thread only; run modally on the caller's copy.

#include "core/profiles/CProfile.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <array>
#include <cstdint>

class CPageCfgDlgLayoutError final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2507;
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutError";
    static constexpr std::int32_t kNewEntry = 2147483647;
    static constexpr std::int32_t kNone = -1;

    // `profile` is the caller's copy (borrowed, edited in place).
    explicit CPageCfgDlgLayoutError(CProfile& profile);
    ~CPageCfgDlgLayoutError() override;

    // The chosen layout's index, or kNone.
    std::int32_t Chosen() const { return m_actual.GetValue(); }
    CGdiValueField& ActualField() { return m_actual; }

    // The code choice for layout `index` (see the source); true when it was confirmed.
    bool ChooseCodes(std::int32_t index);

protected:
    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CErrorLayout* ChosenLayout();
    // The field's entries: the layouts from index 5, keyed by index, with their titles.
    void FillEntries();
    void ChooseLayout();
    void Edit();
    void Rename();
    void Copy();
    void Remove();

    CProfile& m_profile;
    CGdiValueField m_actual;
    std::array<CGdiButton, 5> m_buttons;
};
