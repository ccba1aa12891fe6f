/*
 * Edits a switch and a delay that live in the system record. The constructor copies both into the
 * field table, clicks change the fields only, and OnOk copies them back before it arms the timer.
 * The switch is toggled by the table, whereas the delay goes through ChooseTime, because the field
 * and its keypad use different units.
 */
#include "pages/settings/CPageCfgDlgPowerDown.h"

#include "core/CSystem.h"
#include "pages/common/NumberKeypad.h"

namespace {

constexpr FieldRow kRows[] = {
    {.subKey = ".Enable",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.PowerDown.Enable",
     .entries = kNoYes,
     .click = FieldClick::Toggle},
    {.subKey = ".Time",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.PowerDown.Time",
     .kind = ValueKind::Unit,
     .unitKind = 0x70000,  // hours and minutes
     .storedUnit = 60.0f},
};
// Indices into kRows; they must follow its order.
constexpr int kEnableRow = 0;
constexpr int kTimeRow = 1;
// The keypad asks for minutes.
constexpr std::int32_t kMinutesUnit = 0x60000;

}  // namespace

CPageCfgDlgPowerDown::CPageCfgDlgPowerDown()
    : CPageCfgDlgBase(2, kDialogId, kDialogId, u"@CfgDlg.PowerDown.Title"), m_fields("Layout.CfgDlg.PowerDown", kRows)
{
    if (CSystem* system = CSystem::Instance()) {
        const SystemRecord& record = system->SystemData().Record();
        m_fields.Field(kEnableRow).SetValue(record.powerDownOn);
        m_fields.Field(kTimeRow).SetValue(record.powerDownDelay);
    }
}

void CPageCfgDlgPowerDown::OnInitPage() { (void)m_fields.Create(*this); }

void CPageCfgDlgPowerDown::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }

bool CPageCfgDlgPowerDown::OnCommand(UINT id, UINT code, HWND control)
{
    // The time row names no click action in kRows, so its value is handled here, ahead of the
    // table.
    if (code == BN_CLICKED && id == kTimeValueId) {
        ChooseTime();
        return true;
    }
    if (code == BN_CLICKED && m_fields.OnClick(*this, id)) {
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgPowerDown::ChooseTime()
{
    CGdiValueField& field = m_fields.Field(kTimeRow);
    // The keypad gets the same scale of 60 as the row's storedUnit, so the number needs no
    // conversion: 90 is typed as minutes, stored as 90 and shown as one hour and thirty minutes.
    const KeypadNumberArgs args{field.GetValue(), CUnitValue(kMinutesUnit, 60.0f), HelpId(),
                                WString(u"@CfgDlg.PowerDown.Time.Title")};
    if (const auto typed =
            RunNumberKeypad<CPageKeypadNum02>(GetSafeHwnd(), kMinMinutes, kMaxMinutes, kDefaultMinutes, args)) {
        field.SetValue(*typed);
    }
}

int CPageCfgDlgPowerDown::OnOk()
{
    if (CSystem* system = CSystem::Instance()) {
        SystemRecord& record = system->SystemData().Record();
        record.powerDownOn = std::uint16_t(m_fields.Field(kEnableRow).GetValue());
        record.powerDownDelay = std::uint16_t(m_fields.Field(kTimeRow).GetValue());
        system->ArmPowerDownTimer();
    }
    return 1;
}
