/*
 * Edits the scanner's name as a working copy in m_name, read from the system record by the
 * constructor and written back only by OnOk. Field 0 merely displays the copy, so a change of
 * m_name has to be followed by SetText, as EditName does.
 */
#include "pages/system/CPageCfgDlgKennung.h"

#include "core/CSystem.h"
#include "ui/controls/CPageKeypad.h"

namespace {

constexpr FieldRow kRows[] = {
    {.subKey = ".Name", .labelId = 1001, .labelKey = u"@CfgDlg.Kennung.Kennung", .kind = ValueKind::FreeText},
};

}  // namespace

CPageCfgDlgKennung::CPageCfgDlgKennung()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""), m_fields("Layout.CfgDlg.Kennung", kRows)
{
    if (CSystem* system = CSystem::Instance()) {
        m_name = system->SystemData().Record().GetScannerName();
    }
}

void CPageCfgDlgKennung::OnInitPage()
{
    (void)m_fields.Create(*this);
    m_fields.Field(0).SetText(m_name);
}

void CPageCfgDlgKennung::EditName()
{
    CPageKeypad keypad(kKeypadLayout, 0, HelpId(), u"@CfgDlg.Kennung.Kennung.Title");
    keypad.SetValueText(m_name);
    keypad.SetInitialText(m_name);
    // Leaving the keypad in any way but OK keeps both the name and its display.
    if (keypad.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    m_name = keypad.ValueText();
    m_fields.Field(0).SetText(m_name);
}

bool CPageCfgDlgKennung::OnCommand(UINT id, UINT code, HWND control)
{
    // The row in kRows names only the label id 1001; the click that opens the keypad comes from
    // the value's id 1002.
    if (code == BN_CLICKED && id == kNameValueId) {
        EditName();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

int CPageCfgDlgKennung::OnOk()
{
    if (CSystem* system = CSystem::Instance()) {
        // The record keeps the first 255 characters, terminated.
        system->SystemData().Record().SetScannerName(m_name);
    }
    return 1;
}

void CPageCfgDlgKennung::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }
