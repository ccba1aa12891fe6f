#pragma once

// The ink levels of imprinter and endorser as the scanner's drop counters give them, with a
// reset for each when its cartridge was replaced, and whether the current profile scans without
// ink. The resets are offered from the account type 300 up, and only then the second sub-page
// with the profile setting. OK writes the setting into the profile that was current at opening,
// sends the resets ("WINK:") and asks for the new levels ("RINK:"), then pushes the settings.
// Opened as an operator function and by the ink items of the error list.

#include "pages/common/CFieldTable.h"
#include "pages/common/CProfileRef.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CPageCfgDlgInkLevel final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2556;
    static constexpr int kSides = 2;  // 0 imprinter, 1 endorser
    // Control ids of side 0; side 1 adds 3.
    static constexpr UINT kLevelId = 1003;
    static constexpr UINT kTextId = 1004;
    static constexpr UINT kResetId = 1005;
    static constexpr UINT kScanWithoutInkId = 1002;
    // From this account type on the resets and the profile setting are offered.
    static constexpr std::int32_t kResetAccountType = 300;

    // What a level display shows: its text, progress and colour step.
    struct LevelLook {
        WString text;
        int progress = 0;
        int step = 0;
        bool operator==(const LevelLook&) const = default;
    };
    // The look of a level in percent; no level (never read since start) shows no number in the
    // normal colour.
    static LevelLook LookOf(std::optional<std::int32_t> level);

    CPageCfgDlgInkLevel();
    ~CPageCfgDlgInkLevel() override;

    CGdiButton& LevelDisplay(int side) { return *m_sides[std::size_t(side)].level; }
    bool ResetPending(int side) const { return m_sides[std::size_t(side)].reset; }
    const CProfileRef& EditedProfile() const { return m_profile; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    struct Side {
        std::unique_ptr<CGdiButton> level;
        std::unique_ptr<CGdiButton> text;
        std::unique_ptr<CGdiButton> resetButton;
        POINT resetAt{};
        bool reset = false;
    };

    void Show(int side, const LevelLook& look);

    CFieldTable m_fields;
    CProfileRef m_profile;
    std::array<Side, kSides> m_sides;
    bool m_resetsOffered = false;
};
