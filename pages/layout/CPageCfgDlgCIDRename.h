#pragma once

// Renames the free functions 4060 to 4063 of the caller's profile copy: one row per function the
// profile has a record of, sorted by text, each with a rename button (2405) that opens the text
// keypad on the function's own name. A row keeps the function's content id, and the record is
// found again in the profile when its button is pressed.

#include "core/profiles/CProfile.h"
#include "ui/pages/CPageListbox.h"

class CPageCfgDlgCIDRename final : public CPageListbox {
public:
    static constexpr int kDialogId = 2555;
    static constexpr std::uint32_t kRenameButtonId = 2405;

    // `profile` is the caller's copy (borrowed, edited in place).
    explicit CPageCfgDlgCIDRename(CProfile& profile);

    // Runs the keypad for the function `contentId` and renames it on OK; false when the profile
    // has no record of it.
    bool Rename(std::uint32_t contentId);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CProfile& m_profile;
};
