/*
 * Checks how a set of ten content identifiers is turned into buttons on a two-column grid. The
 * fixture gives the cells an owner window and a style per kind of content; Build() then sets a
 * content, builds it and reads the resulting buttons back from their windows as a flat list. The
 * tests compare that list with expected ones for covering texts and pictures, the large layout,
 * remapped identifiers, empty cells and edit mode.
 */
#include "support/PageHarness.h"

#include "ui/controls/CGdiButton.h"
#include "ui/shell/CMainLayoutCells.h"
#include "ui/theme/CThemeLayouts.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pagetest {
namespace {

constexpr DWORD kVisiblePopup = WS_POPUP | WS_VISIBLE;

// One built button: its cell, control identifier, top-left corner and theme style.
struct Built {
    int cell;
    std::uint32_t id;
    LONG x, y;
    int style;
    bool operator==(const Built&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Built; without it a failed comparison would print raw bytes.
void PrintTo(const Built& b, std::ostream* os)
{
    *os << "{cell " << b.cell << ", " << b.id << " at " << b.x << "," << b.y << " style " << b.style << "}";
}

class LayoutCellsTest : public ::testing::Test {
protected:
    LayoutCellsTest()
        : m_cells(ThemeLayouts().ErrorPage().content,
                  CThemeNode(ThemeLayouts().Database(), "Layout.PageError01.Content"))
    {
        m_owner = new CPageBase;
        EXPECT_TRUE(m_owner->Create(h.MainWindow().Handle(), 2106, u"Owner", kVisiblePopup));
        m_cells.SetOwner(m_owner);
        m_cells.SetLargeLayoutAllowed(true);
        // The second argument chooses the large layout, so a counter has style 2 in the normal
        // layout and 4 in the large one.
        m_cells.SetStyle(CellKind::Counter, false, 2);
        m_cells.SetStyle(CellKind::Counter, true, 4);
        m_cells.SetStyle(CellKind::Command, false, 1);
        m_cells.SetStyle(CellKind::Command, true, 3);
        for (const bool large : {false, true}) {
            // The buttons report only the low byte as their theme style: 0x207 is read back as 7
            // and 0x20C as 12.
            m_cells.SetStyle(CellKind::EndorserLine1, large, 0x207);
            m_cells.SetStyle(CellKind::EndorserLine2, large, 0x207);
            m_cells.SetStyle(CellKind::PictureTop, large, 0x20C);
        }
        m_cells.SetStyle(CellKind::PictureBottom, false, 0x20C);
    }

    std::vector<Built> Build(const CContentCells& content)
    {
        // The content has to be set first, since Build() makes the buttons from it.
        m_cells.SetContent(content);
        m_cells.Build();
        std::vector<Built> built;
        for (int cell = 0; cell < CMainLayoutCells::kCells; ++cell) {
            // A cell can hold two buttons, as with both endorser lines; they are listed one after
            // the other under the same cell number.
            for (const CGdiButton* button : {m_cells.CellAt(cell).first.get(), m_cells.CellAt(cell).second.get()}) {
                if (button == nullptr) {
                    continue;
                }
                // The rectangle is in screen coordinates and is compared directly with the theme's
                // cell positions.
                RECT rect{};
                (void)platform::GetWindowRect(button->GetSafeHwnd(), rect);
                built.push_back({cell, std::uint32_t(platform::GetDlgCtrlID(button->GetSafeHwnd())), rect.left,
                                 rect.top, button->ThemeStyle()});
            }
        }
        return built;
    }

    PageHarness h;
    CPageBase* m_owner = nullptr;
    CMainLayoutCells m_cells;
};

// The cell positions of the fixture theme ("Layout.PageError01.Content").
constexpr POINT kAt[10] = {{10, 50},   {320, 50}, {10, 115},  {320, 115}, {10, 180},
                           {320, 180}, {10, 245}, {320, 245}, {10, 310},  {320, 310}};

TEST_F(LayoutCellsTest, CellSetsBecomeTheirButtons)
{
    // Takes the corner from the normal grid; buttons of the large layout lie elsewhere and are
    // written out in full.
    const auto at = [](int cell, std::uint32_t id, int style) {
        return Built{cell, id, kAt[cell].x, kAt[cell].y, style};
    };
    // Cell n lies in row n / 2 and column n % 2. A picture in cell 6 is thus in row 3 and covers
    // rows 2 to 4, so the contents of cells 4, 5, 7, 8 and 9 get no button. Identifier 4703 in
    // cell 1 becomes two buttons, 4701 and 4702, and covers cells 3 and 5 below it.
    const struct {
        const char* name;
        CContentCells content;
        std::vector<Built> expected;
        int large;
    } rows[] = {
        {"commands and a counter everywhere",
         {4003, 4004, 4601, 4005, 4026, 4027, 4028, 4029, 4030, 4031},
         {at(0, 4003, 1), at(1, 4004, 1), at(2, 4601, 2), at(3, 4005, 1), at(4, 4026, 1), at(5, 4027, 1),
          at(6, 4028, 1), at(7, 4029, 1), at(8, 4030, 1), at(9, 4031, 1)},
         0},
        {"the large layout: column 0, rows 0 to 2",
         {4003, 0, 4004, 0, 4601},
         {{0, 4003, 10, 60, 3}, {2, 4004, 10, 170, 3}, {4, 4601, 10, 280, 4}},
         1},
        {"an endorser text in cell 0 covers column 0",
         {4701, 4003, 4004, 4005, 4026, 4027, 4028, 4029, 4030, 4031},
         {at(0, 4701, 7), at(1, 4003, 1), at(3, 4005, 1), at(5, 4027, 1), at(7, 4029, 1), at(9, 4031, 1)},
         0},
        {"an endorser text below row 0 is no button", {4003, 0, 4701, 4701}, {at(0, 4003, 1)}, 0},
        {"both endorser lines in row 0, column 1, covering column 1",
         {4003, 4703, 4004, 4005, 0, 4027},
         {at(0, 4003, 1), at(1, 4701, 7), {1, 4702, 320, 50, 7}, at(2, 4004, 1)},
         0},
        {"a picture in cell 0 covers rows 0 to 2",
         {4721, 4003, 4004, 4005, 4026, 4027, 4028, 4029},
         {at(0, 4721, 12), at(6, 4028, 1), at(7, 4029, 1)},
         0},
        {"a picture in cell 6 covers rows 2 to 4",
         {4003, 4004, 4005, 4026, 4027, 4028, 4725, 4029, 4030, 4031},
         {at(0, 4003, 1), at(1, 4004, 1), at(2, 4005, 1), at(3, 4026, 1), at(6, 4725, 12)},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows run on the same m_cells, so a button left over from the row before would show
        // up here as well.
        EXPECT_EQ(Build(row.content), row.expected);
        EXPECT_EQ(m_cells.LargeLayoutInUse(), row.large);
    }
}

TEST_F(LayoutCellsTest, ScannedImagesWaitAndAskForTheirPicture)
{
    const std::size_t before = h.System().PendingImageRequests();
    (void)Build({4725, 0, 0, 0, 0, 0, 4730});
    EXPECT_TRUE(m_cells.IsWaitingForImage());
    // One request for 4725 and one for 4730; the difference is checked because start-up may have
    // left requests of its own.
    EXPECT_EQ(h.System().PendingImageRequests(), before + 2);
    EXPECT_TRUE(m_cells.CellAt(0).first->IsImageWaiting());
}

TEST_F(LayoutCellsTest, RemappedIdentifiersAndEmptyCells)
{
    // With this scanner model 4050 is replaced by 4056, both in the cell's record and as the
    // control identifier of its button.
    h.System().ScannerModel().LoadModel(1);
    std::vector<Built> built = Build({4050});
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].id, 4056u);
    EXPECT_EQ(m_cells.CellAt(0).id, 4056u);

    m_cells.SetShowEmptyCells(true);
    built = Build({4003, 0, 0, 0, 0, 0, 0, 0, 0, 4004});
    // Two commands and eight placeholders: the cells without content get a button with
    // kEmptyCellId.
    EXPECT_EQ(built.size(), 10u);
    EXPECT_EQ(built[1].id, kEmptyCellId);
}

TEST_F(LayoutCellsTest, EditModeGivesCellIdentifiers)
{
    m_cells.SetEditMode(true);
    const std::vector<Built> built = Build({4003, 4004, 0, 0, 0, 0, 0, 0, 0, 4601});
    ASSERT_EQ(built.size(), 3u);
    // The code is 0x400 + row * 0x10 + column * 4. Cell 9 is row 4, column 1, which gives 0x444.
    EXPECT_EQ(built[0].id, 0x400u);
    EXPECT_EQ(built[1].id, 0x404u);
    EXPECT_EQ(built[2].id, 0x444u);
    m_cells.SetEditMode(false);
    // Leaving edit mode takes effect with the next build, which uses the content's identifier
    // again.
    EXPECT_EQ(Build({4003})[0].id, 4003u);

    // The lowest two bits may be 0 or 1. 0x402 and 0x403 exceed that, 0x408 would be column 2 and
    // 0x450 row 5, outside the grid.
    const struct {
        std::uint32_t code;
        bool valid;
    } codes[] = {{0x400, true}, {0x401, true},  {0x404, true},  {0x405, true},  {0x444, true},
                 {0x445, true}, {0x402, false}, {0x408, false}, {0x450, false}, {0x403, false}};
    for (const auto& c : codes) {
        EXPECT_EQ(CMainLayoutCells::IsValidCellCode(c.code), c.valid) << std::hex << c.code;
    }
}

}  // namespace
}  // namespace pagetest
