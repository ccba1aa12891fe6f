/*
 * Checks the table that gives each content id its label, images, cell count, flags, allowed states
 * and placement, and the small table of layout modes. Order and lookup come first, since the other
 * tests reach rows through FindContentId or by index. Then the names in Cid, a sample of full rows
 * and rules for groups of ids are held against the stored rows. The last test joins both tables:
 * it builds the default screen layouts, finds the mode for each page kind, and requires that an id
 * in a cell is allowed in that mode's state and at that position.
 */
#include "core/ContentIdTable.h"

#include <gtest/gtest.h>

#include <set>

#include "core/CScannerModel.h"
#include "core/ContentIds.h"
#include "core/profiles/CScreenLayout.h"

namespace {

// Adding a row means changing the count here, the first invalid index 207 below, and the index of
// the last row, 206, in the next test.
TEST(ContentIdTable, RowsAreSortedUniqueAndCounted)
{
    // An ASSERT, because the fixed indexes used with this table make sense only while the count is
    // right.
    ASSERT_EQ(GetContentIdCount(), 207);
    // Starting at 0 with a strict comparison also rules out a row with id 0. The layouts use 0 for
    // an empty cell, so that value has to stay free.
    std::uint32_t previous = 0;
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        ASSERT_NE(row, nullptr);
        // Strictly greater covers order and uniqueness in one check: an equal id fails just as a
        // smaller one does.
        EXPECT_GT(row->id, previous) << "index " << i;
        previous = row->id;
        // Compares addresses, not contents. Lookup by id must lead to the very row that the index
        // gives, which also shows that every row can be found.
        EXPECT_EQ(FindContentId(row->id), row);
        // A row with an image names its cells; one without has none.
        EXPECT_EQ(row->image == nullptr, row->cellCount == 0) << row->id;
        // No bit may lie outside the mask of known cells. A row with no placement at all, such as
        // 4735, passes as well.
        EXPECT_EQ(row->placement & ~CID_PLACE_ALL, 0u) << row->id;
    }
    // Both ends of the index range answer with nullptr: -1 just before the first row and 207 just
    // after the last.
    EXPECT_EQ(GetContentIdByIndex(-1), nullptr);
    EXPECT_EQ(GetContentIdByIndex(207), nullptr);
}

TEST(ContentIdTable, FindsBoundsAndMissesGaps)
{
    // The first and last row are tested by number, so a row added before 2003 or after 4808 shows
    // here even if the order is still right.
    EXPECT_EQ(FindContentId(2003), GetContentIdByIndex(0));
    EXPECT_EQ(FindContentId(4808), GetContentIdByIndex(206));
    // 2002 and 4809 lie directly outside the ends, and 4057 directly follows the existing 4056. A
    // lookup that returned the nearest row instead of an exact match would fail on them.
    for (std::uint32_t missing : {0u, 2002u, 2007u, 2533u, 4000u, 4039u, 4057u, 4058u, 4059u, 4106u, 4809u}) {
        EXPECT_EQ(FindContentId(missing), nullptr) << missing;
    }
}

// Every name stands for the row whose label and image say the same thing, and whether it may be
// placed tells a page button from the function of the same look (a name bound to the wrong
// number shows here).
TEST(ContentIds, NamesMatchTheirRows)
{
    // This list is written by hand and not derived from Cid, so a new name is checked only once it
    // has an entry here. Label and image are given as literals, which makes the check independent
    // of the number behind the name.
    const struct {
        std::uint32_t id;
        const char16_t* label;  // nullptr: none
        const char16_t* image;  // nullptr: none
        // True when the row has at least one placement bit. Which cells these are is left to the
        // tests below.
        bool placed;
    } kCases[] = {
        {Cid::MenuCancel, u"@MIDButton.Cancel", u"MenuBtn_Cancel.vod", false},
        {Cid::MenuOk, u"@MIDButton.Ok", u"MenuBtn_Ok.vod", false},
        {Cid::MenuContentSwitch, u"@MIDButton.ContentSwitch", u"MenuBtn_ContentSwitch.vod", false},
        {Cid::MenuMainMenu, u"@MIDButton.MainMenu", u"MenuBtn_MainMenu.vod", false},
        {Cid::MenuEdit, u"@MIDButton.Edit", u"MenuBtn_Edit.vod", false},
        {Cid::MenuCopy, u"@MIDButton.Copy", u"MenuBtn_Copy.vod", false},
        {Cid::MenuDelete, u"@MIDButton.Delete", u"MenuBtn_Delete.vod", false},
        {Cid::MenuExtended, u"@MIDButton.Extended", u"MenuBtn_Extended.vod", false},
        {Cid::MenuDeleteAll, u"@MIDButton.DeleteAll", u"MenuBtn_DeleteAll.vod", false},
        {Cid::MenuRename, u"@MIDButton.Rename", u"MenuBtn_Rename.vod", false},
        {Cid::MenuSave, u"@MIDButton.Save", u"MenuBtn_Save.vod", false},
        {Cid::MenuErrorCode, u"@MIDButton.ErrorCode", u"MenuBtn_ErrorCode.vod", false},
        {Cid::MenuPrev, u"@MIDButton.Prev", u"MenuBtn_Prev.vod", false},
        {Cid::MenuNext, u"@MIDButton.Next", u"MenuBtn_Next.vod", false},
        {Cid::MenuRemove, u"@MIDButton.Remove", u"MenuBtn_Remove.vod", false},
        {Cid::MenuWait, nullptr, u"CidBtn_Wait", false},
        {Cid::MenuNew, u"@MIDButton.New", u"MenuBtn_New.vod", false},
        {Cid::MenuUserStick, u"@MIDButton.User.Stick", u"MenuBtn_UserStick.vod", false},
        {Cid::MenuUserLogInOut, nullptr, u"MenuBtn_UserLogInOut.vod", false},
        {Cid::MenuSaveAll, u"@MIDButton.SaveAll", u"MenuBtn_Save.vod", false},
        {Cid::MenuIdApply1, u"@MIDButton.IDApply1", u"MenuBtn_IDApply.vod", false},
        {Cid::MenuIdApply30, u"@MIDButton.IDApply30", u"MenuBtn_IDApply.vod", false},
        {Cid::MenuInkReplaced, u"@MIDButton.InkReplaced", u"MenuBtn_InkReplaced.vod", false},
        {Cid::TitlePause, u"@PageMain.Pause.Title", nullptr, false},
        {Cid::TitleScan, u"@PageMain.Scan.Title", nullptr, false},
        {Cid::TitleIdle, u"@PageMain.Idle.Title", nullptr, false},
        {Cid::ErrorPagePrev, nullptr, u"ErrPageBtn_Prev.vod", false},
        {Cid::ErrorPageNext, nullptr, u"ErrPageBtn_Next.vod", false},
        {Cid::Start, u"@CIDButton.Start", u"CidBtn_Start", true},
        {Cid::Pause, u"@CIDButton.Pause", u"CidBtn_Pause", true},
        {Cid::Stop, u"@CIDButton.Stop", u"CidBtn_Stop", true},
        {Cid::StartAgain, u"@CIDButton.Start.Again", u"CidBtn_Start", true},
        {Cid::Update, u"@CIDButton.Update", u"CidBtn_Update", false},
        {Cid::CalibrateTouch, u"@CIDButton.CalTouch", u"CidBtn_CalTouch", false},
        {Cid::Abort, u"@CIDButton.Abort", u"CidBtn_Abort", true},
        {Cid::FeederMode1, u"@CIDButton.Feeder.Mode.1", u"CidBtn_FeederMode1", true},
        {Cid::FeederMode0, u"@CIDButton.Feeder.Mode.0", u"CidBtn_FeederMode0", true},
        {Cid::FeederMode100, u"@CIDButton.Feeder.Mode.100", u"CidBtn_FeederMode100", true},
        {Cid::FeederMode200, u"@CIDButton.Feeder.Mode.200", u"CidBtn_FeederMode200", true},
        {Cid::FeederMode300, u"@CIDButton.Feeder.Mode.300", u"CidBtn_FeederMode300", true},
        {Cid::FeederMode400, u"@CIDButton.Feeder.Mode.400", u"CidBtn_FeederMode400", true},
        {Cid::FeederMode500, u"@CIDButton.Feeder.Mode.500", u"CidBtn_FeederMode500", true},
        {Cid::FeederMode750, u"@CIDButton.Feeder.Mode.750", u"CidBtn_FeederMode750", true},
        {Cid::DoublePaper, u"@CIDButton.Feeder.DoublePaper", u"CidBtn_FeederDP", true},
        {Cid::Separation, u"@CIDButton.Feeder.Separation", u"CidBtn_FeederSep", true},
        {Cid::FeederUp, u"@CIDButton.Feeder.Up", u"CidBtn_FeederUp", true},
        {Cid::FeederDown, u"@CIDButton.Feeder.Down", u"CidBtn_FeederDown", true},
        {Cid::Profile1, u"@CIDButton.Profile1", u"CidBtn_Profile1", true},
        {Cid::Profile2, u"@CIDButton.Profile2", u"CidBtn_Profile2", true},
        {Cid::Profile3, u"@CIDButton.Profile3", u"CidBtn_Profile3", true},
        {Cid::Profile4, u"@CIDButton.Profile4", u"CidBtn_Profile4", true},
        {Cid::Profile5, u"@CIDButton.Profile5", u"CidBtn_Profile5", true},
        {Cid::Profile6, u"@CIDButton.Profile6", u"CidBtn_Profile6", true},
        {Cid::Profile7, u"@CIDButton.Profile7", u"CidBtn_Profile7", true},
        {Cid::Profile8, u"@CIDButton.Profile8", u"CidBtn_Profile8", true},
        {Cid::UserProfile1, u"@CIDButton.UProfile1", u"CidBtn_UProfile1", true},
        {Cid::UserProfile2, u"@CIDButton.UProfile2", u"CidBtn_UProfile2", true},
        {Cid::ServiceMenu, u"@CIDButton.Service1", u"CidBtn_Service1", false},
        {Cid::Speed10, u"@CIDButton.Speed.10", u"CidBtn_Speed010", true},
        {Cid::Speed20, u"@CIDButton.Speed.20", u"CidBtn_Speed020", true},
        {Cid::Speed30, u"@CIDButton.Speed.30", u"CidBtn_Speed030", true},
        {Cid::Speed40, u"@CIDButton.Speed.40", u"CidBtn_Speed040", true},
        {Cid::Speed50, u"@CIDButton.Speed.50", u"CidBtn_Speed050", true},
        {Cid::Speed60, u"@CIDButton.Speed.60", u"CidBtn_Speed060", true},
        {Cid::Speed70, u"@CIDButton.Speed.70", u"CidBtn_Speed070", true},
        {Cid::Speed80, u"@CIDButton.Speed.80", u"CidBtn_Speed080", true},
        {Cid::Speed90, u"@CIDButton.Speed.90", u"CidBtn_Speed090", true},
        {Cid::Speed100, u"@CIDButton.Speed.100", u"CidBtn_Speed100", true},
        {Cid::Speed130, u"@CIDButton.Speed.130", u"CidBtn_Speed130", true},
        {Cid::Speed160, u"@CIDButton.Speed.160", u"CidBtn_Speed160", true},
        {Cid::Speed200, u"@CIDButton.Speed.200", u"CidBtn_Speed200", true},
        {Cid::Speed170, u"@CIDButton.Speed.170", u"CidBtn_Speed170", true},
        {Cid::Speed220, u"@CIDButton.Speed.220", u"CidBtn_Speed220", true},
        {Cid::Speed110, u"@CIDButton.Speed.110", u"CidBtn_Speed110", true},
        {Cid::Func1, u"@CIDButton.Func.1", u"CidBtn_Func1", true},
        {Cid::Func2, u"@CIDButton.Func.2", u"CidBtn_Func2", true},
        {Cid::Func3, u"@CIDButton.Func.3", u"CidBtn_Func3", true},
        {Cid::Func4, u"@CIDButton.Func.4", u"CidBtn_Func4", true},
        {Cid::PageConnection, u"@CIDButton.Connection", u"CidBtn_Connection", false},
        {Cid::PageLanguage, u"@CIDButton.Language", u"CidBtn_Flaggen", true},
        {Cid::PageIdentification, u"@CIDButton.Kennung", u"CidBtn_Kennung", false},
        {Cid::PagePowerDown, u"@CIDButton.PowerDown", u"CidBtn_EnergyStar", false},
        {Cid::PageLayoutMain, u"@CIDButton.LayoutMain", u"CidBtn_LayoutMain", false},
        {Cid::PageProfiles, u"@CIDButton.Profiles", u"CidBtn_ProfileManage", false},
        {Cid::PageInfo, u"@CIDButton.Info", u"CidBtn_Info", false},
        {Cid::PageFeederMode, u"@CIDButton.Feeder.Mode", u"CidBtn_FeederMode", false},
        {Cid::PageDoublePaper, u"@CIDButton.Feeder.DoublePaper", u"CidBtn_FeederDP", false},
        {Cid::PageSeparation, u"@CIDButton.Feeder.Separation", u"CidBtn_FeederSep", false},
        {Cid::PageCalPaper, u"@CIDButton.CalPaper", u"CidBtn_CalPaper", false},
        {Cid::PageShutter, u"@CIDButton.Shutter", u"CidBtn_Shutter", false},
        {Cid::PageWhiteFader, u"@CIDButton.WhiteFader", u"CidBtn_WhiteFader", false},
        {Cid::PageServiceMode, u"@CIDButton.ServiceMode", u"CidBtn_ServiceMode", false},
        {Cid::PagePatchcodes, u"@CIDButton.Patchcodes", u"CidBtn_Patchcode", false},
        {Cid::PageSortRun, u"@CIDButton.SortRun", u"CidBtn_SortRun", false},
        {Cid::SortRun, u"@CIDButton.SortRun", u"CidBtn_SortRun", true},
        {Cid::PageSensors, u"@CIDButton.Sensors", u"CidBtn_Sensors", false},
        {Cid::PageTestScan, u"@CIDButton.TestMode.Scan", u"CidBtn_ServiceMode", false},
        {Cid::PageTestComponent, u"@CIDButton.TestMode.Component", u"CidBtn_ServiceMode", false},
        {Cid::PageMeasurement, u"@CIDButton.Measurement", u"CidBtn_Measurement", false},
        {Cid::PageSystemTime, u"@CIDButton.SystemTime", u"CidBtn_SystemTime", false},
        {Cid::PageUserAdministration, u"@CIDButton.User.Administration", u"CidBtn_UserAdministration", false},
        {Cid::PagePedal, u"@CIDButton.Pedal", u"CidBtn_Pedal", false},
        {Cid::PagePatchEvents, u"@CIDButton.Patchcodes.Event", u"CidBtn_PatchFct", false},
        {Cid::PageHardwareConfig, u"@CIDButton.Hardware.Config", u"CidBtn_ServiceMode", false},
        {Cid::PageScannerId, u"@CIDButton.ScannerID", u"CidBtn_ScannerID", false},
        {Cid::PageCidRename, u"@CIDButton.CidRename", u"CidBtn_CidRename", false},
        {Cid::PageInkLevel, u"@CIDButton.InkLevel", u"CidBtn_InkLevel", false},
        {Cid::PageMaintenance, u"@CIDButton.Maintenance", u"CidBtn_Warning", false},
        {Cid::PagePaperClip, u"@CIDButton.Feeder.PaperClip", u"CidBtn_FeederPC", false},
        {Cid::DoublePaperOnce, u"@CIDButton.Feeder.DoublePaper.Once", u"CidBtn_FeederDP1", true},
        {Cid::Shutter, u"@CIDButton.Shutter", u"CidBtn_Shutter2", true},
        {Cid::DoublePaperYes, u"@CIDButton.Feeder.DoublePaper.Yes", u"CidBtn_FeederDP_Yes", true},
        {Cid::DoublePaperNo, u"@CIDButton.Feeder.DoublePaper.No", u"CidBtn_FeederDP_No", true},
        {Cid::DoublePaperCancel, u"@CIDButton.Feeder.DoublePaper.Cancel", u"CidBtn_FeederDP_Cancel", true},
        {Cid::LengthDetection, u"@CIDButton.Feeder.DoublePaper.LenDetect", u"CidBtn_FeederDP_LenDetect", true},
        {Cid::SeparationOnce, u"@CIDButton.Feeder.Separation.Once", u"CidBtn_FeederSep1", true},
        {Cid::PaperClip, u"@CIDButton.Feeder.PaperClip", u"CidBtn_FeederPC", true},
        {Cid::PaperClipOnce, u"@CIDButton.Feeder.PaperClip.Once", u"CidBtn_FeederPC1", true},
        {Cid::SettingsExport, u"@CIDButton.Settings.Export", u"CidBtn_SettingsExport", false},
        {Cid::SettingsImport, u"@CIDButton.Settings.Import", u"CidBtn_SettingsImport", false},
        {Cid::LoggingExport, u"@CIDButton.Logging.Export", u"CidBtn_LoggingExport", false},
        {Cid::UserLogIn, u"@CIDButton.User.LogIn", u"CidBtn_UserLogIn", false},
        {Cid::EmptyScanner, u"@CIDButton.EmptyScanner", u"CidBtn_EmptyScanner", true},
        {Cid::Counter1, u"@Button.Counter.1", u"CidBtn_Counter", true},
        {Cid::Counter2, u"@Button.Counter.2", u"CidBtn_Counter", true},
        {Cid::Counter3, u"@Button.Counter.3", u"CidBtn_Counter", true},
        {Cid::Counter4, u"@Button.Counter.4", u"CidBtn_Counter", true},
        {Cid::Counter5, u"@Button.Counter.5", u"CidBtn_Counter", true},
        {Cid::Endorser1, u"@Button.Endorser.1", u"CidBtn_Endorser1", true},
        {Cid::Endorser2, u"@Button.Endorser.2", u"CidBtn_Endorser2", true},
        {Cid::Endorser12, u"@Button.Endorser.12", u"CidBtn_Endorser12", true},
        {Cid::ImageError, u"@Button.Image.Error", u"PicBtn_Error", true},
        {Cid::ImageScanFront, u"@Button.Image.ScanFront", u"PicBtn_ScanFront", true},
        {Cid::ImageScanRear, u"@Button.Image.ScanRear", u"PicBtn_ScanRear", true},
        {Cid::ImageNone, nullptr, u"PicBtn_Cancel", false},
        {Cid::StateSeparation, nullptr, u"StateBtn_FeederSep.vod", false},
        {Cid::StateDoublePaper, nullptr, u"StateBtn_FeederDP.vod", false},
        {Cid::StateFeederMode, nullptr, u"StateBtn_FeederMode0.vod", false},
        {Cid::StateSpeed, nullptr, u"StateBtn_Speed.vod", false},
        {Cid::StateSave, nullptr, u"StateBtn_Save.vod", false},
        {Cid::StateProfile, nullptr, u"StateBtn_Profile.vod", false},
        {Cid::StateLengthDetection, nullptr, u"StateBtn_FeederDP_LenDetect.vod", false},
        {Cid::StatePaperClip, nullptr, u"StateBtn_FeederPC.vod", false},
    };
    // A string view must not be made from a null pointer, so nullptr becomes "-". This also keeps
    // a row without a label apart from one whose label is an empty string, which would not match
    // "-".
    const auto text = [](const char16_t* value) { return std::u16string_view(value != nullptr ? value : u"-"); };
    // Collects the numbers already used. insert reports false in `second` when the number was
    // there before, so two names bound to one id fail even if their expected texts agree.
    std::set<std::uint32_t> seen;
    for (const auto& c : kCases) {
        EXPECT_TRUE(seen.insert(c.id).second) << "two names for " << c.id;
        const ContentIdInfo* row = FindContentId(c.id);
        // Ends the whole test when a name has no row, because the next checks read through the
        // pointer. Names further down are then not checked in that run.
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(text(row->labelKey), text(c.label)) << c.id;
        EXPECT_EQ(text(row->image), text(c.image)) << c.id;
        // If DoublePaper and PageDoublePaper changed numbers, label and image would still match,
        // as both use the same ones, and the numbers would still be unique. Only this check would
        // fail, since one is expected to be placed and the other not.
        EXPECT_EQ(row->placement != 0, c.placed) << c.id;
    }
    // Code that looks up an id by name has to expect nullptr for this one.
    EXPECT_EQ(FindContentId(Cid::ErrorAcknowledge), nullptr);  // handled, but has no row
}

TEST(ContentIdTable, RowsCarryTheirPresentation)
{
    // The texts are held as strings, so the comparisons below look at characters and not at
    // addresses.
    struct Case {
        std::uint32_t id;
        std::u16string label;  // empty: none
        std::u16string image;
        std::u16string mask;
        int cells;
        std::uint32_t flags, states, placement;
    };
    // A sample with rows from the different id groups; the words are plain numbers and pin the
    // stored bits. Placement has ten bits for five rows and two columns. 0x3FF allows all ten
    // cells. 0x3E0 of 4703 has bits 5 to 9 set, which are the five cells of column 1. 0x37B of
    // 4725 lacks bits 2 and 7, which are row 2 in column 0 and in column 1.
    const Case cases[] = {
        {2003, u"@MIDButton.Cancel", u"MenuBtn_Cancel.vod", u"MenuBtn_Mask.vod", 3, 0, 0, 0},
        {2020, u"", u"CidBtn_Wait", u"CidBtn_WaitM", 36, 0x100, 0, 0},
        {2023, u"", u"MenuBtn_UserLogInOut.vod", u"MenuBtn_UserLogInOutM.vod", 6, 0, 0, 0},
        {2025, u"@MIDButton.SaveAll", u"MenuBtn_Save.vod", u"MenuBtn_Mask.vod", 3, 0, 0, 0},
        {2102, u"@PageMain.Scan.Title", u"", u"", 0, 0, 0, 0},
        {2302, u"", u"ErrPageBtn_Next.vod", u"", 3, 0, 0, 0},
        {2401, u"", u"", u"", 0, 0x004, 0, 0},
        {2558, u"@CfgDlg.FeederPaperClip.Title", u"", u"", 0, 0, 0, 0},
        {2601, u"@CIDButton.Null", u"CidBtn_Null", u"CidBtn_NullM", 3, 0, 0, 0x3FF},
        {2607, u"@CIDButton.LayoutError", u"CidBtn_LayoutError", u"CidBtn_Mask", 3, 0, 0, 0},
        {4003, u"@CIDButton.Start", u"CidBtn_Start", u"CidBtn_Mask", 3, 0, 0x2D, 0x3FF},
        {4004, u"@CIDButton.Pause", u"CidBtn_Pause", u"CidBtn_Mask", 3, 0, 0x2A, 0x3FF},
        {4038, u"@CIDButton.Feeder.Mode.750", u"CidBtn_FeederMode750", u"CidBtn_Mask", 3, 0x008, 0x2F, 0x3FF},
        {4037, u"@CIDButton.Profile8", u"CidBtn_Profile8", u"CidBtn_Mask", 3, 0x020, 0x04, 0x3FF},
        {4054, u"@CIDButton.Speed.170", u"CidBtn_Speed170", u"CidBtn_Mask", 3, 0x008, 0x2D, 0x3FF},
        {4055, u"@CIDButton.Speed.220", u"CidBtn_Speed220", u"CidBtn_Mask", 3, 0x008, 0x2D, 0x3FF},
        {4056, u"@CIDButton.Speed.110", u"CidBtn_Speed110", u"CidBtn_Mask", 3, 0x008, 0x2D, 0x3FF},
        {4103, u"@CIDButton.Language", u"CidBtn_Flaggen", u"CidBtn_Mask", 3, 0, 0x04, 0x3FF},
        {4110, u"@CIDButton.Info", u"CidBtn_Info", u"CidBtn_Mask", 3, 0, 0x04, 0},
        {4121, u"@CIDButton.SortRun", u"CidBtn_SortRun", u"CidBtn_Mask", 3, 0, 0x04, 0x3FF},
        {4137, u"@CIDButton.Maintenance", u"CidBtn_Warning", u"CidBtn_Mask", 3, 0, 0, 0},
        {4211, u"@CIDButton.Shutter", u"CidBtn_Shutter2", u"CidBtn_Mask", 3, 0x008, 0x2D, 0x3FF},
        {4212, u"@CIDButton.Feeder.DoublePaper.Yes", u"CidBtn_FeederDP_Yes", u"CidBtn_Mask", 3, 0, 0x48, 0x3FF},
        {4603, u"@Button.Counter.3", u"CidBtn_Counter", u"CidBtn_Mask", 3, 0, 0x27, 0x3FF},
        {4703, u"@Button.Endorser.12", u"CidBtn_Endorser12", u"", 3, 0, 0x27, 0x3E0},
        {4725, u"@Button.Image.ScanFront", u"PicBtn_ScanFront", u"PicBtn_ScanFrontM", 3, 0, 0x60, 0x37B},
        {4735, u"", u"PicBtn_Cancel", u"PicBtn_CancelM", 3, 0, 0, 0},
        {4804, u"", u"StateBtn_Speed.vod", u"StateBtn_SpeedM.vod", 48, 0, 0, 0},
        {4806, u"", u"StateBtn_Profile.vod", u"StateBtn_ProfileM.vod", 30, 0x008, 0, 0},
    };
    // Here nullptr becomes an empty string, unlike the "-" of the names test, so an empty text in
    // the cases stands for none. A stored empty string would pass as none too.
    auto text = [](const WChar* p) { return p == nullptr ? std::u16string() : std::u16string(p); };
    for (const Case& c : cases) {
        const ContentIdInfo* row = FindContentId(c.id);
        // Needed before the row is read. It ends the test at the first id that has no row.
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(text(row->labelKey), c.label) << c.id;
        EXPECT_EQ(text(row->image), c.image) << c.id;
        EXPECT_EQ(text(row->maskImage), c.mask) << c.id;
        EXPECT_EQ(row->cellCount, c.cells) << c.id;
        EXPECT_EQ(row->buttonFlags, c.flags) << c.id;
        EXPECT_EQ(row->allowedStates, c.states) << c.id;
        EXPECT_EQ(row->placement, c.placement) << c.id;
    }
}

TEST(ContentIdTable, GroupRulesHold)
{
    // Double-paper answers: only while the question is shown, and on a function key.
    for (std::uint32_t id = 4212; id <= 4214; ++id) {
        // Compares the whole word, so a further state on one of these ids fails as well. The
        // sample above holds the same value as 0x48 for 4212.
        EXPECT_EQ(FindContentId(id)->allowedStates, CID_STATE_DOUBLE_PAPER | CID_STATE_FUNCTION_KEY);
    }
    for (std::uint32_t id = 4601; id <= 4605; ++id) {
        // Tests a single bit and leaves the other states of the counters free. 4603, for example,
        // has 0x27 and shares no bit with the 0x48 above.
        EXPECT_EQ(FindContentId(id)->allowedStates & CID_STATE_FUNCTION_KEY, 0u);
    }
    // Endorser texts only in column 1; pictures anywhere but row 2; 4735 never.
    for (std::uint32_t id : {4701u, 4702u, 4703u}) {
        // Both columns are checked in all five rows, so a missing cell in column 1 fails just as
        // an extra one in column 0 does. For 4703 this is the same as the placement 0x3E0.
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ((FindContentId(id)->placement & CellPlacementBit(row, 0)) != 0, false);
            EXPECT_EQ((FindContentId(id)->placement & CellPlacementBit(row, 1)) != 0, true);
        }
    }
    for (std::uint32_t id : {4721u, 4725u, 4730u}) {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 2; ++column) {
                // The expected value depends on the row alone: rows 0, 1, 3 and 4 must be allowed
                // in both columns, row 2 in neither. With 0x37B, row 2 gives the clear bits 2 and
                // 7.
                EXPECT_EQ((FindContentId(id)->placement & CellPlacementBit(row, column)) != 0, row != 2);
            }
        }
    }
    // No placement bit at all, so no cell of a layout can hold this id, although it has a row with
    // an image.
    EXPECT_EQ(FindContentId(4735)->placement, 0u);
    // Configuration pages never run by state, except language, information and sort run.
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        // Walks the table and picks the range from it instead of counting from 4102 to 4138,
        // because the range has gaps: 4106 has no row that could be read.
        if (row->id >= 4102 && row->id <= 4138) {
            const bool idle = row->id == 4103 || row->id == 4110 || row->id == 4121;
            // The three exceptions must have the idle state and nothing else, and the remaining
            // rows of the range must have no state. A new page in this range that may run when
            // idle has to be added to the condition above.
            EXPECT_EQ(row->allowedStates, idle ? CID_STATE_IDLE : 0u) << row->id;
        }
    }
}

// Index and page kind are different numbers here and run in opposite directions: index 0 holds
// kind 2 and index 2 holds kind 0. Code that has a page kind must go through FindLayoutMode and
// not use it as an index.
TEST(LayoutModes, TableAndLookup)
{
    ASSERT_EQ(GetLayoutModeCount(), 3);
    EXPECT_EQ(GetLayoutModeByIndex(0)->pageKind, 2);
    EXPECT_EQ(GetLayoutModeByIndex(0)->layoutId, 2604u);
    EXPECT_EQ(GetLayoutModeByIndex(1)->stateBit, CID_STATE_SCANNING);
    // Made into a string so that the characters are compared; two char16_t pointers would be
    // compared by address.
    EXPECT_EQ(std::u16string(GetLayoutModeByIndex(2)->titleKey), u"@Layout.Pause.Title");
    EXPECT_EQ(GetLayoutModeByIndex(-1), nullptr);
    EXPECT_EQ(GetLayoutModeByIndex(3), nullptr);
    EXPECT_EQ(FindLayoutMode(0), GetLayoutModeByIndex(2));
    EXPECT_EQ(FindLayoutMode(2), GetLayoutModeByIndex(0));
    // Kinds end at 2, and an unknown kind gives nullptr instead of some default mode.
    EXPECT_EQ(FindLayoutMode(3), nullptr);
}

// Every id in a cell of the default screen layouts has a row that allows the layout's state and
// that cell's placement.
TEST(ContentIdTable, DefaultScreenLayoutsUseAllowedIds)
{
    // Takes the three page kinds one by one. Kind 1 is looked up only here; the layout mode test
    // reaches its entry by index.
    for (int kind = 0; kind <= 2; ++kind) {
        // A new layout for each kind, so nothing is left over from the defaults of the kind
        // before.
        CScreenLayout layout;
        layout.SetDefaults(kind);
        const LayoutModeInfo* mode = FindLayoutMode(kind);
        // The state bit of this mode is read for each filled cell below, so the test cannot go on
        // without it.
        ASSERT_NE(mode, nullptr);
        ASSERT_EQ(layout.m_pages.Count(), 4);
        for (const CContentCells& page : layout.m_pages) {
            for (int index = 0; index < CContentCells::kCellCount; ++index) {
                const std::uint32_t id = page[index];
                // 0 marks an empty cell. It has no row, so it must be skipped before the lookup.
                if (id == 0) {
                    continue;
                }
                const ContentIdInfo* row = FindContentId(id);
                ASSERT_NE(row, nullptr) << id;
                // One common bit is enough: the id may be allowed in further states, but the state
                // of this layout must be among them.
                EXPECT_NE(row->allowedStates & mode->stateBit, 0u) << "kind " << kind << " id " << id;
                // Cells are numbered row by row with two to a row, so index 3 is row 1, column 1,
                // and index 2 is row 1, column 0. An endorser text, allowed only in column 1,
                // would pass at index 3 and fail at index 2.
                EXPECT_NE(row->placement & CellPlacementBit(index / 2, index % 2), 0u)
                    << "kind " << kind << " id " << id << " cell " << index;
            }
        }
        // Only the existence of the row is checked. Display ids such as 4804 and 4806 have neither
        // allowed states nor placement, so the checks made for cells would reject them. Unlike a
        // cell, a display may not be 0, because 0 has no row.
        for (std::uint32_t id : layout.m_stateDisplays) {
            EXPECT_NE(FindContentId(id), nullptr) << id;
        }
        for (std::uint32_t id : layout.m_mainButtons) {
            // A main button may be left empty with 0. Any other id needs a row, but its states and
            // placement are not looked at.
            EXPECT_TRUE(id == 0 || FindContentId(id) != nullptr) << id;
        }
    }
}

}  // namespace
