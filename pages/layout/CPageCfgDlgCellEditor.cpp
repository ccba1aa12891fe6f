/*
 * Shows one content page of a layout as a preview and lets the user replace its cells one at a
 * time. A tap is remembered in m_tapped and answered by a message the page posts to itself; Choose
 * then decodes row and column, runs the chooser and passes the result to StoreChoice. StoreChoice
 * translates the id, picks the target cell, writes it through SetCell, calls the AfterStore hook
 * and refreshes. m_page says which page is read and written, and OnRefresh brings preview,
 * background, OK button and page number in line with it.
 */
#include "pages/layout/CPageCfgDlgCellEditor.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "platform/ui/WindowApi.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/ButtonCodes.h"
#include "ui/pages/CPageListbox.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr std::uint32_t kFirstCommand = 4000;
constexpr std::uint32_t kLastCommand = 4599;
constexpr std::uint32_t kFirstValueCell = 4600;
constexpr std::uint32_t kSwitchStyle = 256;  // theme style 0, visible
constexpr std::uint32_t kCounterStyle = 2;
constexpr std::uint32_t kCommandStyle = 0x10001;
constexpr std::uint32_t kEndorserStyle = 7;
constexpr std::uint32_t kPictureStyle = 12;

bool IsEndorserText(std::uint32_t id) { return id >= Cid::Endorser1 && id <= Cid::Endorser12; }
bool IsPicture(std::uint32_t id)
{
    return id == Cid::ImageError || id == Cid::ImageScanFront || id == Cid::ImageScanRear;
}

const CContentCellLayout& Geometry(bool errorScreen)
{
    return errorScreen ? ThemeLayouts().ErrorPage().content : ThemeLayouts().MainPage().content;
}

// Null while there is no system; the callers then use content ids without translating them.
const CScannerModel* Model()
{
    const CSystem* system = CSystem::Instance();
    return system != nullptr ? &system->ScannerModel() : nullptr;
}

}  // namespace

// The description is held by reference and must outlive the editor. Pages() is pure virtual and
// must not be called from here, so the preview gets its cells only in OnRefresh.
CPageCfgDlgCellEditor::CPageCfgDlgCellEditor(const CellEditorDescription& description, std::uint32_t stateMask,
                                             WStringView subtitle)
    : CPageCfgDlgBase(0, description.dialogId, description.dialogId, u""),
      m_description(description),
      m_stateMask(stateMask),
      m_preview(Geometry(description.errorScreen), CThemeNode(ThemeLayouts().Database(), description.previewNode)),
      m_switch(kSwitchStyle)
{
    SetSubtitle(subtitle);
    m_preview.SetShowEmptyCells(true);
    m_preview.SetLargeLayoutAllowed(true);
    m_preview.SetEditMode(true);
    // Styles are set for both layout sizes, because the preview may show either one.
    for (const bool large : {false, true}) {
        m_preview.SetStyle(CellKind::Counter, large, kCounterStyle);
        m_preview.SetStyle(CellKind::Command, large, kCommandStyle);
        m_preview.SetStyle(CellKind::EndorserLine1, large, kEndorserStyle);
        m_preview.SetStyle(CellKind::EndorserLine2, large, kEndorserStyle);
        m_preview.SetStyle(CellKind::PictureTop, large, kPictureStyle);
        m_preview.SetStyle(CellKind::PictureBottom, large, kPictureStyle);
    }
    if (description.errorScreen) {
        m_preview.SetPictureName(CErrorLayout::FormatErrorImageName(0, 0));
    }
}

CPageCfgDlgCellEditor::~CPageCfgDlgCellEditor() = default;

CContentCells CPageCfgDlgCellEditor::ShownCells() const
{
    const CContentCells* cells = Pages().At(m_page);
    return cells != nullptr ? *cells : CContentCells{};
}

void CPageCfgDlgCellEditor::OnInitPage()
{
    m_preview.SetOwner(this);
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const auto [x, y] = node.GetPair(".Button.ContentSwitch.TopLeft");
    (void)m_switch.CreateAt(*this, x, y, kSubPageButtonId);
    Refresh(false);
}

void CPageCfgDlgCellEditor::NextContentPage()
{
    const int count = CycleCount();
    // With three pages, page 2 is followed by page 0. A count of zero is caught first, as the
    // remainder would divide by it.
    m_page = count > 0 ? (m_page + 1) % count : 0;
    Refresh(false);
}

void CPageCfgDlgCellEditor::KeepPageInRange()
{
    // Without any pages this leaves m_page at -1, which SetCell refuses to write to.
    if (m_page >= Pages().Count()) {
        m_page = Pages().Count() - 1;
    }
}

void CPageCfgDlgCellEditor::OnRefresh()
{
    // The content goes in first, so that the layout size asked for next and the build that follows
    // belong to the page now shown.
    m_preview.SetContent(ShownCells());
    SetBackground(m_preview.IsLargeLayout() ? BuildFolderPath(Folder::Theme, kLargeBackground) : WString());
    m_preview.Build();
    OkButton().Enable(OkAllowed());
    // Pages count from 0 inside and from 1 on the button, so m_page 0 reads "1".
    const std::string number = std::to_string(m_page + 1);
    m_switch.SetText(WString(number.begin(), number.end()));
    (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
    (void)platform::UpdateWindow(GetSafeHwnd());
}

void CPageCfgDlgCellEditor::OnPaintPage(platform::CDC& dc)
{
    m_preview.Paint(dc);
    m_switch.Paint(dc);
}

bool CPageCfgDlgCellEditor::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == kSubPageButtonId) {
        if (code == BN_CLICKED) {
            NextContentPage();
        }
        return true;
    }
    if (id >= kFirstEditId && id <= kLastEditId) {
        if (code == ButtonCode::Clicked) {
            m_tapped = id;
            // Choosing is posted, not called, so the click is fully handled before the modal
            // chooser opens. m_tapped carries the cell across to it.
            if (CMainLayoutCells::IsValidCellCode(id)) {
                (void)platform::PostMessage(GetSafeHwnd(), WM_COMMAND, kChooseMessageId, 0);
            }
        }
        return true;
    }
    if (id == kChooseMessageId && control == 0) {
        Choose();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

std::uint32_t CPageCfgDlgCellEditor::StoredAt(int row, int column) const
{
    return ShownCells()[CContentCells::IndexOf(row, column)];
}

void CPageCfgDlgCellEditor::FillChooser(CGdiListbox& list, int row, int column) const
{
    // One bit per cell, column after column with five rows each: row 2 of column 1 is bit 2 + 5 *
    // 1 = 7, a mask of 128.
    const std::uint32_t placement = 1u << (row + 5 * column);
    (void)list.FillFromContentIds(kFirstCommand, kLastCommand, m_stateMask, placement, -1);
    // Sorting has to come before the next two steps, or it would also move the empty cell from the
    // top and mix the value cells in.
    list.SortEntries();
    (void)list.InsertEntry(0, CListEntry::FromCid(kEmptyCellId, 1, std::int32_t(kEmptyCellId)));
    (void)list.FillFromContentIds(kFirstValueCell, m_description.lastId, m_stateMask, placement, -1);

    const std::uint32_t stored = StoredAt(row, column);
    const CScannerModel* model = Model();
    // The rows carry the scanner model's numbers, so the stored id is translated before it is
    // searched for. An empty cell preselects the last choice instead, and the empty entry is the
    // fallback when the search fails.
    const std::uint32_t shown = stored != 0 && model != nullptr ? model->Remap(stored) : stored;
    if (!(shown != 0 ? list.SelectValue(std::int32_t(shown)) : list.SelectValue(std::int32_t(m_lastChosen)))) {
        (void)list.SelectValue(std::int32_t(kEmptyCellId));
    }
}

void CPageCfgDlgCellEditor::Choose()
{
    // The cell id holds the row in bits 4 to 7 and the column in bits 2 and 3: 1060 is 0x424, so
    // row 2 and column 1.
    const int row = int((m_tapped & 0xF0) >> 4);
    const int column = int((m_tapped & 0x0C) >> 2);
    CPageSelectCid chooser(HelpId(), m_description.chooserTitleKey, kChooserId);
    FillChooser(chooser.List(), row, column);
    // An OK without a selected row changes nothing, like a cancel.
    if (chooser.RunModal(GetSafeHwnd()) != kModalOk || chooser.List().GetSelectedIndex() < 0) {
        return;
    }
    StoreChoice(std::uint32_t(chooser.List().GetSelectedValue()), row, column);
}

void CPageCfgDlgCellEditor::StoreChoice(std::uint32_t chosen, int row, int column)
{
    m_lastChosen = chosen;
    const CScannerModel* model = Model();
    const std::uint32_t stored = chosen == kEmptyCellId ? 0 : (model != nullptr ? model->InverseRemap(chosen) : chosen);
    // The kind is judged by the chosen id, not the translated one. An endorser text chosen at row
    // 3 of column 1 lands at row 0 of column 1; a picture chosen at row 2 lands at row 3 of column
    // 0. The tapped cell itself is then not written.
    int index = CContentCells::IndexOf(row, column);
    if (IsEndorserText(chosen)) {
        index = CContentCells::IndexOf(0, column);
    } else if (m_description.placesPictures && IsPicture(chosen)) {
        index = CContentCells::IndexOf(row <= 1 ? 0 : 3, 0);
    }
    SetCell(index, stored);
    AfterStore();
    Refresh(false);
}

void CPageCfgDlgCellEditor::SetCell(int index, std::uint32_t value)
{
    CGrowArray<CContentCells>& pages = Pages();
    if (m_page < 0) {
        return;
    }
    // Clearing a cell of a page that is not stored must not create the page; any other value grows
    // the array up to m_page.
    if (m_page >= pages.Count()) {
        // A page past the stored ones reads empty; it is made only to hold something.
        if (value == 0) {
            return;
        }
        pages.SetCount(m_page + 1);
    }
    pages[m_page][index] = value;
}
