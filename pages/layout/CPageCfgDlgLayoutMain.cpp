/*
 * Opens the layout pages from a menu of five buttons and collects their results in a working
 * profile. Changes move up in two steps: RunOnCopy takes a page's copy into m_working on that
 * page's OK, and OnOk takes the layouts from m_working into the real profile. The profile is kept
 * as a reference to resolve, not as a pointer, and is looked up again at OK because it may have
 * changed or gone while the menu was open.
 */
#include "pages/layout/CPageCfgDlgLayoutMain.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "foundation/files/CThemeNode.h"
#include "pages/layout/CPageCfgDlgCIDRename.h"
#include "pages/layout/CPageCfgDlgLayoutError.h"
#include "pages/layout/CPageCfgDlgLayoutEx.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kButtonStyle = 257;
constexpr std::uint32_t kLayoutIdle = 2604;
constexpr std::uint32_t kLayoutScan = 2605;
constexpr std::uint32_t kLayoutPause = 2606;
constexpr std::uint32_t kLayoutError = 2607;

struct MenuButton {
    std::uint32_t id;
    const char* point;
};
// Entry i belongs to m_buttons[i], and OnInitPage loops over the buttons, so both lists must keep
// the same length.
constexpr MenuButton kMenu[] = {
    {kLayoutIdle, ".Button.LayoutIdle.TopLeft"},   {kLayoutScan, ".Button.LayoutScan.TopLeft"},
    {kLayoutPause, ".Button.LayoutPause.TopLeft"}, {kLayoutError, ".Button.LayoutError.TopLeft"},
    {Cid::PageCidRename, ".Button.CidRename.TopLeft"},
};

}  // namespace

CPageCfgDlgLayoutMain::CPageCfgDlgLayoutMain()
    : CPageCfgDlgBase(0, kDialogId, kDialogId, u""),
      m_buttons{CGdiButton(kButtonStyle), CGdiButton(kButtonStyle), CGdiButton(kButtonStyle),
                CGdiButton(kButtonStyle), CGdiButton(kButtonStyle)}
{
    // Without a system or a current profile, m_working keeps its default-constructed state.
    if (CSystem* system = CSystem::Instance()) {
        m_profile = CProfileRef::Current(system->Profiles());
        if (const CProfile* profile = m_profile.Resolve(system->Profiles())) {
            m_working = *profile;
        }
    }
}

CPageCfgDlgLayoutMain::~CPageCfgDlgLayoutMain() = default;

void CPageCfgDlgLayoutMain::OnInitPage()
{
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const auto [x, y] = node.GetPair(kMenu[i].point);
        (void)m_buttons[i].CreateAt(*this, x, y, kMenu[i].id);
    }
}

void CPageCfgDlgLayoutMain::OnPaintPage(platform::CDC& dc)
{
    for (CGdiButton& button : m_buttons) {
        button.Paint(dc);
    }
}

// The page holds a reference to the copy, so the copy is declared first and outlives it. Each page
// starts from m_working and thus sees what earlier pages confirmed.
template <class Page, class... Args>
void CPageCfgDlgLayoutMain::RunOnCopy(Args... args)
{
    CProfile copy = m_working;
    Page page(copy, args...);
    if (page.RunModal(GetSafeHwnd()) == kModalOk) {
        m_working = copy;
    }
}

bool CPageCfgDlgLayoutMain::OnCommand(UINT id, UINT code, HWND control)
{
    switch (id) {
    case kLayoutIdle:
    case kLayoutScan:
    case kLayoutPause:
    case kLayoutError:
    case Cid::PageCidRename:
        break;
    default:
        return CPageCfgDlgBase::OnCommand(id, code, control);
    }
    // The rename button is an operator function too: only its click runs here, nothing reaches
    // the dispatcher.
    if (code != BN_CLICKED) {
        return true;
    }
    if (id == kLayoutError) {
        RunOnCopy<CPageCfgDlgLayoutError>();
    } else if (id == Cid::PageCidRename) {
        RunOnCopy<CPageCfgDlgCIDRename>();
    } else {
        // Turns the button into the layout's index in m_screens: 2604 idle gives 2, 2605 scan
        // gives 1 and 2606 pause gives 0.
        RunOnCopy<CPageCfgDlgLayoutEx>(id == kLayoutIdle ? 2 : id == kLayoutScan ? 1 : 0);
    }
    return true;
}

int CPageCfgDlgLayoutMain::OnOk()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return 1;
    }
    CProfile* profile = m_profile.Resolve(system->Profiles());
    // A profile that can no longer be found drops the edits, and the result is the same 1 as after
    // a write.
    if (profile == nullptr) {
        return 1;
    }
    profile->Current().CopyLayoutsFrom(m_working.Current());
    // Checked after the layouts are written, so that the commit includes them. A profile that is
    // no longer current just keeps the new layouts, and the buttons on screen are left alone.
    if (profile == system->Profiles().GetCurrent()) {
        (void)profile->Commit();
        system->RefreshCommandButtons(PaintHold::Hold);
    }
    return 1;
}
