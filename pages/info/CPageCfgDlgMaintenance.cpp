/*
 * Shows the system's error list as rows with a severity symbol and runs an item's action when its
 * row button is pressed. The list is filled at construction and rebuilt completely whenever the
 * error list reports a change to this window, which OnInitPage registers. A row carries only the
 * item's kind, so Activate looks the item up again at the time of the press.
 */
#include "pages/info/CPageCfgDlgMaintenance.h"

#include "core/CErrorList.h"
#include "core/CSystem.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "ui/controls/CGdiListbox.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Maintenance";
constexpr int kListStyle = 4;
// Each severity has three cells (normal, selected, disabled).
constexpr int kCellsPerSymbol = 3;

// Null without a system; the callers check for it and then show an empty list or do nothing.
CErrorList* ErrorList() { return CSystem::Instance() != nullptr ? &CSystem::Instance()->ErrorList() : nullptr; }

}  // namespace

CPageCfgDlgMaintenance::CPageCfgDlgMaintenance()
    : CPageListbox(kListStyle, kDialogId, u"@CfgDlg.Maintenance.Title", kDialogId)
{
    SetCancelMode(ButtonMode::None);
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    (void)m_symbols.Read(node.Child(".Symbol.Image"), Folder::Theme);
    List().SetEmptyText(u"@CfgDlg.Maintenance.InfoNoEntry");
    (void)List().AddRowButton(kActivateId);
    Fill();
}

CPageCfgDlgMaintenance::~CPageCfgDlgMaintenance() = default;

void CPageCfgDlgMaintenance::OnInitPage()
{
    CPageListbox::OnInitPage();
    if (CErrorList* errors = ErrorList()) {
        errors->SetListWindow(GetSafeHwnd());
    }
}

void CPageCfgDlgMaintenance::OnDestroy()
{
    // Clears the registration only while it is still this window's own; another window may have
    // registered since, and it must go on receiving changes.
    if (CErrorList* errors = ErrorList(); errors != nullptr && errors->GetListWindow() == GetSafeHwnd()) {
        errors->SetListWindow(0);
    }
    CPageListbox::OnDestroy();
}

void CPageCfgDlgMaintenance::Fill()
{
    CGdiListbox& list = List();
    // The selection is dropped first, so that it does not refer to a row about to be deleted.
    list.SetSelection(-1);
    list.DeleteAllEntries();
    if (const CErrorList* errors = ErrorList()) {
        for (const auto& item : errors->Items()) {
            WString text;
            item->GetItemText(text);
            // The entry keeps the kind, never the item: the list deletes items whenever it changes.
            (void)list.AddEntry(CListEntry::WithSymbol(std::move(text), item->GetKind(), m_symbols,
                                                       item->GetSeverity() * kCellsPerSymbol));
        }
    }
    list.UpdateRows();
}

// Runs the action of the first item of this kind. False means that no such item exists any more,
// for example when it was removed between drawing the row and the press.
bool CPageCfgDlgMaintenance::Activate(std::int32_t kind)
{
    CErrorList* errors = ErrorList();
    if (errors == nullptr) {
        return false;
    }
    for (const auto& item : errors->Items()) {
        if (item->GetKind() == kind) {
            (void)item->Action(GetSafeHwnd());
            // Returns right after the action, without advancing the loop, because the action may
            // have changed the list being walked.
            return true;
        }
    }
    return false;
}

bool CPageCfgDlgMaintenance::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::ErrorListChanged && control == 0) {
        Fill();
        return true;
    }
    return CPageListbox::OnCommand(id, code, control);
}

LRESULT CPageCfgDlgMaintenance::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == kListControlId && lParam != 0) {
        const auto* note = reinterpret_cast<const ListRowNotify*>(lParam);
        // The row's value is the kind that Fill stored. The message counts as handled even if
        // Activate finds no item.
        if (note->header.code == kActivateId) {
            (void)Activate(note->value);
            return 1;
        }
    }
    return CPageListbox::OnMessage(message, wParam, lParam);
}
