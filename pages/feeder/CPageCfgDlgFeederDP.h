#pragma once

// The double-paper detection of the current profile: switch, reaction and sound, the five
// sensors (the two between the outer ones only on scanners with five), detection kind,
// sensitivity and minimal length, the detection area, and the length detection.

#include "pages/common/CPageCfgDlgProfileFields.h"

class CPageCfgDlgFeederDP final : public CPageCfgDlgProfileFields {
public:
    static constexpr int kDialogId = 2523;

    CPageCfgDlgFeederDP();

protected:
    void OnRefresh() override;
    void StoreInto(CProfileData& data) override;

private:
    // The stored length detection kind at opening (shown as Yes whenever it is not 0).
    std::int32_t m_lengthKind = 0;
};
