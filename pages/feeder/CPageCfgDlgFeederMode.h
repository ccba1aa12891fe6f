#pragma once

// The feed mode and feed behaviour of the current profile: the mode (chosen from the modes'
// command tiles), pre-feed, extended feed, automatic lift and lowering, re-feed, soft feed and,
// on scanners with a reload delay, the two reload times.

#include "pages/common/CPageCfgDlgProfileFields.h"

class CPageCfgDlgFeederMode final : public CPageCfgDlgProfileFields {
public:
    static constexpr int kDialogId = 2521;

    CPageCfgDlgFeederMode();

protected:
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void ChooseMode();
};
