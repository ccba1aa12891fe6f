/*
 * Describes the double-paper page as a table of fifteen rows on five sub-pages and adds two rules
 * of its own. The base class loads, shows and stores the rows, while OnRefresh lets the area mode
 * and the length switch enable the field that depends on them. The length detection can hold kinds
 * above 1 but is shown as Yes or No, so the constructor sets the real kind aside and StoreInto
 * puts it back.
 */
#include "pages/feeder/CPageCfgDlgFeederDP.h"

#include "core/CSystem.h"
#include "core/profiles/CProfileData.h"

namespace {

// Indexes into kRows, passed to Fields().Field(). The order must be that of the table: a row
// inserted in only one of the two makes OnRefresh and StoreInto work on the wrong fields.
enum Row {
    Enable,
    Error,
    Sound,
    SensorLeft,
    SensorLeftMiddle,
    SensorMiddle,
    SensorMiddleRight,
    SensorRight,
    Detection,
    Sensitivity,
    MinimalLength,
    AreaMode,
    AreaBoundary,
    LengthEnable,
    MaxOverlength,
};

// Tests bit 0 of the feature bits. A sensor field disabled by this rule is still loaded and
// stored, so its setting survives OK on a scanner without that sensor.
bool HasFiveSensors(const CSystem& system) { return (system.FeatureBits() & 1) != 0; }

// Stepped with Modulo and n = 3, so the values run 0, 1, 2, 0. A value outside the entries does
// not restart at 0: 7 becomes 8 modulo 3, which is 2.
constexpr FieldEntry kErrors[] = {{0, u"@CfgDlg.FeederDoublePaper.Error.0"},
                                  {1, u"@CfgDlg.FeederDoublePaper.Error.1"},
                                  {2, u"@CfgDlg.FeederDoublePaper.Error.2"}};
constexpr FieldEntry kDetections[] = {{0, u"@CfgDlg.FeederDoublePaper.Detection.0"},
                                      {1, u"@CfgDlg.FeederDoublePaper.Detection.1"}};
// Stepped with NextWithin, where n is the highest value and not the number of entries: with n = 3,
// 2 becomes 3 and 3 becomes 0. A fifth entry would need n = 4 to be reached.
constexpr FieldEntry kSensitivities[] = {{0, u"@CfgDlg.FeederDoublePaper.Sensitivity.0"},
                                         {1, u"@CfgDlg.FeederDoublePaper.Sensitivity.1"},
                                         {2, u"@CfgDlg.FeederDoublePaper.Sensitivity.2"},
                                         {3, u"@CfgDlg.FeederDoublePaper.Sensitivity.3"}};
// Three modes with n = 2, so 1 becomes 2 and 2 goes back to 0.
constexpr FieldEntry kAreaModes[] = {{0, u"@CfgDlg.FeederDoublePaper.Area.Mode.0"},
                                     {1, u"@CfgDlg.FeederDoublePaper.Area.Mode.1"},
                                     {2, u"@CfgDlg.FeederDoublePaper.Area.Mode.2"}};

// Millimetres stored: whole centimetres or inches with one decimal shown; the other with one
// centimetre decimal or two inch decimals.
constexpr std::int32_t kLengthUnit = 0x40000;
constexpr std::int32_t kOverlengthUnit = 0x30000;

// Label ids are odd and the value button takes the next number, so label 1001 has button 1002 and
// every row uses up two ids. Row order sets the order on a sub-page, not the ids: the sensors run
// 1007, 1013, 1011, 1015, 1009 from left to right. Keypad limits are in stored units, so the
// boundary's 50 to 1000 means 50 to 1000 millimetres. The rows with refresh set are the two that
// OnRefresh reads.
constexpr FieldRow kRows[] = {
    {.subKey = ".Enable",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Enable",
     .key = "F.DPED",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 0},
    {.subKey = ".Error",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Error",
     .key = "F.DPER",
     .entries = kErrors,
     .click = FieldClick::Modulo,
     .n = 3,
     .subPage = 0},
    {.subKey = ".Sound",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sound",
     .key = "F.DPSD",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 0},
    {.subKey = ".Sensor.Left",
     .labelId = 1007,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sensor.Left",
     .key = "F.DPSLT",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1},
    {.subKey = ".Sensor.LeftMiddle",
     .labelId = 1013,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sensor.Default",
     .key = "F.DPSLM",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1,
     .enabled = HasFiveSensors},
    {.subKey = ".Sensor.Middle",
     .labelId = 1011,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sensor.Middle",
     .key = "F.DPSME",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1},
    {.subKey = ".Sensor.MiddleRight",
     .labelId = 1015,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sensor.Default",
     .key = "F.DPSMR",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1,
     .enabled = HasFiveSensors},
    {.subKey = ".Sensor.Right",
     .labelId = 1009,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sensor.Right",
     .key = "F.DPSRT",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1},
    {.subKey = ".Detection",
     .labelId = 1017,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Detection",
     .key = "F.DPDN",
     .entries = kDetections,
     .click = FieldClick::Toggle,
     .subPage = 2},
    {.subKey = ".Sensitivity",
     .labelId = 1019,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Sensitivity",
     .key = "F.DPSY",
     .entries = kSensitivities,
     .click = FieldClick::NextWithin,
     .n = 3,
     .subPage = 2},
    {.subKey = ".MinimalLength",
     .labelId = 1021,
     .labelKey = u"@CfgDlg.FeederDoublePaper.MinimalLength",
     .key = "F.DPML",
     .kind = ValueKind::Unit,
     .unitKind = kLengthUnit,
     .storedUnit = 0.001f,
     .click = FieldClick::Keypad,
     .minimum = 0,
     .maximum = 1000,
     .reset = 0,
     .subPage = 2},
    {.subKey = ".Area.Mode",
     .labelId = 1023,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Area.Mode",
     .key = "F.DPAM",
     .entries = kAreaModes,
     .click = FieldClick::NextWithin,
     .n = 2,
     .subPage = 3,
     .refresh = true},
    {.subKey = ".Area.Boundary",
     .labelId = 1025,
     .labelKey = u"@CfgDlg.FeederDoublePaper.Area.Boundary",
     .key = "F.DPAB",
     .kind = ValueKind::Unit,
     .unitKind = kLengthUnit,
     .storedUnit = 0.001f,
     .click = FieldClick::Keypad,
     .minimum = 50,
     .maximum = 1000,
     .reset = 50,
     .subPage = 3},
    {.subKey = ".LenDetect.Enable",
     .labelId = 1027,
     .labelKey = u"@CfgDlg.FeederDoublePaper.LenDetect.Enable",
     .key = "F.DPLDE",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 4,
     .refresh = true},
    {.subKey = ".LenDetect.MaxOverlen",
     .labelId = 1029,
     .labelKey = u"@CfgDlg.FeederDoublePaper.LenDetect.MaxOverlen",
     .key = "F.DPLDMO",
     .kind = ValueKind::Unit,
     .unitKind = kOverlengthUnit,
     .storedUnit = 0.001f,
     .click = FieldClick::Keypad,
     .minimum = 5,
     .maximum = 150,
     .reset = 50,
     .subPage = 4},
};
// A row's subPage is a position in this array, not one of these numbers: subPage 3 picks the
// fourth element. The five positions hold 3, 5, 3, 2 and 2 rows.
constexpr int kSubPages[] = {3, 8, 6, 5, 5};

}  // namespace

CPageCfgDlgFeederDP::CPageCfgDlgFeederDP()
    : CPageCfgDlgProfileFields(3, kDialogId, "Layout.CfgDlg.FeederDoublePaper", kRows, kSubPages)
{
    // The base constructor has already loaded the field, so this is the stored kind, or 0 when no
    // profile was found.
    CGdiValueField& length = Fields().Field(LengthEnable);
    m_lengthKind = length.GetValue();
    // kNoYes has entries for 0 and 1 only, so a kind such as 2 is shown as 1.
    length.SetValue(m_lengthKind != 0 ? 1 : 0);
}

void CPageCfgDlgFeederDP::OnRefresh()
{
    // With the area mode or the length switch off, the dependent value cannot be tapped but keeps
    // its number and is still stored.
    Fields().Field(AreaBoundary).Enable(Fields().Field(AreaMode).IsSet());
    Fields().Field(MaxOverlength).Enable(Fields().Field(LengthEnable).IsSet());
}

void CPageCfgDlgFeederDP::StoreInto(CProfileData& data)
{
    // Has to come first: the table knows only the shown 0 or 1, and the assignment below must have
    // the last word on the kind.
    CPageCfgDlgProfileFields::StoreInto(data);
    // A stored kind other than 1 stays unless the operator switched it off; switching it on again
    // restores the kind of opening.
    const bool on = Fields().Field(LengthEnable).IsSet();
    // Opened with kind 2, On stores 2 and Off stores 0. Opened with 0, there is no kind to
    // restore, so On stores 1.
    data.m_dpLengthDetection = on ? (m_lengthKind != 0 ? m_lengthKind : 1) : 0;
}
