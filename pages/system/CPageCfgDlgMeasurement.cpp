/*
 * Shows one toggling row for the unit of length and carries its value between the system record
 * and the screen. The constructor reads the record, clicks change only the field, and OnOk writes
 * the field back, so leaving without OK keeps the record as it was.
 */
#include "pages/system/CPageCfgDlgMeasurement.h"

#include "core/CSystem.h"

namespace {

constexpr FieldEntry kSystems[] = {{0, u"@Text.Unit.MM.Name"}, {1, u"@Text.Unit.Inch.Name"}};

constexpr FieldRow kRows[] = {
    {.subKey = ".Length",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.Measurement.Length",
     .entries = kSystems,
     .click = FieldClick::Toggle},
};

}  // namespace

CPageCfgDlgMeasurement::CPageCfgDlgMeasurement()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""), m_fields("Layout.CfgDlg.Measurement", kRows)
{
    if (CSystem* system = CSystem::Instance()) {
        m_fields.Field(0).SetValue(system->SystemData().Record().measurementSystem);
    }
}

void CPageCfgDlgMeasurement::OnInitPage() { (void)m_fields.Create(*this); }

int CPageCfgDlgMeasurement::OnOk()
{
    if (CSystem* system = CSystem::Instance()) {
        system->SystemData().Record().measurementSystem = m_fields.Field(0).GetValue();
    }
    return 1;
}

void CPageCfgDlgMeasurement::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }

bool CPageCfgDlgMeasurement::OnCommand(UINT id, UINT code, HWND control)
{
    // A click that the table does not take goes on to the base class.
    if (code == BN_CLICKED && m_fields.OnClick(*this, id)) {
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}
