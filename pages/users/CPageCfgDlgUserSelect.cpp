/*
 * Fills a list box with the accounts that pass a filter and turns the selected row into a checked
 * choice. The constructors store each account's slot in the user store as its row's value, and
 * OnOk uses that value to fetch the account again. OnOk then asks for a password if
 * AsksForPassword says so, and the mode decides whether the page verifies it, hands it to the
 * log-on or stops at the choice. Name and slot are stored before these checks, so they count only
 * once OnOk has returned nonzero.
 */
#include "pages/users/CPageCfgDlgUserSelect.h"

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "core/users/CUserStore.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "pages/users/SecretText.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypadPassword.h"
#include "ui/theme/CThemeLayouts.h"

#include <memory>

namespace {

constexpr std::string_view kNode = "Layout.CfgDlg.User.Select";

// A title given by the caller wins in any mode. Otherwise modes 0 and 1 take the "Select" title
// and 2 and above the "LogIn" title.
WString TitleFor(int mode, WStringView title)
{
    if (!title.empty()) {
        return WString(title);
    }
    return mode < CPageCfgDlgUserSelect::kModeLogOn ? u"@CfgDlg.User.Select.Title.Select"
                                                    : u"@CfgDlg.User.Select.Title.LogIn";
}

}  // namespace

CPageCfgDlgUserSelect::CPageCfgDlgUserSelect(int mode, std::uint32_t filter, WStringView title)
    : CPageListbox(kListStyle, kHelpId, TitleFor(mode, title), kDialogId),
      m_mode(mode),
      m_symbols(Folder::Theme, CThemeNode(ThemeLayouts().Database(), kNode).Child(".Symbol.Image"))
{
    SetOkNeedsSelection(true);
    if (CSystem* system = CSystem::Instance()) {
        AddAccounts(system->Users(), filter);
    }
    List().SortEntries();
}

CPageCfgDlgUserSelect::CPageCfgDlgUserSelect(int mode, std::uint32_t filter, WStringView firstEntryText,
                                             WStringView title)
    : CPageListbox(kListStyle, kHelpId, TitleFor(mode, title), kDialogId),
      m_mode(mode),
      m_symbols(Folder::Theme, CThemeNode(ThemeLayouts().Database(), kNode).Child(".Symbol.Image"))
{
    // The extra entry has sort number 0 while SortNumber gives at least 1, so it stays on top
    // after SortEntries whatever its text is.
    SetOkNeedsSelection(true);
    (void)List().AddEntry(
        CListEntry::WithNumber(WString(firstEntryText), kFirstEntry, m_symbols, 0, 0, ListSortKind::NumberThenText));
    if (CSystem* system = CSystem::Instance()) {
        AddAccounts(system->Users(), filter);
    }
    List().SortEntries();
}

void CPageCfgDlgUserSelect::AddAccounts(CUserStore& users, std::uint32_t filter)
{
    // The walk starts before the first slot and ends at the first negative result. Valid slots are
    // therefore 0 or more and cannot collide with kFirstEntry, which is -1.
    std::int32_t iterator = -1;
    for (std::int32_t slot = users.NextAccountIndex(iterator, filter); slot >= 0;
         slot = users.NextAccountIndex(iterator, filter)) {
        const CUserAccount& account = users.GetAccountAt(slot);
        (void)List().AddEntry(CListEntry::WithNumber(account.GetName(), slot, m_symbols, SymbolCell(account),
                                                     SortNumber(account), ListSortKind::NumberThenText));
    }
}

std::int32_t CPageCfgDlgUserSelect::SortNumber(const CUserAccount& account)
{
    // This gives 1 for a created user, 2 for a created administrator, 5 for a built-in account of
    // another type and 6 for a built-in administrator. Entries with equal numbers are ordered by
    // text.
    return 1 + (account.IsBuiltIn() ? 4 : 0) + (account.GetType() == USER_TYPE_ADMINISTRATOR ? 1 : 0);
}

int CPageCfgDlgUserSelect::SymbolCell(const CUserAccount& account)
{
    return (account.HasPassword() ? 6 : 0) + (account.GetType() == USER_TYPE_ADMINISTRATOR ? 3 : 0);
}

bool CPageCfgDlgUserSelect::AsksForPassword(int mode, const CUserAccount& chosen, const CUserAccount& current)
{
    // An account without a password has nothing to ask for, and choosing the account that is
    // already logged on needs no new proof, even in log-on mode.
    if (!chosen.HasPassword() || chosen.GetName() == current.GetName()) {
        return false;
    }
    // Log-on asks for the password of every account that gets this far. Administration asks only
    // when the chosen type is administrator or higher, and kModePlain falls through to false.
    if (mode >= kModeLogOn) {
        return true;
    }
    // The service technician and the built-in Administrator choose administrators freely.
    return mode == kModeAdministration && chosen.GetType() >= USER_TYPE_ADMINISTRATOR &&
           current.GetType() != USER_TYPE_SERVICE && !current.IsBuiltInAdministrator();
}

bool CPageCfgDlgUserSelect::AskPassword(WString& typed)
{
    CPageKeypadPassword keypad(HelpId(), u"@CfgDlg.User.Administration.EnterPassword.Title");
    keypad.SetSubtitleText(m_chosenName);
    const bool confirmed = keypad.RunModal(GetSafeHwnd()) == kModalOk;
    // The text is handed over only on OK, so after Cancel the caller's string is unchanged. The
    // caller owns the typed password from here and has to clear it.
    if (confirmed) {
        typed = keypad.ValueText();
    }
    return confirmed;
}

int CPageCfgDlgUserSelect::OnOk()
{
    const CListEntry* entry = List().GetSelectedEntry();
    CSystem* system = CSystem::Instance();
    if (entry == nullptr || system == nullptr) {
        return 0;
    }
    // The first entry stands for no account, so it must be handled before GetAccountAt is called
    // with its value of -1. It is accepted in every mode without a password or a log-on.
    if (entry->Value() == kFirstEntry) {
        m_chosenName = entry->Text();
        m_chosenSlot = kFirstEntry;
        return 1;
    }
    CUserStore& users = system->Users();
    const CUserAccount& chosen = users.GetAccountAt(entry->Value());
    // The name has to be set before AskPassword runs, because the keypad shows it as its subtitle.
    m_chosenName = chosen.GetName();
    m_chosenSlot = entry->Value();
    if (m_mode == kModePlain) {
        return 1;
    }
    WString typed;
    if (AsksForPassword(m_mode, chosen, users.GetCurrentAccount())) {
        if (!AskPassword(typed)) {
            ClearSecret(typed);
            return 0;
        }
        // The log-on checks the password itself (and says when it is wrong): one check a try.
        if (m_mode == kModeAdministration && !chosen.VerifyPassword(typed)) {
            // The password is overwritten before the message box opens, so it does not stay in
            // memory while the box waits for the user.
            ClearSecret(typed);
            if (ISystemUi* ui = system->Ui()) {
                (void)ui->RunMessageBox(u"@MsgBox.LogOnUser.Title", u"@MsgBox.LogOnUser.InvalidPassword", kMsgBoxOk, {},
                                        GetSafeHwnd());
            }
            return 0;
        }
    }
    if (m_mode == kModeAdministration) {
        ClearSecret(typed);
        return 1;
    }
    const WString name = m_chosenName;
    // When no password was asked for, an empty text goes to the log-on. Its result becomes the
    // page's result, so a refused log-on returns 0 and the user can try again.
    const int loggedOn = system->LogOn(name, typed, u"");
    ClearSecret(typed);
    return loggedOn;
}
