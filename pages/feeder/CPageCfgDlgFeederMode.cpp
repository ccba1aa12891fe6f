/*
 * Describes the feeder page as a table of nine rows on three sub-pages and handles the feeder mode
 * itself. The table runs the taps of the other eight rows, but a tap on the mode is caught in
 * OnCommand and opens a list of picture tiles through ChooseMode. One mode depends on the motor
 * version, so the constructor adds its text to the field and ChooseMode adds its tile under the
 * same condition. The choice stays in the field until the base class stores it on OK.
 */
#include "pages/feeder/CPageCfgDlgFeederMode.h"

#include "core/CSystem.h"
#include "pages/common/ListChoice.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

namespace {

// Position of the mode row in kRows, which therefore has to stay first.
constexpr int kModeRow = 0;
constexpr std::int32_t kModeWithMotor = 7;  // offered only with motor version 2 or later
constexpr int kCidEntryStyle = 1;           // the button style whose strip settings the tiles take

bool HasReloadTime(const CSystem& system) { return system.ScannerModel().HasReloadTime(); }
// Without a system the mode is not offered.
bool OffersModeWithMotor() { return CSystem::Instance() != nullptr && CSystem::Instance()->MotorVersion() > 1; }

// The mode's texts for display in the field. Mode 7 is left out because a constant table cannot
// depend on the motor; the constructor appends it.
constexpr FieldEntry kModes[] = {
    {-1, u"@CfgDlg.FeederMode.Mode.-1"}, {0, u"@CfgDlg.FeederMode.Mode.0"}, {1, u"@CfgDlg.FeederMode.Mode.1"},
    {2, u"@CfgDlg.FeederMode.Mode.2"},   {3, u"@CfgDlg.FeederMode.Mode.3"}, {4, u"@CfgDlg.FeederMode.Mode.4"},
    {5, u"@CfgDlg.FeederMode.Mode.5"},
};
// The array order is the order in which the list page offers the choices, so 0 stands third here.
// The stored value is the key, and moving an entry changes no setting.
constexpr FieldEntry kPreFeed[] = {{1, u"@CfgDlg.FeederMode.PreFeed.1"},
                                   {2, u"@CfgDlg.FeederMode.PreFeed.2"},
                                   {0, u"@CfgDlg.FeederMode.PreFeed.0"},
                                   {3, u"@CfgDlg.FeederMode.PreFeed.3"}};
constexpr FieldEntry kAutoLift[] = {{0, u"@CfgDlg.FeederMode.AutoLift.0"},
                                    {1, u"@CfgDlg.FeederMode.AutoLift.1"},
                                    {2, u"@CfgDlg.FeederMode.AutoLift.2"},
                                    {3, u"@CfgDlg.FeederMode.AutoLift.3"},
                                    {4, u"@CfgDlg.FeederMode.AutoLift.4"}};
constexpr FieldEntry kAutoDown[] = {{0, u"@CfgDlg.FeederMode.AutoDown.0"}, {1, u"@CfgDlg.FeederMode.AutoDown.1"}};
constexpr FieldEntry kReFeed[] = {{0, u"@CfgDlg.FeederMode.ReFeed.0"},
                                  {1, u"@CfgDlg.FeederMode.ReFeed.1"},
                                  {2, u"@CfgDlg.FeederMode.ReFeed.2"},
                                  {3, u"@CfgDlg.FeederMode.ReFeed.3"}};
constexpr FieldEntry kSoftFeed[] = {{0, u"@CfgDlg.FeederMode.SoftFeed.0"}, {1, u"@CfgDlg.FeederMode.SoftFeed.1"}};

// Milliseconds stored, seconds with one decimal shown.
constexpr std::int32_t kTimeUnit = 0x80000;

// The mode row has no click because the page handles its tap. Choices with more than two entries
// open a list, while most two-way ones toggle. Both reload times are stored in milliseconds: a
// reset of 5000 is 5.0 seconds, and the limits are 0.5 to 30.0 seconds for the first and 0.5 to
// 50.0 for the second.
constexpr FieldRow kRows[] = {
    {.subKey = ".Mode",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.FeederMode.Mode",
     .key = "F.ME",
     .entries = kModes,
     .subPage = 0},
    {.subKey = ".PreFeed",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.FeederMode.PreFeed",
     .key = "F.PFD",
     .entries = kPreFeed,
     .click = FieldClick::List,
     .subPage = 1},
    {.subKey = ".ExtendedFeed",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.FeederMode.ExtendedFeed",
     .key = "F.EFD",
     .entries = kNoYes,
     .click = FieldClick::Toggle,
     .subPage = 1},
    {.subKey = ".AutoLift",
     .labelId = 1007,
     .labelKey = u"@CfgDlg.FeederMode.AutoLift",
     .key = "F.AL",
     .entries = kAutoLift,
     .click = FieldClick::List,
     .subPage = 1},
    {.subKey = ".AutoDown",
     .labelId = 1009,
     .labelKey = u"@CfgDlg.FeederMode.AutoDown",
     .key = "F.AD",
     .entries = kAutoDown,
     .click = FieldClick::List,
     .subPage = 1},
    {.subKey = ".ReFeed",
     .labelId = 1011,
     .labelKey = u"@CfgDlg.FeederMode.ReFeed",
     .key = "F.RF",
     .entries = kReFeed,
     .click = FieldClick::List,
     .subPage = 1},
    {.subKey = ".SoftFeed",
     .labelId = 1013,
     .labelKey = u"@CfgDlg.FeederMode.SoftFeed",
     .key = "F.SF",
     .entries = kSoftFeed,
     .click = FieldClick::Toggle,
     .subPage = 1},
    {.subKey = ".ReloadTime",
     .labelId = 1015,
     .labelKey = u"@CfgDlg.FeederMode.ReloadTime",
     .key = "F.RT",
     .kind = ValueKind::Unit,
     .unitKind = kTimeUnit,
     .storedUnit = 0.001f,
     .click = FieldClick::Keypad,
     .minimum = 500,
     .maximum = 30000,
     .reset = 5000,
     .subPage = 2,
     .enabled = HasReloadTime},
    {.subKey = ".ReloadTimePlus",
     .labelId = 1017,
     .labelKey = u"@CfgDlg.FeederMode.ReloadTimePlus",
     .key = "F.RTP",
     .kind = ValueKind::Unit,
     .unitKind = kTimeUnit,
     .storedUnit = 0.001f,
     .click = FieldClick::Keypad,
     .minimum = 500,
     .maximum = 50000,
     .reset = 5000,
     .subPage = 2,
     .enabled = HasReloadTime},
};
// Looked up by a row's subPage: position 0 holds the mode, 1 the six feed and lift settings, 2 the
// two reload times.
constexpr int kSubPages[] = {1, 9, 5};

// The mode list's tiles in their order, with the mode each stands for.
struct ModeTile {
    std::uint32_t contentId;
    std::int32_t mode;
};
// Tiles appear in this order, so mode 0 comes before -1. A mode needs both a tile here and a text
// in the field: without the tile it cannot be chosen, without the text the field has no entry to
// show for it.
constexpr ModeTile kModeTiles[] = {{4020, 0}, {4019, -1}, {4021, 1}, {4022, 2},
                                   {4023, 3}, {4024, 4},  {4025, 5}, {4038, kModeWithMotor}};

}  // namespace

CPageCfgDlgFeederMode::CPageCfgDlgFeederMode()
    : CPageCfgDlgProfileFields(1, kDialogId, "Layout.CfgDlg.FeederMode", kRows, kSubPages)
{
    // The entry goes in after the base constructor has loaded the value; the field takes entries
    // at run time, unlike the table.
    if (OffersModeWithMotor()) {
        Fields().Field(kModeRow).AddEntry(kModeWithMotor, u"@CfgDlg.FeederMode.Mode.7");
    }
}

bool CPageCfgDlgFeederMode::OnCommand(UINT id, UINT code, HWND control)
{
    // Value button of the mode row, 1001 + 1 = 1002. The test must precede the base call, since
    // the table claims its value buttons even when their click is None, and the tap would end
    // there.
    if (code == BN_CLICKED && id == Fields().Row(kModeRow).labelId + 1) {
        ChooseMode();
        return true;
    }
    return CPageCfgDlgProfileFields::OnCommand(id, code, control);
}

void CPageCfgDlgFeederMode::ChooseMode()
{
    CGdiValueField& field = Fields().Field(kModeRow);
    CPageListbox list(0, HelpId(), u"@CfgDlg.FeederMode.Title", kFieldListDialogId);
    // Asked once for the whole loop, with the same test as in the constructor.
    const bool withMotor = OffersModeWithMotor();
    for (const ModeTile& tile : kModeTiles) {
        if (tile.mode != kModeWithMotor || withMotor) {
            (void)list.List().AddEntry(CListEntry::FromCid(tile.contentId, kCidEntryStyle, tile.mode));
        }
    }
    // Tests whether something was chosen, not the value, so modes 0 and -1 count as choices.
    // Cancel leaves the field as it was, even when it holds a 7 that has no tile on this scanner.
    if (const auto chosen = RunListChoice(list, *this, field.GetValue())) {
        field.SetValue(*chosen);
    }
}
