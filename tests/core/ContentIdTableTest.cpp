#include "core/ContentIdTable.h"

#include <gtest/gtest.h>

#include <set>

#include "core/CScannerModel.h"
#include "core/ContentIds.h"
#include "core/profiles/CScreenLayout.h"

namespace {

TEST(ContentIdTable, RowsAreSortedUniqueAndCounted)
{
    ASSERT_EQ(GetContentIdCount(), 207);
    std::uint32_t previous = 0;
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        ASSERT_NE(row, nullptr);
        EXPECT_GT(row->id, previous) << "index " << i;
        previous = row->id;
        EXPECT_EQ(FindContentId(row->id), row);
        // A row with an image names its cells; one without has none.
        EXPECT_EQ(row->image == nullptr, row->cellCount == 0) << row->id;
        EXPECT_EQ(row->placement & ~CID_PLACE_ALL, 0u) << row->id;
    }
    EXPECT_EQ(GetContentIdByIndex(-1), nullptr);
    EXPECT_EQ(GetContentIdByIndex(207), nullptr);
}

TEST(ContentIdTable, FindsBoundsAndMissesGaps)
{
    EXPECT_EQ(FindContentId(2003), GetContentIdByIndex(0));
    EXPECT_EQ(FindContentId(4808), GetContentIdByIndex(206));
    for (std::uint32_t missing : {0u, 2002u, 2007u, 2533u, 4000u, 4039u, 4057u, 4058u, 4059u, 4106u, 4809u}) {
        EXPECT_EQ(FindContentId(missing), nullptr) << missing;
    }
}

// A name stands for the row whose image says the same thing (a name bound to the wrong number
// would show here).
TEST(ContentIds, NamesMatchTheirRows)
{
    const struct {
        std::uint32_t id;
        const char16_t* image;
    } kCases[] = {
        {Cid::MenuCancel, u"MenuBtn_Cancel.vod"},
        {Cid::MenuInkReplaced, u"MenuBtn_InkReplaced.vod"},
        {Cid::MenuUserLogInOut, u"MenuBtn_UserLogInOut.vod"},
        {Cid::MenuWait, u"CidBtn_Wait"},
        {Cid::ErrorPagePrev, u"ErrPageBtn_Prev.vod"},
        {Cid::ErrorPageNext, u"ErrPageBtn_Next.vod"},
        {Cid::Start, u"CidBtn_Start"},
        {Cid::Abort, u"CidBtn_Abort"},
        {Cid::FeederMode1, u"CidBtn_FeederMode1"},
        {Cid::FeederMode500, u"CidBtn_FeederMode500"},
        {Cid::FeederMode750, u"CidBtn_FeederMode750"},
        {Cid::FeederDown, u"CidBtn_FeederDown"},
        {Cid::Profile1, u"CidBtn_Profile1"},
        {Cid::Profile8, u"CidBtn_Profile8"},
        {Cid::UserProfile2, u"CidBtn_UProfile2"},
        {Cid::ServiceMenu, u"CidBtn_Service1"},
        {Cid::Speed10, u"CidBtn_Speed010"},
        {Cid::Speed90, u"CidBtn_Speed090"},
        {Cid::Speed200, u"CidBtn_Speed200"},
        {Cid::Speed110, u"CidBtn_Speed110"},
        {Cid::Func4, u"CidBtn_Func4"},
        {Cid::PageConnection, u"CidBtn_Connection"},
        {Cid::PageCalPaper, u"CidBtn_CalPaper"},
        {Cid::PageInkLevel, u"CidBtn_InkLevel"},
        {Cid::PagePaperClip, u"CidBtn_FeederPC"},
        {Cid::SortRun, u"CidBtn_SortRun"},
        {Cid::DoublePaperCancel, u"CidBtn_FeederDP_Cancel"},
        {Cid::PaperClipOnce, u"CidBtn_FeederPC1"},
        {Cid::LoggingExport, u"CidBtn_LoggingExport"},
        {Cid::EmptyScanner, u"CidBtn_EmptyScanner"},
        {Cid::Endorser12, u"CidBtn_Endorser12"},
        {Cid::ImageNone, u"PicBtn_Cancel"},
        {Cid::StateSeparation, u"StateBtn_FeederSep.vod"},
        {Cid::StatePaperClip, u"StateBtn_FeederPC.vod"},
    };
    for (const auto& c : kCases) {
        const ContentIdInfo* row = FindContentId(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(std::u16string_view(row->image), std::u16string_view(c.image)) << c.id;
    }
    EXPECT_EQ(FindContentId(Cid::ErrorAcknowledge), nullptr);  // handled, but has no row
}

TEST(ContentIdTable, RowsCarryTheirPresentation)
{
    struct Case {
        std::uint32_t id;
        std::u16string label;  // empty: none
        std::u16string image;
        std::u16string mask;
        int cells;
        std::uint32_t flags, states, placement;
    };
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
    auto text = [](const WChar* p) { return p == nullptr ? std::u16string() : std::u16string(p); };
    for (const Case& c : cases) {
        const ContentIdInfo* row = FindContentId(c.id);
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
        EXPECT_EQ(FindContentId(id)->allowedStates, CID_STATE_DOUBLE_PAPER | CID_STATE_FUNCTION_KEY);
    }
    for (std::uint32_t id = 4601; id <= 4605; ++id) {
        EXPECT_EQ(FindContentId(id)->allowedStates & CID_STATE_FUNCTION_KEY, 0u);
    }
    // Endorser texts only in column 1; pictures anywhere but row 2; 4735 never.
    for (std::uint32_t id : {4701u, 4702u, 4703u}) {
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ((FindContentId(id)->placement & CellPlacementBit(row, 0)) != 0, false);
            EXPECT_EQ((FindContentId(id)->placement & CellPlacementBit(row, 1)) != 0, true);
        }
    }
    for (std::uint32_t id : {4721u, 4725u, 4730u}) {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 2; ++column) {
                EXPECT_EQ((FindContentId(id)->placement & CellPlacementBit(row, column)) != 0, row != 2);
            }
        }
    }
    EXPECT_EQ(FindContentId(4735)->placement, 0u);
    // Configuration pages never run by state, except language, information and sort run.
    for (int i = 0; i < GetContentIdCount(); ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        if (row->id >= 4102 && row->id <= 4138) {
            const bool idle = row->id == 4103 || row->id == 4110 || row->id == 4121;
            EXPECT_EQ(row->allowedStates, idle ? CID_STATE_IDLE : 0u) << row->id;
        }
    }
}

TEST(LayoutModes, TableAndLookup)
{
    ASSERT_EQ(GetLayoutModeCount(), 3);
    EXPECT_EQ(GetLayoutModeByIndex(0)->pageKind, 2);
    EXPECT_EQ(GetLayoutModeByIndex(0)->layoutId, 2604u);
    EXPECT_EQ(GetLayoutModeByIndex(1)->stateBit, CID_STATE_SCANNING);
    EXPECT_EQ(std::u16string(GetLayoutModeByIndex(2)->titleKey), u"@Layout.Pause.Title");
    EXPECT_EQ(GetLayoutModeByIndex(-1), nullptr);
    EXPECT_EQ(GetLayoutModeByIndex(3), nullptr);
    EXPECT_EQ(FindLayoutMode(0), GetLayoutModeByIndex(2));
    EXPECT_EQ(FindLayoutMode(2), GetLayoutModeByIndex(0));
    EXPECT_EQ(FindLayoutMode(3), nullptr);
}

// Every id in a cell of the default screen layouts has a row that allows the layout's state and
// that cell's placement.
TEST(ContentIdTable, DefaultScreenLayoutsUseAllowedIds)
{
    for (int kind = 0; kind <= 2; ++kind) {
        CScreenLayout layout;
        layout.SetDefaults(kind);
        const LayoutModeInfo* mode = FindLayoutMode(kind);
        ASSERT_NE(mode, nullptr);
        ASSERT_EQ(layout.m_pages.Count(), 4);
        for (const CContentCells& page : layout.m_pages) {
            for (int index = 0; index < CContentCells::kCellCount; ++index) {
                const std::uint32_t id = page[index];
                if (id == 0) {
                    continue;
                }
                const ContentIdInfo* row = FindContentId(id);
                ASSERT_NE(row, nullptr) << id;
                EXPECT_NE(row->allowedStates & mode->stateBit, 0u) << "kind " << kind << " id " << id;
                EXPECT_NE(row->placement & CellPlacementBit(index / 2, index % 2), 0u)
                    << "kind " << kind << " id " << id << " cell " << index;
            }
        }
        for (std::uint32_t id : layout.m_stateDisplays) {
            EXPECT_NE(FindContentId(id), nullptr) << id;
        }
        for (std::uint32_t id : layout.m_mainButtons) {
            EXPECT_TRUE(id == 0 || FindContentId(id) != nullptr) << id;
        }
    }
}

}  // namespace
