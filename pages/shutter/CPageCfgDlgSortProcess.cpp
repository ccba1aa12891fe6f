/*
 * Follows a running sort and turns from a page that can stop it into one that can only be closed.
 * OpenOnSortStart decides whether a page opens at all; OnInitPage then sets the open mark in
 * CSystem and subscribes the window to sortCounts. The notices come back as the SortCounts command
 * and lead to TakeCounts, which refreshes both displays and swaps the buttons at the end.
 * OnDestroy gives up the subscription and the mark, and the destructor pushes the settings.
 */
#include "pages/shutter/CPageCfgDlgSortProcess.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CommandIds.h"
#include "platform/text/Format.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Sort.Process";
constexpr std::uint32_t kCountStyle = 9 | ButtonStyle::Visible;  // "Button.TextStatic"
// States up to this one carry counts; 0 and the states above it mean the sort has ended.
constexpr std::int32_t kLastCountingState = 10;

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), kNode); }

}  // namespace

CPageCfgDlgSortProcess::CPageCfgDlgSortProcess()
    : CPageCfgDlgBase(2, kDialogId, kDialogId, u""),
      m_top(kCountStyle, PageNode().Child(".Count.Top")),
      m_rear(kCountStyle, PageNode().Child(".Count.Rear"))
{
    // OK stays hidden until TakeCounts sees the end of the sort; until then Cancel is the button
    // in use.
    SetOkMode(ButtonMode::Hidden);
}

CPageCfgDlgSortProcess::~CPageCfgDlgSortProcess()
{
    if (CSystem* system = CSystem::Instance()) {
        system->SendSettings(PushScope::ChangedOnly);
    }
}

HWND CPageCfgDlgSortProcess::OpenOnSortStart(HWND parent)
{
    CSystem* system = CSystem::Instance();
    // The order matters: while a sort page is open, the pending stop answer is not asked for at
    // all.
    if (system != nullptr && (system->IsSortPageOpen() || system->TakeSortStopAnswer())) {
        return 0;
    }
    return CPageCfgDlgBase::OpenModeless(new CPageCfgDlgSortProcess, parent);
}

WString CPageCfgDlgSortProcess::CountText(const WString& label, std::int32_t count)
{
    // A label "Top" with the count 12 becomes "Top", a tab and "12"; if formatting fails, the
    // label stands alone.
    return platform::Format(u"%s\t%d", WStringView(label), count).value_or(label);
}

void CPageCfgDlgSortProcess::OnInitPage()
{
    CSystem* system = CSystem::Instance();
    if (system != nullptr) {
        system->SetSortPageOpen(true);
        m_marked = true;
        (void)system->Values().sortCounts.Subscribe(GetSafeHwnd(), true);
    }
    m_topLabel = GetText(u"@CfgDlg.Sort.Process.Count.Top");
    m_rearLabel = GetText(u"@CfgDlg.Sort.Process.Count.Rear");
    (void)m_top.CreateWithText(*this, kTopId, WString(m_topLabel + u"\t0"));
    (void)m_rear.CreateWithText(*this, kRearId, WString(m_rearLabel + u"\t0"));
}

void CPageCfgDlgSortProcess::OnDestroy()
{
    if (CSystem* system = CSystem::Instance()) {
        (void)system->Values().sortCounts.Unsubscribe(GetSafeHwnd());
        // Only a page that set the mark clears it, so one that found no system at its start leaves
        // the mark alone.
        if (m_marked) {
            system->SetSortPageOpen(false);
            m_marked = false;
        }
    }
    CPageCfgDlgBase::OnDestroy();
}

bool CPageCfgDlgSortProcess::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::SortCounts && code == 0) {
        TakeCounts();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgSortProcess::TakeCounts()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    const auto [state, top, rear] = system->Values().sortCounts.Read().values;
    // The two tests overlap at 0: state 0 shows the counts and ends, 5 only shows them, and 11
    // ends with the last shown counts left standing.
    if (state <= kLastCountingState) {
        m_top.SetText(CountText(m_topLabel, top));
        m_rear.SetText(CountText(m_rearLabel, rear));
    }
    if (state == 0 || state > kLastCountingState) {
        OkButton().Show(true);
        CancelButton().Show(false);
    }
}

int CPageCfgDlgSortProcess::OnCancel()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return 1;
    }
    // The page closes only when the stop can reach the scanner; otherwise the sort runs on and
    // the page with it.
    if (!system->Send("SORT")) {
        return 0;
    }
    // Noted only after a successful send, because OpenOnSortStart uses the note to turn away the
    // report that answers this stop.
    system->NoteSortStopSent();
    return 1;
}

void CPageCfgDlgSortProcess::OnPaintPage(platform::CDC& dc)
{
    m_top.Paint(dc);
    m_rear.Paint(dc);
}
