/*
 * Holds two constant tables, one of buttons and titles keyed by identifier and one of the layout
 * pages keyed by page kind, and hands out pointers to their rows. Small constexpr builders fill in
 * the columns that a group of rows shares; rows that fit no group are written out in full. The
 * build itself checks the row count and the order of the identifiers, because the search by
 * identifier depends on that order. Callers either look up one key or walk a table with its count
 * and index functions. Nothing has to be initialised first, and a key or index without a row gives
 * null.
 */
#include "core/ContentIdTable.h"

#include <iterator>

#include "foundation/util/CBinarySearch.h"

namespace {

// Carries the ".vod" ending because the menu image names in the rows carry it too; the "CidBtn_"
// names are written without one. Keep the form of the group when adding a name.
constexpr const WChar* kMenuMask = u"MenuBtn_Mask.vod";
// Also named directly by the layout rows 2604 to 2607, which are written out in full, so a change
// here reaches more than the rows built by Cid and Page.
constexpr const WChar* kCidMask = u"CidBtn_Mask";

// A menu button: label, ".vod" strip of three cells with the common menu mask.
constexpr ContentIdInfo Menu(std::uint32_t id, const WChar* label, const WChar* image)
{
    // The columns are filled by position: identifier, label, image, mask, cells, flags, states,
    // placement. Menu rows leave the last three at zero; one that needs any of them has to be
    // written out in full, as 2020 is for its animation flag.
    return {id, label, image, kMenuMask, 3, 0, 0, 0};
}

// A row with a label only (page and dialog titles).
constexpr ContentIdInfo Title(std::uint32_t id, const WChar* label)
{
    // Without image and mask the number of cells is zero as well. The label may also be null, as
    // in rows 2403 to 2405 and 2501, which hold nothing but their identifier. A row that is found
    // is therefore no promise of a text or a picture, and its users must allow for null in both.
    return {id, label, nullptr, nullptr, 0, 0, 0, 0};
}

// An operator function with the common "CidBtn_Mask" and three cells.
constexpr ContentIdInfo Cid(std::uint32_t id, const WChar* label, const WChar* image, std::uint32_t flags,
                            std::uint32_t states, std::uint32_t placement)
{
    // The last three arguments share one type, so a swapped pair still compiles and gives wrong
    // behaviour without a message. Example: row 4030 passes CID_FLAG_PRESSED_AND_CHECK as flags,
    // 0x04 as states and CID_PLACE_ALL as placement.
    return {id, label, image, kCidMask, 3, flags, states, placement};
}

// A configuration-page button: no flags, no state rule, never placed, except for the three that
// may run while idle and the two that may be placed.
constexpr ContentIdInfo Page(std::uint32_t id, const WChar* label, const WChar* image, std::uint32_t states = 0,
                             std::uint32_t placement = 0)
{
    // The fourth argument is the states here but the flags in Cid, so a row cannot move from one
    // builder to the other unchanged. Placement comes last, so a row that may be placed must name
    // its states too, as 4103 does with 0x04 and CID_PLACE_ALL.
    return {id, label, image, kCidMask, 3, 0, states, placement};
}

// A mask with bits 0, 1, 2, 3 and 5 set. The feeder, function and paper-clip operator rows share
// it, so a change here alters all of them at once; the configuration pages for the same subjects
// keep their own value.
constexpr std::uint32_t kFeederStates = 0x2F;
// The feeder mask without bit 1: 0x2F less 0x02 gives 0x2D. It serves the speed presets, 4211 and
// 4500. Row 4003 has the same value written as a number, so it does not follow a change made here.
constexpr std::uint32_t kSpeedStates = 0x2D;

// Sorted ascending by id; the tests check order, uniqueness and the row count.
constexpr ContentIdInfo kContentIds[] = {
    // Menu buttons.
    Menu(2003, u"@MIDButton.Cancel", u"MenuBtn_Cancel.vod"),
    Menu(2004, u"@MIDButton.Ok", u"MenuBtn_Ok.vod"),
    Menu(2005, u"@MIDButton.ContentSwitch", u"MenuBtn_ContentSwitch.vod"),
    Menu(2006, u"@MIDButton.MainMenu", u"MenuBtn_MainMenu.vod"),
    Menu(2008, u"@MIDButton.Edit", u"MenuBtn_Edit.vod"),
    Menu(2009, u"@MIDButton.Copy", u"MenuBtn_Copy.vod"),
    Menu(2010, u"@MIDButton.Delete", u"MenuBtn_Delete.vod"),
    Menu(2012, u"@MIDButton.Extended", u"MenuBtn_Extended.vod"),
    Menu(2013, u"@MIDButton.DeleteAll", u"MenuBtn_DeleteAll.vod"),
    Menu(2014, u"@MIDButton.Rename", u"MenuBtn_Rename.vod"),
    Menu(2015, u"@MIDButton.Save", u"MenuBtn_Save.vod"),
    Menu(2016, u"@MIDButton.ErrorCode", u"MenuBtn_ErrorCode.vod"),
    Menu(2017, u"@MIDButton.Prev", u"MenuBtn_Prev.vod"),
    Menu(2018, u"@MIDButton.Next", u"MenuBtn_Next.vod"),
    Menu(2019, u"@MIDButton.Remove", u"MenuBtn_Remove.vod"),
    {2020, nullptr, u"CidBtn_Wait", u"CidBtn_WaitM", 36, CID_FLAG_ANIMATED, 0, 0},
    Menu(2021, u"@MIDButton.New", u"MenuBtn_New.vod"),
    Menu(2022, u"@MIDButton.User.Stick", u"MenuBtn_UserStick.vod"),
    {2023, nullptr, u"MenuBtn_UserLogInOut.vod", u"MenuBtn_UserLogInOutM.vod", 6, 0, 0, 0},
    Menu(2025, u"@MIDButton.SaveAll", u"MenuBtn_Save.vod"),
    Menu(2026, u"@MIDButton.IDApply1", u"MenuBtn_IDApply.vod"),
    Menu(2027, u"@MIDButton.IDApply30", u"MenuBtn_IDApply.vod"),
    Menu(2028, u"@MIDButton.InkReplaced", u"MenuBtn_InkReplaced.vod"),
    // Main-screen titles.
    Title(2101, u"@PageMain.Pause.Title"),
    Title(2102, u"@PageMain.Scan.Title"),
    Title(2103, u"@PageMain.Idle.Title"),
    // Error-page buttons.
    {2301, nullptr, u"ErrPageBtn_Prev.vod", nullptr, 3, 0, 0, 0},
    {2302, nullptr, u"ErrPageBtn_Next.vod", nullptr, 3, 0, 0, 0},
    // List-box scroll and row buttons, keypad dialogs.
    {2401, nullptr, nullptr, nullptr, 0, CID_FLAG_AUTO_REPEAT, 0, 0},
    {2402, nullptr, nullptr, nullptr, 0, CID_FLAG_AUTO_REPEAT, 0, 0},
    Title(2403, nullptr),
    Title(2404, nullptr),
    Title(2405, nullptr),
    Title(2501, nullptr),
    // Dialog titles.
    Title(2503, u"@CfgDlg.LayoutMain.Title"),
    Title(2504, u"@CfgDlg.LayoutEx.Title"),
    Title(2505, u"@CfgDlg.LayoutSub.Title"),
    Title(2506, u"@CfgDlg.LayoutCopy.Title"),
    Title(2507, u"@CfgDlg.LayoutError.Title"),
    Title(2508, u"@CfgDlg.LayoutErrorCopy.Title"),
    Title(2509, u"@CfgDlg.LayoutErrorRen.Title"),
    Title(2510, u"@CfgDlg.LayoutErrorSub.Title"),
    Title(2511, u"@CfgDlg.Profiles.Copy.Title"),
    Title(2512, u"@CfgDlg.Connection.Title"),
    Title(2513, u"@CfgDlg.Language.Title"),
    Title(2514, u"@CfgDlg.Kennung.Title"),
    Title(2515, u"@CfgDlg.PowerDown.Title"),
    Title(2516, u"@CfgDlg.Profile.Title"),
    Title(2517, u"@CfgDlg.ProfileEx.Title"),
    Title(2518, u"@CfgDlg.ProfileCopy.Title"),
    Title(2519, u"@CfgDlg.Info.Title"),
    Title(2520, u"@CfgDlg.Image.Title"),
    Title(2521, u"@CfgDlg.FeederMode.Title"),
    Title(2522, u"@CfgDlg.FeederModeEx.Title"),
    Title(2523, u"@CfgDlg.FeederDoublePaper.Title"),
    Title(2524, u"@CfgDlg.FeederDoublePaperEx.Title"),
    Title(2525, u"@CfgDlg.FeederSeparation.Title"),
    Title(2526, u"@CfgDlg.CalPaper.Title"),
    Title(2527, u"@CfgDlg.CalPaperAuto.Title"),
    Title(2528, u"@CfgDlg.Shutter.Title"),
    Title(2529, u"@CfgDlg.WhiteFader.Start.Title"),
    Title(2530, u"@CfgDlg.WhiteFader.StartEx.Title"),
    Title(2531, u"@CfgDlg.WhiteFader.Process.Title"),
    Title(2532, u"@CfgDlg.ServiceMode.Title"),
    Title(2534, u"@CfgDlg.Patchcode.Shutter.Title"),
    Title(2535, u"@CfgDlg.Patchcode.Function.Title"),
    Title(2536, u"@CfgDlg.Sort.Process.Title"),
    Title(2539, u"@CfgDlg.Sensors.Title"),
    Title(2540, u"@CfgDlg.TestMode.Scan.Title"),
    Title(2541, u"@CfgDlg.TestMode.Component.Title"),
    Title(2542, u"@CfgDlg.Measurement.Title"),
    Title(2543, u"@CfgDlg.SystemTime.Title"),
    Title(2544, u"@CfgDlg.User.LogIn.Title"),
    Title(2545, u"@CfgDlg.User.Administration.Title"),
    Title(2546, u"@CfgDlg.User.Edit.Title"),
    Title(2547, u"@CfgDlg.User.New.Title"),
    Title(2548, u"@CfgDlg.User.USBStick.Title"),
    Title(2549, u"@CfgDlg.User.Select.Title"),
    Title(2550, u"@CfgDlg.Pedal.Title"),
    Title(2551, u"@CfgDlg.Patchcode.Event.Title"),
    Title(2552, u"@CfgDlg.Hardware.Config.Title"),
    Title(2553, u"@CfgDlg.ScannerID.Title"),
    Title(2555, u"@CfgDlg.CIDRename.Title"),
    Title(2556, u"@CfgDlg.InkLevel.Title"),
    Title(2557, u"@CfgDlg.Maintenance.Title"),
    Title(2558, u"@CfgDlg.FeederPaperClip.Title"),
    // Layout buttons.
    {2601, u"@CIDButton.Null", u"CidBtn_Null", u"CidBtn_NullM", 3, 0, 0, CID_PLACE_ALL},
    {2604, u"@CIDButton.LayoutIdle", u"CidBtn_LayoutIdle", kCidMask, 3, 0, 0, 0},
    {2605, u"@CIDButton.LayoutScan", u"CidBtn_LayoutScan", kCidMask, 3, 0, 0, 0},
    {2606, u"@CIDButton.LayoutPause", u"CidBtn_LayoutPause", kCidMask, 3, 0, 0, 0},
    {2607, u"@CIDButton.LayoutError", u"CidBtn_LayoutError", kCidMask, 3, 0, 0, 0},
    {2621, u"@CIDButton.Pedal.Null", u"CidBtn_Null", u"CidBtn_NullM", 3, 0, 0, CID_PLACE_ALL},
    // Operator functions and main-screen buttons.
    Cid(4003, u"@CIDButton.Start", u"CidBtn_Start", 0, 0x2D, CID_PLACE_ALL),
    Cid(4004, u"@CIDButton.Pause", u"CidBtn_Pause", 0, 0x2A, CID_PLACE_ALL),
    Cid(4005, u"@CIDButton.Stop", u"CidBtn_Stop", 0, 0x2B, CID_PLACE_ALL),
    Cid(4006, u"@CIDButton.Start.Again", u"CidBtn_Start", 0, 0, CID_PLACE_ALL),
    Cid(4011, u"@CIDButton.Update", u"CidBtn_Update", 0, 0, 0),
    Cid(4012, u"@CIDButton.CalTouch", u"CidBtn_CalTouch", 0, 0, 0),
    Cid(4013, u"@CIDButton.Abort", u"CidBtn_Abort", 0, 0x2B, CID_PLACE_ALL),
    // Feeder-mode presets.
    Cid(4019, u"@CIDButton.Feeder.Mode.1", u"CidBtn_FeederMode1", CID_FLAG_CHECK_LOOK, kFeederStates, CID_PLACE_ALL),
    Cid(4020, u"@CIDButton.Feeder.Mode.0", u"CidBtn_FeederMode0", CID_FLAG_CHECK_LOOK, kFeederStates, CID_PLACE_ALL),
    Cid(4021, u"@CIDButton.Feeder.Mode.100", u"CidBtn_FeederMode100", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4022, u"@CIDButton.Feeder.Mode.200", u"CidBtn_FeederMode200", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4023, u"@CIDButton.Feeder.Mode.300", u"CidBtn_FeederMode300", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4024, u"@CIDButton.Feeder.Mode.400", u"CidBtn_FeederMode400", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4025, u"@CIDButton.Feeder.Mode.500", u"CidBtn_FeederMode500", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4026, u"@CIDButton.Feeder.DoublePaper", u"CidBtn_FeederDP", CID_FLAG_CHECK_LOOK, kFeederStates, CID_PLACE_ALL),
    Cid(4027, u"@CIDButton.Feeder.Separation", u"CidBtn_FeederSep", CID_FLAG_CHECK_LOOK, kFeederStates, CID_PLACE_ALL),
    Cid(4028, u"@CIDButton.Feeder.Up", u"CidBtn_FeederUp", 0, kFeederStates, CID_PLACE_ALL),
    Cid(4029, u"@CIDButton.Feeder.Down", u"CidBtn_FeederDown", 0, kFeederStates, CID_PLACE_ALL),
    // Profiles.
    Cid(4030, u"@CIDButton.Profile1", u"CidBtn_Profile1", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4031, u"@CIDButton.Profile2", u"CidBtn_Profile2", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4032, u"@CIDButton.Profile3", u"CidBtn_Profile3", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4033, u"@CIDButton.Profile4", u"CidBtn_Profile4", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4034, u"@CIDButton.Profile5", u"CidBtn_Profile5", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4035, u"@CIDButton.Profile6", u"CidBtn_Profile6", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4036, u"@CIDButton.Profile7", u"CidBtn_Profile7", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4037, u"@CIDButton.Profile8", u"CidBtn_Profile8", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4038, u"@CIDButton.Feeder.Mode.750", u"CidBtn_FeederMode750", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4040, u"@CIDButton.Service1", u"CidBtn_Service1", 0, 0, 0),
    // Speed presets (4054 to 4056 are the model-B forms of 4052, 4053 and 4050).
    Cid(4041, u"@CIDButton.Speed.10", u"CidBtn_Speed010", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4042, u"@CIDButton.Speed.20", u"CidBtn_Speed020", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4043, u"@CIDButton.Speed.30", u"CidBtn_Speed030", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4044, u"@CIDButton.Speed.40", u"CidBtn_Speed040", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4045, u"@CIDButton.Speed.50", u"CidBtn_Speed050", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4046, u"@CIDButton.Speed.60", u"CidBtn_Speed060", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4047, u"@CIDButton.Speed.70", u"CidBtn_Speed070", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4048, u"@CIDButton.Speed.80", u"CidBtn_Speed080", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4049, u"@CIDButton.Speed.90", u"CidBtn_Speed090", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4050, u"@CIDButton.Speed.100", u"CidBtn_Speed100", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4051, u"@CIDButton.Speed.130", u"CidBtn_Speed130", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4052, u"@CIDButton.Speed.160", u"CidBtn_Speed160", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4053, u"@CIDButton.Speed.200", u"CidBtn_Speed200", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4054, u"@CIDButton.Speed.170", u"CidBtn_Speed170", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4055, u"@CIDButton.Speed.220", u"CidBtn_Speed220", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4056, u"@CIDButton.Speed.110", u"CidBtn_Speed110", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    // Function commands.
    Cid(4060, u"@CIDButton.Func.1", u"CidBtn_Func1", 0, kFeederStates, CID_PLACE_ALL),
    Cid(4061, u"@CIDButton.Func.2", u"CidBtn_Func2", 0, kFeederStates, CID_PLACE_ALL),
    Cid(4062, u"@CIDButton.Func.3", u"CidBtn_Func3", 0, kFeederStates, CID_PLACE_ALL),
    Cid(4063, u"@CIDButton.Func.4", u"CidBtn_Func4", 0, kFeederStates, CID_PLACE_ALL),
    // User profiles.
    Cid(4070, u"@CIDButton.UProfile1", u"CidBtn_UProfile1", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    Cid(4071, u"@CIDButton.UProfile2", u"CidBtn_UProfile2", CID_FLAG_PRESSED_AND_CHECK, 0x04, CID_PLACE_ALL),
    // Configuration pages.
    Page(4102, u"@CIDButton.Connection", u"CidBtn_Connection"),
    Page(4103, u"@CIDButton.Language", u"CidBtn_Flaggen", 0x04, CID_PLACE_ALL),
    Page(4104, u"@CIDButton.Kennung", u"CidBtn_Kennung"),
    Page(4105, u"@CIDButton.PowerDown", u"CidBtn_EnergyStar"),
    Page(4107, u"@CIDButton.LayoutMain", u"CidBtn_LayoutMain"),
    Page(4109, u"@CIDButton.Profiles", u"CidBtn_ProfileManage"),
    Page(4110, u"@CIDButton.Info", u"CidBtn_Info", 0x04),
    Page(4111, u"@CIDButton.Feeder.Mode", u"CidBtn_FeederMode"),
    Page(4112, u"@CIDButton.Feeder.DoublePaper", u"CidBtn_FeederDP"),
    Page(4113, u"@CIDButton.Feeder.Separation", u"CidBtn_FeederSep"),
    Page(4115, u"@CIDButton.CalPaper", u"CidBtn_CalPaper"),
    Page(4116, u"@CIDButton.Shutter", u"CidBtn_Shutter"),
    Page(4117, u"@CIDButton.WhiteFader", u"CidBtn_WhiteFader"),
    Page(4118, u"@CIDButton.ServiceMode", u"CidBtn_ServiceMode"),
    Page(4119, u"@CIDButton.Patchcodes", u"CidBtn_Patchcode"),
    Page(4120, u"@CIDButton.SortRun", u"CidBtn_SortRun"),
    Page(4121, u"@CIDButton.SortRun", u"CidBtn_SortRun", 0x04, CID_PLACE_ALL),
    Page(4124, u"@CIDButton.Sensors", u"CidBtn_Sensors"),
    Page(4125, u"@CIDButton.TestMode.Scan", u"CidBtn_ServiceMode"),
    Page(4126, u"@CIDButton.TestMode.Component", u"CidBtn_ServiceMode"),
    Page(4127, u"@CIDButton.Measurement", u"CidBtn_Measurement"),
    Page(4128, u"@CIDButton.SystemTime", u"CidBtn_SystemTime"),
    Page(4129, u"@CIDButton.User.Administration", u"CidBtn_UserAdministration"),
    Page(4131, u"@CIDButton.Pedal", u"CidBtn_Pedal"),
    Page(4132, u"@CIDButton.Patchcodes.Event", u"CidBtn_PatchFct"),
    Page(4133, u"@CIDButton.Hardware.Config", u"CidBtn_ServiceMode"),
    Page(4134, u"@CIDButton.ScannerID", u"CidBtn_ScannerID"),
    Page(4135, u"@CIDButton.CidRename", u"CidBtn_CidRename"),
    Page(4136, u"@CIDButton.InkLevel", u"CidBtn_InkLevel"),
    Page(4137, u"@CIDButton.Maintenance", u"CidBtn_Warning"),
    Page(4138, u"@CIDButton.Feeder.PaperClip", u"CidBtn_FeederPC"),
    // One-document overrides, double-paper answers, length detection, paper clip.
    Cid(4210, u"@CIDButton.Feeder.DoublePaper.Once", u"CidBtn_FeederDP1", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4211, u"@CIDButton.Shutter", u"CidBtn_Shutter2", CID_FLAG_CHECK_LOOK, kSpeedStates, CID_PLACE_ALL),
    Cid(4212, u"@CIDButton.Feeder.DoublePaper.Yes", u"CidBtn_FeederDP_Yes", 0, 0x48, CID_PLACE_ALL),
    Cid(4213, u"@CIDButton.Feeder.DoublePaper.No", u"CidBtn_FeederDP_No", 0, 0x48, CID_PLACE_ALL),
    Cid(4214, u"@CIDButton.Feeder.DoublePaper.Cancel", u"CidBtn_FeederDP_Cancel", 0, 0x48, CID_PLACE_ALL),
    Cid(4215, u"@CIDButton.Feeder.DoublePaper.LenDetect", u"CidBtn_FeederDP_LenDetect", CID_FLAG_CHECK_LOOK,
        kFeederStates, CID_PLACE_ALL),
    Cid(4220, u"@CIDButton.Feeder.Separation.Once", u"CidBtn_FeederSep1", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    Cid(4230, u"@CIDButton.Feeder.PaperClip", u"CidBtn_FeederPC", CID_FLAG_CHECK_LOOK, kFeederStates, CID_PLACE_ALL),
    Cid(4231, u"@CIDButton.Feeder.PaperClip.Once", u"CidBtn_FeederPC1", CID_FLAG_CHECK_LOOK, kFeederStates,
        CID_PLACE_ALL),
    // Settings and log transfer, log-in.
    Cid(4301, u"@CIDButton.Settings.Export", u"CidBtn_SettingsExport", 0, 0, 0),
    Cid(4302, u"@CIDButton.Settings.Import", u"CidBtn_SettingsImport", 0, 0, 0),
    Cid(4310, u"@CIDButton.Logging.Export", u"CidBtn_LoggingExport", 0, 0, 0),
    Cid(4320, u"@CIDButton.User.LogIn", u"CidBtn_UserLogIn", 0, 0, 0),
    Cid(4500, u"@CIDButton.EmptyScanner", u"CidBtn_EmptyScanner", 0, kSpeedStates, CID_PLACE_ALL),
    // Counters.
    Cid(4601, u"@Button.Counter.1", u"CidBtn_Counter", 0, 0x27, CID_PLACE_ALL),
    Cid(4602, u"@Button.Counter.2", u"CidBtn_Counter", 0, 0x27, CID_PLACE_ALL),
    Cid(4603, u"@Button.Counter.3", u"CidBtn_Counter", 0, 0x27, CID_PLACE_ALL),
    Cid(4604, u"@Button.Counter.4", u"CidBtn_Counter", 0, 0x27, CID_PLACE_ALL),
    Cid(4605, u"@Button.Counter.5", u"CidBtn_Counter", 0, 0x27, CID_PLACE_ALL),
    // Endorser texts, column 1 only.
    {4701, u"@Button.Endorser.1", u"CidBtn_Endorser1", nullptr, 3, 0, 0x27, 0x3E0},
    {4702, u"@Button.Endorser.2", u"CidBtn_Endorser2", nullptr, 3, 0, 0x27, 0x3E0},
    {4703, u"@Button.Endorser.12", u"CidBtn_Endorser12", nullptr, 3, 0, 0x27, 0x3E0},
    // Picture buttons, every cell but row 2.
    {4721, u"@Button.Image.Error", u"PicBtn_Error", u"PicBtn_ErrorM", 3, 0, 0x20, 0x37B},
    {4725, u"@Button.Image.ScanFront", u"PicBtn_ScanFront", u"PicBtn_ScanFrontM", 3, 0, 0x60, 0x37B},
    {4730, u"@Button.Image.ScanRear", u"PicBtn_ScanRear", u"PicBtn_ScanRearM", 3, 0, 0x60, 0x37B},
    {4735, nullptr, u"PicBtn_Cancel", u"PicBtn_CancelM", 3, 0, 0, 0},
    // State displays.
    {4801, nullptr, u"StateBtn_FeederSep.vod", u"StateBtn_FeederSepM.vod", 6, CID_FLAG_CHECK_LOOK, 0, 0},
    {4802, nullptr, u"StateBtn_FeederDP.vod", u"StateBtn_FeederDPM.vod", 6, CID_FLAG_CHECK_LOOK, 0, 0},
    {4803, nullptr, u"StateBtn_FeederMode0.vod", u"StateBtn_FeederMode0M.vod", 6, 0, 0, 0},
    {4804, nullptr, u"StateBtn_Speed.vod", u"StateBtn_SpeedM.vod", 48, 0, 0, 0},
    {4805, nullptr, u"StateBtn_Save.vod", u"StateBtn_SaveM.vod", 3, 0, 0, 0},
    {4806, nullptr, u"StateBtn_Profile.vod", u"StateBtn_ProfileM.vod", 30, CID_FLAG_CHECK_LOOK, 0, 0},
    {4807, nullptr, u"StateBtn_FeederDP_LenDetect.vod", u"StateBtn_FeederDP_LenDetectM.vod", 3, CID_FLAG_CHECK_LOOK, 0,
     0},
    {4808, nullptr, u"StateBtn_FeederPC.vod", u"StateBtn_FeederPCM.vod", 6, CID_FLAG_CHECK_LOOK, 0, 0},
};

// Taken from the array, so the search and the range checks follow when rows are added. It is cast
// to int because indexes are passed as int, and comparing a negative int with an unsigned size
// would turn it into a huge number.
constexpr int kContentIdCount = static_cast<int>(std::size(kContentIds));
// Catches a row lost or doubled by an edit. Adding a row on purpose makes 208 and stops the build
// until the number is changed here too.
static_assert(kContentIdCount == 207, "the content-identifier table has 207 rows");

// Runs while compiling and costs nothing at run time. Comparing neighbours is enough, since a list
// in which each identifier is larger than the one before it is in order as a whole and has no
// duplicates.
constexpr bool IsSortedAndUnique()
{
    // Starts at 1 so that the row before always exists.
    for (int i = 1; i < kContentIdCount; ++i) {
        // Equal counts as wrong, not only smaller: 2006 followed by 2008 passes, a second 2006
        // fails, and so does 2012 followed by 2010. Gaps between identifiers are allowed.
        if (kContentIds[i - 1].id >= kContentIds[i].id) {
            return false;
        }
    }
    return true;
}
// FindContentId halves the table by comparing identifiers. A row out of order could be missed by
// that search although it is there, and nothing would report it, so the build stops instead.
static_assert(IsSortedAndUnique(), "content-identifier rows must be sorted ascending and unique");

// The first number is the page kind and runs 2, 1, 0, against the array position, so a kind must
// not be used as an index. The second is the identifier of the matching layout button in the table
// above. Button 2607 has no row here, so the error layout is not among the modes listed. The order
// of the rows is the order in which GetLayoutModeByIndex gives them out.
constexpr LayoutModeInfo kLayoutModes[] = {
    {2, 2604, CID_STATE_IDLE, u"@Layout.Idle", u"@Layout.Idle.Title"},
    {1, 2605, CID_STATE_SCANNING, u"@Layout.Scan", u"@Layout.Scan.Title"},
    {0, 2606, CID_STATE_PAUSED, u"@Layout.Pause", u"@Layout.Pause.Title"},
};
// No fixed number is checked here, unlike the table above: a new mode is picked up by the count,
// the index function and the search by kind without another change.
constexpr int kLayoutModeCount = static_cast<int>(std::size(kLayoutModes));

}  // namespace

// Finds a row by identifier in a handful of comparisons instead of up to 207. The pointer leads
// into the constant table, so it stays valid while the program runs and must not be freed. An
// identifier in a gap gives null: 4007 lies between 4006 and 4011 and has no row.
const ContentIdInfo* FindContentId(std::uint32_t id)
{
    // The search object knows only positions and never sees the table; the lambda below supplies
    // the comparisons. It is local, so one call leaves nothing behind for the next.
    CBinarySearch search;
    search.Init(kContentIdCount);
    auto compare = [id](std::int32_t index) {
        const std::uint32_t probe = kContentIds[index].id;
        // Negative means that the wanted identifier lies before the probed row, positive after it:
        // 4005 gives 1 against 4003 and -1 against 4011. The values are compared, not subtracted,
        // because they are unsigned and 2003 less 4003 would wrap to a large positive number.
        return id < probe ? -1 : (id > probe ? 1 : 0);
    };
    // All the work is in the condition: the probed row is compared and Next takes the result to
    // choose the following probe or to stop. The first row is read before Next is ever called, so
    // the table must not be empty, which the fixed row count ensures.
    while (search.Next(compare(search.Probe()))) {}
    // Found has to be asked first. After a failed search the last probe is still a position, and
    // without the test an unknown identifier would return some unrelated row.
    return search.Found() ? &kContentIds[search.Probe()] : nullptr;
}

// The upper bound for a walk with GetContentIdByIndex, which takes 0 up to one less than this.
int GetContentIdCount() { return kContentIdCount; }

// Walks the rows in ascending order of identifier. The index is a position and not a name for the
// row: adding an identifier moves every later row up by one, so anything that is to be kept should
// be the identifier.
const ContentIdInfo* GetContentIdByIndex(int index)
{
    // Both ends are tested because the index is signed. Index 0 gives row 2003 and 206 gives the
    // last one, 4808; -1 and 207 give null.
    if (index < 0 || index >= kContentIdCount) {
        return nullptr;
    }
    return &kContentIds[index];
}

// Bounds a walk over the layout modes in the same way; it counts table rows and says nothing about
// which page kinds exist.
int GetLayoutModeCount() { return kLayoutModeCount; }

// Takes a position, not a page kind, and mixing them up goes unnoticed because both run from 0 to
// 2. Position 0 gives kind 2 with button 2604, while FindLayoutMode(0) gives button 2606.
const LayoutModeInfo* GetLayoutModeByIndex(int index)
{
    // With three rows, 3 and above give null, as does a negative index, so a caller may walk until
    // null instead of asking for the count.
    if (index < 0 || index >= kLayoutModeCount) {
        return nullptr;
    }
    return &kLayoutModes[index];
}

// Looks through the rows one by one, since they are not in ascending order of kind and are too few
// for a binary search to matter. Kind 1 is met at the second row, with button 2605. If two rows
// had the same kind, the first would win, and no build check guards against that.
const LayoutModeInfo* FindLayoutMode(int kind)
{
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would be invalid as soon as the function ends.
    for (const LayoutModeInfo& mode : kLayoutModes) {
        if (mode.pageKind == kind) {
            return &mode;
        }
    }
    // Reached for a kind other than 0, 1 or 2. There is no default mode to fall back on, so the
    // caller must test for null before using the result.
    return nullptr;
}
