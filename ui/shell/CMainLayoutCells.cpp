/*
 * Turns a set of content identifiers into the buttons of a grid of two columns and five rows.
 * Build first decides between the large and the small layout, then BuildCell clears each cell,
 * checks that no neighbour covers it, and makes the buttons its identifier asks for. Front and
 * rear images arrive later: BuildCell queues a request and marks the button as waiting, and Paint
 * works out afterwards whether any button still waits. Changed content, styles or edit mode reach
 * the buttons only with the next Build.
 */
#include "ui/shell/CMainLayoutCells.h"

#include "core/CSystem.h"
#include "foundation/util/CFolderTable.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageBase.h"
#include "ui/theme/LayoutRecords.h"

namespace {

constexpr std::uint32_t kEndorserLine1 = 4701;
constexpr std::uint32_t kEndorserLine2 = 4702;
constexpr std::uint32_t kEndorserBoth = 4703;
constexpr std::uint32_t kErrorPicture = 4721;
constexpr std::uint32_t kFrontImage = 4725;
constexpr std::uint32_t kRearImage = 4730;
constexpr std::uint32_t kWaitSymbol = 2020;
constexpr std::uint32_t kEditBase = 0x400;

bool IsEndorser(std::uint32_t id) { return id >= 4700 && id <= 4719; }
// Wider than the three pictures BuildCell can draw; the whole range counts when covered cells are
// worked out.
bool IsPicture(std::uint32_t id) { return id >= 4720 && id <= 4739; }
bool IsCommand(std::uint32_t id) { return id >= 4000 && id <= 4599; }
bool IsCounter(std::uint32_t id) { return id >= 4600 && id <= 4610; }

// The strips of the cell layout's images: pictures 1 and 2, endorser lines 1 and 2 of each column.
constexpr int kPictureTopImage = 0;
constexpr int kPictureBottomImage = 1;
constexpr int EndorserImage(int line, int column) { return 2 + 2 * column + (line - 1); }
// Indexed by column, then by line - 1: the first digit of the name is the column.
constexpr const char* kEndorserNodes[2][2] = {{".Endorser11", ".Endorser12"}, {".Endorser21", ".Endorser22"}};

}  // namespace

CMainLayoutCells::CMainLayoutCells(const CContentCellLayout& layout, const CThemeNode& contentNode)
    : m_layout(layout), m_contentNode(contentNode)
{
}

CMainLayoutCells::~CMainLayoutCells() = default;

void CMainLayoutCells::SetStyle(CellKind kind, bool large, std::uint32_t style)
{
    // Each kind has two neighbouring entries, the small style and then the large one.
    m_styles[std::size_t(int(kind) * 2 + (large ? 1 : 0))] = style;
}

std::uint32_t CMainLayoutCells::Style(CellKind kind, bool large) const
{
    // Build always makes the cells' buttons visible.
    return m_styles[std::size_t(int(kind) * 2 + (large ? 1 : 0))] | ButtonStyle::Visible;
}

bool CMainLayoutCells::IsValidCellCode(std::uint32_t code)
{
    // Bits 4 to 7 hold the row (0 to 4) and bits 2 and 3 the column (0 or 1). Bit 0, which tells a
    // cell's two buttons apart, and the bits above the low byte are not checked.
    return (code & 0xF0) / 16 <= 4 && (code & 0x0C) / 4 <= 1 && (code & 0x02) == 0;
}

// Large buttons need column 1 empty, rows 3 and 4 of column 0 empty, and no endorser text or
// picture in cell 0. A set with no content at all also passes.
bool CMainLayoutCells::IsLargeLayout() const
{
    for (int row = 0; row < kRows; ++row) {
        if (m_content[CContentCells::IndexOf(row, 1)] != 0) {
            return false;
        }
    }
    if (m_content[CContentCells::IndexOf(3, 0)] != 0 || m_content[CContentCells::IndexOf(4, 0)] != 0) {
        return false;
    }
    return !IsEndorser(m_content[0]) && !IsPicture(m_content[0]);
}

void CMainLayoutCells::SetEditMode(bool on)
{
    m_editMode = on;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = CContentCells::IndexOf(row, column);
            // Row 3, column 1 gives 0x400 + 48 + 4 = 0x434 for the first button and 0x435 for the
            // second. Outside edit mode both are 0, which makes ControlId use the content
            // identifier.
            const std::uint32_t first = on ? kEditBase + std::uint32_t(row * 16 + column * 4) : 0;
            m_editIds[0][std::size_t(index)] = first;
            m_editIds[1][std::size_t(index)] = on ? first + 1 : 0;
        }
    }
}

bool CMainLayoutCells::IsAllowed(int row, int column, bool large) const
{
    if (large) {
        return column == 0 && row <= 2;
    }
    // An endorser text or a picture in cell 0, an endorser text in cell 1 and a picture in cell 6
    // cover the cells beside and below them.
    const std::uint32_t cell0 = m_content[0];
    const std::uint32_t cell1 = m_content[1];
    const std::uint32_t cell6 = m_content[6];
    // An endorser text rules out all the cells below it in its own column. A picture in cell 0
    // rules out the rest of rows 0 to 2 in both columns; one in cell 6 (row 3, column 0) rules out
    // the rest of rows 2 to 4. The stored identifiers are tested, before BuildCell remaps them.
    const bool endorser0 = IsEndorser(cell0);
    const bool picture0 = IsPicture(cell0);
    const bool endorser1 = IsEndorser(cell1);
    const bool picture6 = IsPicture(cell6);
    if (column == 0) {
        switch (row) {
        case 0:
            return true;
        case 1:
            return !endorser0 && !picture0;
        case 2:
            return !endorser0 && !picture0 && !picture6;
        case 3:
            return !endorser0;
        default:
            return !endorser0 && !picture6;
        }
    }
    switch (row) {
    case 0:
        return !picture0;
    case 1:
        return !endorser1 && !picture0;
    case 2:
        return !endorser1 && !picture0 && !picture6;
    default:
        return !endorser1 && !picture6;
    }
}

std::uint32_t CMainLayoutCells::ControlId(int index, int button, std::uint32_t contentId) const
{
    const std::uint32_t edit = m_editIds[std::size_t(button)][std::size_t(index)];
    return edit != 0 ? edit : contentId;
}

void CMainLayoutCells::Build()
{
    if (m_owner == nullptr) {
        return;
    }
    const bool large = m_largeAllowed && IsLargeLayout();
    // Reset before the loop, because BuildCell sets it for each image it requests.
    m_waiting = false;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            BuildCell(row, column, large);
        }
    }
    m_largeInUse = large ? 1 : 0;
}

std::unique_ptr<CGdiButton> CMainLayoutCells::MakeEndorser(int line, int column, bool large, POINT at,
                                                           std::uint32_t controlId)
{
    const CImageRef& strip = m_layout.images[std::size_t(EndorserImage(line, column))];
    auto button = std::make_unique<CGdiButton>(
        Style(line == 1 ? CellKind::EndorserLine1 : CellKind::EndorserLine2, large), strip);
    button->ReadStateTextStyles(m_contentNode.Child(kEndorserNodes[column][line - 1]));
    button->SetFrame(true);
    if (!button->CreateAt(*m_owner, at.x, at.y, line == 1 ? kEndorserLine1 : kEndorserLine2, controlId)) {
        return nullptr;
    }
    return button;
}

void CMainLayoutCells::BuildCell(int row, int column, bool large)
{
    const int index = CContentCells::IndexOf(row, column);
    Cell& cell = m_cells[std::size_t(index)];
    // The old buttons go before any check, so a cell that is now covered ends up empty and no old
    // button remains beside its replacement.
    cell.first.reset();
    cell.second.reset();
    cell.id = 0;
    if (!IsAllowed(row, column, large)) {
        return;
    }
    const CSystem* system = CSystem::Instance();
    const std::uint32_t stored = m_content[index];
    // The scanner model may replace the stored identifier; from here on the cell works with the
    // replacement, while m_content keeps the original.
    const std::uint32_t id = system != nullptr ? system->ScannerModel().Remap(stored) : stored;
    cell.id = id;
    // The large layout has one position per row, the small one a position per cell.
    const POINT at = large ? m_layout.buttons[std::size_t(row)] : m_layout.cellButtons[std::size_t(index)];

    const auto simple = [&](CellKind kind, std::uint32_t contentId) {
        auto button = std::make_unique<CGdiButton>(Style(kind, large));
        // A button that cannot be created is dropped, and the cell stays without one.
        if (button->CreateAt(*m_owner, at.x, at.y, contentId, ControlId(index, 0, contentId))) {
            cell.first = std::move(button);
        }
    };
    if (IsCommand(id)) {
        simple(CellKind::Command, id);
        return;
    }
    if (IsCounter(id)) {
        simple(CellKind::Counter, id);
        return;
    }
    if (id == kEndorserLine1 || id == kEndorserLine2 || id == kEndorserBoth) {
        // Endorser texts are built only in the top row; elsewhere the cell keeps its identifier
        // but gets no button.
        if (row != 0) {
            return;
        }
        if (id != kEndorserLine2) {
            cell.first = MakeEndorser(1, column, large, at, ControlId(index, 0, kEndorserLine1));
        }
        if (id != kEndorserLine1) {
            // The second line lies below the first.
            const int below = cell.first != nullptr ? cell.first->Rect().bottom - cell.first->Rect().top : 0;
            cell.second =
                MakeEndorser(2, column, large, POINT{at.x, at.y + below}, ControlId(index, 1, kEndorserLine2));
        }
        return;
    }
    if (id == kErrorPicture || id == kFrontImage || id == kRearImage) {
        // Rows 0 to 2 use the upper picture's strip and style, rows 3 and 4 the lower one's.
        const bool top = row <= 2;
        const CImageRef& strip = m_layout.images[std::size_t(top ? kPictureTopImage : kPictureBottomImage)];
        auto button =
            std::make_unique<CGdiButton>(Style(top ? CellKind::PictureTop : CellKind::PictureBottom, large), strip);
        if (!button->CreateAt(*m_owner, at.x, at.y, id, ControlId(index, 0, id))) {
            return;
        }
        // Edit mode shows a symbol for the content and requests no image.
        if (m_editMode) {
            button->SetSymbolFromContentId(id);
        } else if (id == kErrorPicture) {
            if (!m_pictureName.empty()) {
                (void)button->SetSymbolImage(BuildFolderPath(Folder::Program, m_pictureName), u"", 1);
            }
        } else {
            m_waiting = true;
            button->SetImageWaiting(true);
            button->SetSymbolFromContentId(kWaitSymbol);
            if (CSystem* writable = CSystem::Instance()) {
                // The request names the button by its serial number; the last argument is 0 for
                // the front image and 1 for the rear.
                writable->QueueImageRequest(button->Serial(), 0, id == kFrontImage ? 0 : 1);
            }
        }
        cell.first = std::move(button);
        return;
    }
    // Reached by empty cells and by identifiers that none of the branches above handles.
    if (m_showEmpty) {
        simple(CellKind::Command, kEmptyCellId);
    }
}

void CMainLayoutCells::Paint(platform::CDC& dc)
{
    for (Cell& cell : m_cells) {
        if (cell.first != nullptr) {
            cell.first->Paint(dc);
        }
        if (cell.second != nullptr) {
            cell.second->Paint(dc);
        }
    }
    // A cell waits until the system has given its button the picture.
    m_waiting = false;
    for (const Cell& cell : m_cells) {
        // Only first buttons are asked, since pictures are never placed in the second.
        m_waiting = m_waiting || (cell.first != nullptr && cell.first->IsImageWaiting());
    }
    if (m_waiting) {
        if (CSystem* system = CSystem::Instance()) {
            system->OnImageAvailable(1);
        }
    }
}
