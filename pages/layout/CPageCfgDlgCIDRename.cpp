/*
 * Lists a profile's function keys with a button on each row and renames the key whose button is
 * pressed. The constructor fills the rows, each carrying its content id as value; a press arrives
 * in OnMessage as a notification, and the row's value goes to Rename. Rename changes the profile's
 * record first and then takes the row's new text from it.
 */
#include "pages/layout/CPageCfgDlgCIDRename.h"

#include "core/ContentIds.h"
#include "core/texts/Texts.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypad.h"

namespace {

constexpr int kButtonStyleOfEntries = 1;
constexpr int kAlphaKeypad = 0;
constexpr std::uint32_t kFunctions[] = {Cid::Func1, Cid::Func2, Cid::Func3, Cid::Func4};

}  // namespace

CPageCfgDlgCIDRename::CPageCfgDlgCIDRename(CProfile& profile)
    : CPageListbox(0, kDialogId, u"", kDialogId), m_profile(profile)
{
    (void)List().AddRowButton(kRenameButtonId);
    for (const std::uint32_t id : kFunctions) {
        if (const CFunctionKey* key = m_profile.FindFunctionKey(id)) {
            (void)List().AddEntry(
                CListEntry::FromCidText(id, kButtonStyleOfEntries, std::int32_t(id), key->GetDisplayText(3)));
        }
    }
    List().SortEntries();
}

bool CPageCfgDlgCIDRename::Rename(std::uint32_t contentId)
{
    CFunctionKey* key = m_profile.FindFunctionKey(contentId);
    if (key == nullptr) {
        return false;
    }
    const WString title = GetText(u"@CfgDlg.CIDRename.Rename.Title") + u" : " + key->GetDisplayText(0);
    CPageKeypad keypad(kAlphaKeypad, 0, HelpId(), title);
    keypad.SetValueText(key->GetDisplayText(1));
    keypad.SetInitialText(key->GetDisplayText(1));
    // Leaving the keypad without OK still returns true, because false means only that the record
    // is missing.
    if (keypad.RunModal(GetSafeHwnd()) != kModalOk) {
        return true;
    }
    // The keypad ran modally: find the function's record and row again.
    if (CFunctionKey* renamed = m_profile.FindFunctionKey(contentId)) {
        renamed->SetName(keypad.ValueText());
        // The row is searched by its value, since sorting has detached row numbers from the order
        // of kFunctions.
        for (int i = 0; i < List().Count(); ++i) {
            if (List().EntryAt(i)->Value() == std::int32_t(contentId)) {
                (void)List().SetEntryText(i, renamed->GetDisplayText(3));
            }
        }
    }
    return true;
}

LRESULT CPageCfgDlgCIDRename::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == kListControlId && lParam != 0) {
        const auto* notify = reinterpret_cast<const ListRowNotify*>(lParam);
        // Only the rename button is handled here; every other notification goes on to the base
        // class.
        if (notify->header.code == int(kRenameButtonId)) {
            (void)Rename(std::uint32_t(notify->value));
            return 1;
        }
    }
    return CPageListbox::OnMessage(message, wParam, lParam);
}
