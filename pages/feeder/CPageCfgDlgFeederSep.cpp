/*
 * Supplies a two-row table, the separation switch and its pressure, to the profile-field base
 * class, with a feature test deciding whether the pressure row is enabled.
 */
#include "pages/feeder/CPageCfgDlgFeederSep.h"

#include "core/CSystem.h"

namespace {

// Tests the bit of value 2 alone: feature bits 6 give true, 5 give false.
bool HasPressure(const CSystem& system) { return (system.FeatureBits() & 2) != 0; }

constexpr FieldRow kRows[] = {
    {.subKey = ".Enable",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.FeederSeparation.Enable",
     .key = "F.SN",
     .entries = kNoYes,
     .click = FieldClick::Toggle},
    {.subKey = ".Pressure",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.FeederSeparation.Pressure",
     .key = "F.SNP",
     .kind = ValueKind::Number,
     .click = FieldClick::IntegerKeypad,
     .minimum = 1,
     .maximum = 15,
     .reset = 8,
     .enabled = HasPressure},
};

}  // namespace

CPageCfgDlgFeederSep::CPageCfgDlgFeederSep()
    : CPageCfgDlgProfileFields(2, kDialogId, "Layout.CfgDlg.FeederSeparation", kRows, {})
{
}
