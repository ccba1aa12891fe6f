#pragma once

// The paper-clip detection of the current profile: the switch, the four sensors and the
// sensitivity. Without any sensor the switch is off and cannot be changed.

#include "pages/common/CPageCfgDlgProfileFields.h"

class CPageCfgDlgFeederPC final : public CPageCfgDlgProfileFields {
public:
    static constexpr int kDialogId = 2558;

    CPageCfgDlgFeederPC();

protected:
    void OnRefresh() override;
};
