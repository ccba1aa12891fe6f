#pragma once

// The pedal page: the operator functions of the function keys F1 to F3. Each key is a button
// with the look of its function (the null function 2621 for none); a tap picks another from
// the functions that the scanner offers. OK writes the three keys, and nothing else, into the
// profile that was current when the page opened (found again by number and owner; nothing when
// it is gone) and refreshes the command buttons; no settings are pushed: the keys act on the
// panel only. The profile keeps the model-A identifiers: the page shows them as this model's and
// stores the choice back in the model-A form.

#include "pages/common/CProfileRef.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <array>
#include <cstdint>
#include <memory>

class CPageCfgDlgPedal final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2550;
    static constexpr std::uint32_t kFirstKeyId = 1001;
    static constexpr std::uint32_t kNullFunction = 2621;

    CPageCfgDlgPedal();
    ~CPageCfgDlgPedal() override;

    // The function that key 0 to 2 shows now (this model's identifier, 2621 for none).
    std::uint32_t Shown(int key) const { return m_shown[std::size_t(key)]; }
    CGdiButton* KeyButton(int key) { return m_buttons[std::size_t(key)].get(); }
    // The function shown for a stored identifier.
    static std::uint32_t ShownFor(std::uint32_t stored);

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void BuildButton(int key, bool repaint);
    void Choose(int key);

    CProfileRef m_profile;
    // What OK writes, in the model-A form: the profile's values until a key is chosen.
    std::array<std::uint32_t, 3> m_stored{};
    std::array<std::uint32_t, 3> m_shown{kNullFunction, kNullFunction, kNullFunction};
    std::array<std::unique_ptr<CGdiButton>, 3> m_buttons;
};
