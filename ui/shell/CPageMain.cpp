/*
 * Builds a main screen from the current profile's layout and keeps it in step with the profile,
 * the chosen cell set and the error level. OnCreate makes the buttons and then the cells;
 * ReloadLayout repeats both for a new profile. Each pass takes its own copy from ScreenLayout.
 * m_cellSet selects the set that RefreshCells hands to m_cells and that the switch button shows,
 * while m_errorLevel selects the background. A button slot may be empty, so code that uses one
 * tests it first.
 */
#include "ui/shell/CPageMain.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/profiles/CProfile.h"
#include "core/users/CUserAccount.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPagePaint.h"
#include "ui/pages/PageDrawing.h"
#include "ui/shell/CMenuMain.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kMainButtonStyle = 0;
constexpr std::uint32_t kStateButtonStyle = 10;
constexpr std::uint32_t kPictureStyle = 0;

CThemeNode ContentNode() { return CThemeNode(ThemeLayouts().Database(), "Layout.PageMain01.Content"); }

}  // namespace

CPageMain::CPageMain(const MainScreenTraits& traits)
    : CPageBase(traits.titleKey), m_traits(traits), m_cells(ThemeLayouts().MainPage().content, ContentNode())
{
    SetLevel(kPageLevelScreen);
    m_cells.SetOwner(this);
    m_cells.SetLargeLayoutAllowed(true);
    // Index 0 of the style pairs is for the small cell layout and index 1 for the large one;
    // endorser texts and pictures have one style for both.
    for (const bool large : {false, true}) {
        const std::size_t i = large ? 1 : 0;
        m_cells.SetStyle(CellKind::Counter, large, traits.counterStyle[i]);
        m_cells.SetStyle(CellKind::Command, large, traits.commandStyle[i]);
        m_cells.SetStyle(CellKind::EndorserLine1, large, traits.endorserStyle);
        m_cells.SetStyle(CellKind::EndorserLine2, large, traits.endorserStyle);
        m_cells.SetStyle(CellKind::PictureTop, large, kPictureStyle);
        m_cells.SetStyle(CellKind::PictureBottom, large, kPictureStyle);
    }
    if (CSystem* system = System()) {
        SetSubtitleText(system->Users().GetCurrentAccount().GetDisplayName());
    }
}

CPageMain::~CPageMain()
{
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

bool CPageMain::Open(HWND mainWindow) { return Create(mainWindow, m_traits.id, m_traits.windowText, WS_POPUP); }

const CMainPageLayout& CPageMain::Layout() const { return ThemeLayouts().MainPage(); }

// Returns a copy that callers can index from 0 to 3 without a check, with or without a system, a
// profile or a stored layout. A stored layout with two cell sets, for example, gets two empty ones
// added to the copy; the profile itself stays as it is.
CScreenLayout CPageMain::ScreenLayout() const
{
    CScreenLayout layout;
    CSystem* system = System();
    CProfile* profile = system != nullptr ? system->CurrentProfile() : nullptr;
    const CScreenLayout* stored = profile != nullptr ? profile->Current().m_screens.At(m_traits.kind) : nullptr;
    if (stored != nullptr) {
        layout = *stored;
    } else {
        layout.SetDefaults(m_traits.kind);
    }
    // The screens use exactly four cell sets; missing ones are empty.
    while (layout.m_pages.Count() < kCellSetCount) {
        (void)layout.m_pages.Add(CContentCells{});
    }
    return layout;
}

int CPageMain::OnCreate()
{
    if (CPageBase::OnCreate() != 0) {
        return -1;
    }
    RebuildButtons();
    RefreshCells();
    return 0;
}

void CPageMain::Invalidate(bool erase) { (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, erase); }

void CPageMain::RebuildButtons()
{
    const CScreenLayout screen = ScreenLayout();
    // Counted before the window test below, so CellSetCount is right even when there is no window
    // to hold buttons.
    m_cellSetCount = 0;
    for (int i = 0; i < kCellSetCount; ++i) {
        if (!screen.m_pages[i].IsEmpty()) {
            ++m_cellSetCount;
        }
    }
    m_logo.reset();
    for (auto& button : m_mainButtons) {
        button.reset();
    }
    for (auto& button : m_stateButtons) {
        button.reset();
    }
    if (GetSafeHwnd() == 0) {
        return;
    }
    const CMainPageLayout& layout = Layout();
    CSystem* system = System();

    // The logo starts disabled. ShowLevelButtons, run at the end, enables it on the idle screen;
    // the other screens leave it disabled.
    m_logo = std::make_unique<CGdiButton>(kMainButtonStyle | ButtonStyle::Visible | ButtonStyle::Disabled,
                                          ThemeLayouts().Logo());
    m_logo->Options().longPress = true;
    m_logo->SetLongPressDelay(kLogoLongPressMs);
    const POINT logoAt = system != nullptr ? system->GetLogoPosition(layout.logoRect) : POINT{};
    if (!m_logo->CreateAt(*this, logoAt.x, logoAt.y, kLogoButtonId)) {
        m_logo.reset();
    }

    // The slot is filled only once the button's creation has succeeded, so a failed button leaves
    // it null and is skipped in painting.
    const auto make = [this](std::unique_ptr<CGdiButton>& slot, std::uint32_t style, POINT at, std::uint32_t id) {
        auto button = std::make_unique<CGdiButton>(style | ButtonStyle::Visible);
        if (button->CreateAt(*this, at.x, at.y, id)) {
            slot = std::move(button);
        }
    };
    for (std::size_t i = 0; i < screen.m_mainButtons.size(); ++i) {
        if (screen.m_mainButtons[i] != 0) {
            make(m_mainButtons[i], kMainButtonStyle, layout.mainButtons[i], screen.m_mainButtons[i]);
        }
    }
    if (m_traits.extraButton != 0) {
        make(m_mainButtons[4], kMainButtonStyle, layout.mainButtons[4], m_traits.extraButton);
    }
    for (std::size_t i = 0; i < m_stateButtons.size(); ++i) {
        if (screen.m_stateDisplays[i] != 0) {
            make(m_stateButtons[i], kStateButtonStyle, layout.stateButtons[i], screen.m_stateDisplays[i]);
        }
    }
    UpdateCellSetButton();
    if (system != nullptr) {
        system->RefreshCommandButtons(PaintHold::Off);
    }
    // Must follow the creation of the logo and the fifth button, whose visibility it sets on the
    // idle screen; run earlier it would find empty slots.
    ShowLevelButtons();
}

void CPageMain::UpdateCellSetButton()
{
    // m_cellSet counts from 0 but the button from 1, so set 2 is shown as 3. The button is found
    // by its content id, as the layout decides which slot holds it.
    const WString text = platform::Format(u"%d", m_cellSet + 1).value_or(WString());
    for (auto& button : m_mainButtons) {
        if (button != nullptr && button->GetContentId() == Cid::MenuContentSwitch) {
            button->SetText(text);
            button->Enable(m_cellSetCount > 1);
        }
    }
}

void CPageMain::RefreshCells()
{
    const CScreenLayout screen = ScreenLayout();
    m_cells.SetContent(screen.m_pages[m_cellSet]);
    m_cells.Build();
    if (CSystem* system = System()) {
        system->RefreshCommandButtons(PaintHold::Hold);
    }
}

void CPageMain::ShowCellSet(int start)
{
    const CScreenLayout screen = ScreenLayout();
    m_cellSet = 0;
    for (int step = 0; step < kCellSetCount; ++step) {
        // The second modulo keeps a negative start in range: -1 gives -1 + 4 = 3. With only sets 0
        // and 1 filled and set 1 shown, the switch button starts at 2, passes the empty sets 2 and
        // 3 and comes round to 0.
        const int set = ((start + step) % kCellSetCount + kCellSetCount) % kCellSetCount;
        if (!screen.m_pages[set].IsEmpty()) {
            m_cellSet = set;
            break;
        }
    }
    Invalidate(true);
    RefreshCells();
    UpdateCellSetButton();
    (void)platform::UpdateWindow(GetSafeHwnd());
}

void CPageMain::ReloadLayout()
{
    // The current set may be empty in the new layout; ShowCellSet then moves on to the next filled
    // one and corrects the number that RebuildButtons put on the switch button.
    RebuildButtons();
    ShowCellSet(m_cellSet);
    if (platform::IsWindowVisible(GetSafeHwnd())) {
        Invalidate(true);
    }
}

void CPageMain::SetErrorLevel(int level)
{
    if (level == m_errorLevel) {
        return;
    }
    // Stored as given; the readers clamp it to the three backgrounds, so a level of 5 shows the
    // last one.
    m_errorLevel = level;
    Invalidate(true);
}

void CPageMain::OpenMainMenu(int strip) { (void)CMenuMain::Open(GetSafeHwnd(), strip); }

bool CPageMain::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == ButtonCode::LongPress && id == kLogoButtonId) {
        OnLogoLongPress();
        return true;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case Cid::MenuMainMenu:
            OpenMainMenu(0);
            return true;
        case kReopenMenuId:
            OpenMainMenu(2);
            return true;
        case Cid::MenuUserLogInOut:
            if (CSystem* system = System()) {
                (void)system->LogOnOrOff(GetSafeHwnd());
            }
            return true;
        case Cid::MenuContentSwitch:
            ShowCellSet(m_cellSet + 1);
            return true;
        default:
            break;
        }
    }
    return CPageBase::OnCommand(id, code, control);
}

WString CPageMain::GetBackgroundRef(WStringView, const RECT& rect) const
{
    // Must choose the same picture as OnPaint, so that a control's background matches the page
    // behind it.
    const int level = std::clamp(m_errorLevel, 0, 2);
    return SubImageRef(Layout().backgrounds[std::size_t(level)].GetFileName(), rect);
}

void CPageMain::OnPaint()
{
    const CMainPageLayout& layout = Layout();
    const WString background = layout.backgrounds[std::size_t(std::clamp(m_errorLevel, 0, 2))].GetFileName();
    CPagePaint paint(GetSafeHwnd(), background, SIZE{640, 480}, Brush(), m_backgroundNoted);
    if (paint.DC() == nullptr) {
        return;
    }
    platform::CDC& dc = *paint.DC();
    DrawPageCaption(dc, layout.titleText, GetCaptionText(), layout.afterTitleImage, layout.afterTitleTopLeft);
    m_cells.Paint(dc);
    if (m_logo != nullptr) {
        m_logo->Paint(dc);
    }
    for (auto& button : m_mainButtons) {
        if (button != nullptr) {
            button->Paint(dc);
        }
    }
    for (auto& button : m_stateButtons) {
        if (button != nullptr) {
            button->Paint(dc);
        }
    }
    paint.Present();
}
