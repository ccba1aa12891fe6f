#pragma once

// The maintenance page: the items of the error list, most urgent first, each with the symbol of
// its severity, while the page is open (it is the error list's list window and rebuilds on 561).
// Activating an entry runs its item's action, found by the item's kind at that moment: an item
// that went away meanwhile is not there to run, so a late activation does nothing.

#include "ui/pages/CPageListbox.h"
#include "ui/theme/CImageRef.h"

class CPageCfgDlgMaintenance final : public CPageListbox {
public:
    static constexpr int kDialogId = 2557;
    static constexpr std::uint32_t kActivateId = 2406;

    CPageCfgDlgMaintenance();
    ~CPageCfgDlgMaintenance() override;

    // Rebuilds the list from the error list.
    void Fill();
    // Runs the action of the item of that kind, when the error list still holds one; true when
    // one ran.
    bool Activate(std::int32_t kind);

protected:
    void OnInitPage() override;
    void OnDestroy() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CImageRef m_symbols;
};
