#pragma once

// The separation settings of the current profile: separation on or off and its pressure (the
// pressure only on scanners that report it in their feature bits).

#include "pages/common/CPageCfgDlgProfileFields.h"

class CPageCfgDlgFeederSep final : public CPageCfgDlgProfileFields {
public:
    static constexpr int kDialogId = 2525;

    CPageCfgDlgFeederSep();
};
