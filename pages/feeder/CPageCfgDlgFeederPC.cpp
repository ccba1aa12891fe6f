/*
 * Describes the paper-clip settings as a constant table of rows and hands it to the shared
 * profile-field base class, which gets the keys, labels and click behaviour from there. The only
 * logic of its own is the rule in OnRefresh that ties the switch to the four sensors. That rule
 * finds its fields by row position, so the table and the index constants have to agree.
 */
#include "pages/feeder/CPageCfgDlgFeederPC.h"

namespace {

constexpr int kEnableRow = 0;
// The sensors fill rows 1 to 4 of kRows without a gap, right after the switch in row 0. Moving or
// inserting rows there means changing these constants too.
constexpr int kFirstSensorRow = 1;
constexpr int kSensorCount = 4;

constexpr FieldEntry kSensitivities[] = {{0, u"@CfgDlg.FeederPaperClip.Sensitivity.0"},
                                         {1, u"@CfgDlg.FeederPaperClip.Sensitivity.1"},
                                         {2, u"@CfgDlg.FeederPaperClip.Sensitivity.2"},
                                         {3, u"@CfgDlg.FeederPaperClip.Sensitivity.3"}};

constexpr FieldRow kRows[] = {
    {.subKey = ".Enable",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.FeederPaperClip.Enable",
     .key = "F.PC",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 0},
    {.subKey = ".Sensor1",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.FeederPaperClip.Sensor1",
     .key = "F.PCS1",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1,
     .refresh = true},
    {.subKey = ".Sensor2",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.FeederPaperClip.Sensor2",
     .key = "F.PCS2",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1,
     .refresh = true},
    {.subKey = ".Sensor3",
     .labelId = 1007,
     .labelKey = u"@CfgDlg.FeederPaperClip.Sensor3",
     .key = "F.PCS3",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1,
     .refresh = true},
    {.subKey = ".Sensor4",
     .labelId = 1009,
     .labelKey = u"@CfgDlg.FeederPaperClip.Sensor4",
     .key = "F.PCS4",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1,
     .refresh = true},
    {.subKey = ".Sensitivity",
     .labelId = 1011,
     .labelKey = u"@CfgDlg.FeederPaperClip.Sensitivity",
     .key = "F.PCSE",
     .entries = kSensitivities,
     .click = FieldClick::NextWithin,
     .n = 3,
     .subPage = 1},
};
constexpr int kSubPages[] = {1, 8};

}  // namespace

CPageCfgDlgFeederPC::CPageCfgDlgFeederPC()
    : CPageCfgDlgProfileFields(1, kDialogId, "Layout.CfgDlg.FeederPaperClip", kRows, kSubPages)
{
}

void CPageCfgDlgFeederPC::OnRefresh()
{
    bool anySensor = false;
    for (int i = 0; i < kSensorCount; ++i) {
        anySensor = anySensor || Fields().Field(kFirstSensorRow + i).IsSet();
    }
    CGdiValueField& enable = Fields().Field(kEnableRow);
    // Only the case without a sensor writes the switch. With sensor values 0, 0, 1, 0 it keeps its
    // value and can be changed; with 0, 0, 0, 0 it goes to 0 and is locked. Setting a sensor later
    // unlocks it but does not turn it on again.
    if (!anySensor) {
        enable.SetValue(0);
    }
    enable.Enable(anySensor);
}
