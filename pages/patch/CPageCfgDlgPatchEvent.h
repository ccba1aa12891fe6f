#pragma once

// The event that each patch-code type (1, 2, 3, 4, 6 and T) triggers, for the current profile.
// The first field owns the list of events; the other five show their values through it.

#include "pages/common/CPageCfgDlgProfileFields.h"

class CPageCfgDlgPatchEvent final : public CPageCfgDlgProfileFields {
public:
    static constexpr int kDialogId = 2551;

    CPageCfgDlgPatchEvent();

protected:
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ChooseEvent(int row);
};
