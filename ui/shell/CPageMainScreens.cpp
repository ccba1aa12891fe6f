#include "ui/shell/CPageMainScreens.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "platform/ui/WindowApi.h"

// Style words: the theme button style in the low byte, 0x200 disabled (counters on the scan
// screen and endorser texts on the idle and scan screens cannot be pressed).
const MainScreenTraits CPageMainIdle::kTraits{
    kScreenIdle, int(Cid::TitleIdle), u"PageMainIdle", u"@PageMain.Idle.Title", Cid::PageMaintenance, {2, 4}, {1, 3},
    0x207};
const MainScreenTraits CPageMainPause::kTraits{
    kScreenPause, int(Cid::TitlePause), u"PageMainPause", u"@PageMain.Pause.Title", 0, {2, 4}, {1, 3}, 7};
const MainScreenTraits CPageMainScan::kTraits{
    kScreenScan, int(Cid::TitleScan), u"PageMainScan", u"@PageMain.Scan.Title", 0, {0x202, 0x204}, {1, 3}, 0x207};

CPageMainIdle::CPageMainIdle() : CPageMain(kTraits) {}

void CPageMainIdle::ShowLevelButtons()
{
    if (CGdiButton* logo = Logo()) {
        logo->Enable(true);
        logo->Show(m_errorLevel == 0);
    }
    if (CGdiButton* extra = ExtraButton()) {
        extra->Show(m_errorLevel > 0);
    }
}

void CPageMainIdle::SetErrorLevel(int level)
{
    if (level == m_errorLevel) {
        return;
    }
    m_errorLevel = level;
    ShowLevelButtons();
    Invalidate(true);
    (void)platform::UpdateWindow(GetSafeHwnd());
}

void CPageMainIdle::OnLogoLongPress()
{
    CSystem* system = System();
    if (system == nullptr) {
        return;
    }
    // Only while the log-in button's function is allowed now: otherwise the long press would be
    // a way around the rights of the command state.
    if ((system->GetCommandState(Cid::MenuUserLogInOut) & kCommandEnabledBit) == 0) {
        return;
    }
    (void)system->LogOnOrOff(GetSafeHwnd());
}
