#pragma once

// The language list: one entry per folder of "Languages\" that "Settings.txt" describes
// ("Language.<folder>.Name" and ".Flags.Index", the folder's name a hexadecimal number), with its
// flag from the strip "Language.Flags.Imagelist" and its font ("Language.<folder>.Theme.Font").
// Choosing another language than the current one posts its number to the main window once the
// page is gone; the main window switches texts and theme from its own loop, since switching
// rebuilds the main screens that the page and its menu lie on.

#include "ui/pages/CPageListbox.h"

#include <cstdint>

class CConfigFile;
class CGdiListbox;

class CPageCfgDlgLanguage final : public CPageListbox {
public:
    static constexpr int kDialogId = 2513;

    CPageCfgDlgLanguage();

    // Fills `list` with the languages found in `languagesFolder` (ending with a backslash) that
    // `settings` describes, sorted.
    static void AddLanguages(CGdiListbox& list, const CConfigFile& settings, WStringView languagesFolder);

    std::int32_t CurrentLanguage() const { return m_current; }
    // The language chosen with OK, or -1 when none (also when the current one was chosen).
    std::int32_t ChosenLanguage() const { return m_chosen; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPostNcDestroy() override;

private:
    std::int32_t m_current = -1;
    std::int32_t m_chosen = -1;
};
