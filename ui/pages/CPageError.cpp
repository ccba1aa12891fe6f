/*
 * Shows one error with its title, information text, buttons and a set of cells, as the current
 * profile lays them out for the code. The constructor picks the layout and forms the texts once;
 * OnCreate then makes the controls through RebuildButtons and RefreshCells. m_cellSet selects
 * which of the layout's pages fills the cells, and the switch button steps it. Without a layout
 * the page still shows title and information, but gets no menu or state buttons and no cell
 * content.
 */
#include "ui/pages/CPageError.h"

#include "core/CSystem.h"
#include "core/profiles/CProfile.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/pages/CPagePaint.h"
#include "ui/pages/PageDrawing.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kMenuStyle = 0;
constexpr std::uint32_t kStateStyle = 10;
constexpr std::uint32_t kInfoStyle = 9;
constexpr std::uint32_t kCellSetButton = 2005;
constexpr std::uint32_t kAcknowledge = 2303;
constexpr std::uint32_t kEndorserStyle = 0x207;
constexpr std::uint32_t kPictureStyle = 0x20C;

CThemeNode ContentNode() { return CThemeNode(ThemeLayouts().Database(), "Layout.PageError01.Content"); }

}  // namespace

// A layout that lists the code (match 2) beats a weaker match (1); among listing layouts the last
// wins, among weaker ones the first. Matches 1, 2, 1, 2 choose the fourth layout, and 1, 0, 1 the
// first. The result is a copy, so the page does not follow later changes to the profile's array.
std::optional<CErrorLayout> CPageError::ChooseLayout(std::uint32_t code)
{
    CSystem* system = CSystem::Instance();
    CProfile* profile = system != nullptr ? system->CurrentProfile() : nullptr;
    if (profile == nullptr) {
        return std::nullopt;
    }
    CGrowArray<CErrorLayout>& layouts = profile->Current().m_errorLayouts;
    const CErrorLayout* chosen = nullptr;
    bool exact = false;
    for (std::int32_t i = 0; i < layouts.Count(); ++i) {
        const int match = layouts[i].MatchCode(code);
        if (match == 2) {
            chosen = &layouts[i];  // a later layout that lists the code replaces an earlier one
            exact = true;
        } else if (match == 1 && chosen == nullptr && !exact) {
            chosen = &layouts[i];
        }
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    return *chosen;
}

CPageError::CPageError(std::int32_t code, std::int32_t subCode, WStringView text)
    : m_code(code),
      m_subCode(subCode),
      m_errorLayout(ChooseLayout(std::uint32_t(code))),
      m_cells(ThemeLayouts().ErrorPage().content, ContentNode()),
      m_info(kInfoStyle | ButtonStyle::Visible, ThemeLayouts().ErrorPage().infoImage)
{
    SetLevel(kPageLevelDialog);
    // Without a layout of its own the texts are formed as for a layout without texts.
    const CErrorLayout plain;
    const CErrorLayout& layout = m_errorLayout.has_value() ? *m_errorLayout : plain;
    // Composed of the layout's (typed or translated) title and the code: never a key.
    SetTitleText(layout.FormatCodeTitle(std::uint32_t(code), std::uint32_t(subCode)));
    m_infoText = layout.GetInfoText(std::uint32_t(code), std::uint32_t(subCode), text);

    const CTextStyle& infoText = ThemeLayouts().ErrorPage().infoText;
    for (int state : {0, 1}) {
        m_info.HeightStyle().states[std::size_t(state)].text.Overlay(infoText);
    }
    m_cells.SetOwner(this);
    m_cells.SetLargeLayoutAllowed(true);
    // The second argument selects the large variant of a cell kind, as the loop variable below
    // shows.
    m_cells.SetStyle(CellKind::Counter, false, 2);
    m_cells.SetStyle(CellKind::Counter, true, 4);
    m_cells.SetStyle(CellKind::Command, false, 1);
    m_cells.SetStyle(CellKind::Command, true, 3);
    for (const bool large : {false, true}) {
        m_cells.SetStyle(CellKind::EndorserLine1, large, kEndorserStyle);
        m_cells.SetStyle(CellKind::EndorserLine2, large, kEndorserStyle);
        m_cells.SetStyle(CellKind::PictureTop, large, kPictureStyle);
    }
    m_cells.SetStyle(CellKind::PictureBottom, false, kPictureStyle);
}

CPageError::~CPageError()
{
    // The window goes while its buttons and cells still exist, since members are destructed only
    // after this body.
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

const CErrorPageLayout& CPageError::Layout() const { return ThemeLayouts().ErrorPage(); }

bool CPageError::Open(HWND parent) { return Create(parent, kErrorPageId, u"PageError", WS_POPUP | WS_VISIBLE); }

int CPageError::CellSetCount() const { return m_errorLayout.has_value() ? m_errorLayout->m_pages.Count() : 0; }

int CPageError::OnCreate()
{
    if (CPageBase::OnCreate() != 0) {
        return -1;
    }
    (void)m_info.CreateWithText(*this, 0, m_infoText, kErrorInfoId);
    RebuildButtons();
    RefreshCells();
    return 0;
}

void CPageError::RebuildButtons()
{
    // Old buttons go first, so that a rebuild does not leave two sets side by side. A slot stays
    // null for identifier 0, for a switch button with fewer than two cell sets and when creation
    // fails, so users of the slots test for null.
    for (auto& button : m_menuButtons) {
        button.reset();
    }
    for (auto& button : m_stateButtons) {
        button.reset();
    }
    if (m_errorLayout.has_value()) {
        const CErrorPageLayout& layout = Layout();
        for (std::size_t i = 0; i < m_menuButtons.size(); ++i) {
            // Slot i of the layout's identifiers takes position i of the theme, so a skipped
            // identifier leaves a gap and the others do not move up.
            const std::uint32_t id = m_errorLayout->m_menuButtons[i];
            if (id == 0 || (id == kCellSetButton && CellSetCount() <= 1)) {
                continue;
            }
            auto button = std::make_unique<CGdiButton>(kMenuStyle | ButtonStyle::Visible);
            if (button->CreateAt(*this, layout.menuButtons[i].x, layout.menuButtons[i].y, id)) {
                m_menuButtons[i] = std::move(button);
            }
        }
        for (std::size_t i = 0; i < m_stateButtons.size(); ++i) {
            const std::uint32_t id = m_errorLayout->m_stateDisplays[i];
            if (id == 0) {
                continue;
            }
            auto button = std::make_unique<CGdiButton>(kStateStyle | ButtonStyle::Visible);
            if (button->CreateAt(*this, layout.stateButtons[i].x, layout.stateButtons[i].y, id)) {
                m_stateButtons[i] = std::move(button);
            }
        }
    }
    UpdateCellSetButtons();
    if (CSystem* system = System()) {
        system->RefreshCommandButtons(PaintHold::Off);
    }
}

void CPageError::UpdateCellSetButtons()
{
    // m_cellSet counts from 0, the label from 1; it is applied after each rebuild and each switch.
    const WString text = platform::Format(u"%d", m_cellSet + 1).value_or(WString());
    for (auto& button : m_menuButtons) {
        if (button != nullptr && button->GetContentId() == kCellSetButton) {
            button->SetText(text);
        }
    }
}

void CPageError::RefreshCells()
{
    if (!m_errorLayout.has_value() || CellSetCount() < 1) {
        return;
    }
    // m_cellSet must be a valid index here, which OnCommand preserves by wrapping. The content and
    // the picture name are both handed over before Build.
    m_cells.SetContent(m_errorLayout->m_pages[m_cellSet]);
    m_cells.SetPictureName(CErrorLayout::FormatErrorImageName(std::uint32_t(m_code), std::uint32_t(m_subCode)));
    m_cells.Build();
    if (CSystem* system = System()) {
        system->RefreshCommandButtons(PaintHold::Hold);
    }
}

bool CPageError::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == kCellSetButton) {
        const int count = CellSetCount();
        // With three sets the index runs 0, 1, 2, 0; with none it is 0 and RefreshCells returns
        // early.
        m_cellSet = m_cellSet + 1 < count ? m_cellSet + 1 : 0;
        (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, true);
        // Cells and label are renewed before UpdateWindow paints, so that this paint already shows
        // the new set.
        RefreshCells();
        UpdateCellSetButtons();
        (void)platform::UpdateWindow(GetSafeHwnd());
        return true;
    }
    // OK does not close the page here; the system gets the acknowledge command instead, with this
    // page passed along.
    if (code == BN_CLICKED && id == kOkButtonId) {
        if (CSystem* system = System()) {
            system->OnCommand(kAcknowledge, this, CommandNotify::Other);
        }
        return true;
    }
    // Cancel is taken and ignored, so a click on it does not close the page.
    if (code == BN_CLICKED && id == kCancelButtonId) {
        return true;
    }
    return CPageBase::OnCommand(id, code, control);
}

WString CPageError::GetBackgroundRef(WStringView textTag, const RECT& rect) const
{
    // The tag is ignored, as the controls lie on the one background that OnPaint uses too.
    return SubImageRef(Layout().background.GetFileName(), rect);
}

void CPageError::OnPaint()
{
    const CErrorPageLayout& layout = Layout();
    CPagePaint paint(GetSafeHwnd(), layout.background.GetFileName(), SIZE{640, 480}, Brush(), m_backgroundNoted);
    if (paint.DC() == nullptr) {
        return;
    }
    platform::CDC& dc = *paint.DC();
    DrawPageCaption(dc, layout.titleText, GetCaptionText(), layout.afterTitleImage, layout.afterTitleTopLeft);
    m_cells.Paint(dc);
    for (auto& button : m_menuButtons) {
        if (button != nullptr) {
            button->Paint(dc);
        }
    }
    for (auto& button : m_stateButtons) {
        if (button != nullptr) {
            button->Paint(dc);
        }
    }
    // Drawn last, so the information lies over cells and buttons where they meet.
    m_info.Paint(dc);
    paint.Present();
}
