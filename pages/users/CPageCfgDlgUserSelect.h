#pragma once

// The user choice: a list of the accounts that pass a user filter, sorted as created users,
// then created administrators and the default user, then the Service account, then the
// Administrator (by name within each group), optionally below a first entry of its own. OK asks
// for the chosen account's password where the rules require it and, in log-on mode, logs the
// account on. The caller reads the chosen name and slot afterwards; a typed password never
// leaves the page (it is checked against the stored hash or handed to the log-on and cleared).
//
// User-interface thread only.

#include "ui/pages/CPageListbox.h"
#include "ui/theme/CImageRef.h"

#include <cstdint>

class CUserAccount;
class CUserStore;

class CPageCfgDlgUserSelect final : public CPageListbox {
public:
    static constexpr int kDialogId = 2549;
    static constexpr int kHelpId = 2502;
    static constexpr int kListStyle = 2;
    // Modes: a plain choice, a choice for the administration pages, and from 2 on the log-on.
    static constexpr int kModePlain = 0;
    static constexpr int kModeAdministration = 1;
    static constexpr int kModeLogOn = 2;
    // The value of the first entry.
    static constexpr std::int32_t kFirstEntry = -1;

    // An empty title takes the choice's own ("Select" for the modes 0 and 1, "LogIn" else).
    CPageCfgDlgUserSelect(int mode, std::uint32_t filter, WStringView title);
    // The same below a first entry with `firstEntryText` (value -1, sorted first).
    CPageCfgDlgUserSelect(int mode, std::uint32_t filter, WStringView firstEntryText, WStringView title);

    int Mode() const { return m_mode; }
    // After OK: the chosen account's name (the first entry's text for it) and its slot (-1 for
    // the first entry).
    const WString& ChosenName() const { return m_chosenName; }
    std::int32_t ChosenSlot() const { return m_chosenSlot; }

    // The sort number of an account's entry: 1, plus 4 for a built-in account, plus 1 for an
    // administrator.
    static std::int32_t SortNumber(const CUserAccount& account);
    // The first cell of an account's symbol: 6 with a password, plus 3 for an administrator.
    static int SymbolCell(const CUserAccount& account);
    // Whether choosing `chosen` while `current` is logged on asks for the chosen password.
    static bool AsksForPassword(int mode, const CUserAccount& chosen, const CUserAccount& current);

protected:
    int OnOk() override;

private:
    void AddAccounts(CUserStore& users, std::uint32_t filter);
    // Runs the password keypad for the chosen account; false on Cancel.
    bool AskPassword(WString& typed);

    int m_mode;
    CImageRef m_symbols;
    WString m_chosenName;
    std::int32_t m_chosenSlot = kFirstEntry;
};
