/*
 * Follows a white-fader run by turning the scanner's progress reports into one line of text.
 * Reports reach TakeProgress through OnCommand, since OnInitPage subscribes the window to them,
 * and the state number in the report decides what happens: progress text, result text with OK, or
 * closing the page. A watchdog timer runs beside this from the start and begins anew with the
 * reports; when it expires, it shows the hidden OK button.
 */
#include "pages/calibration/CPageCfgDlgWhiteFaderProcess.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CommandIds.h"
#include "platform/text/Encoding.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.WhiteFader.Process";
constexpr std::uint32_t kTextStyle = 9;  // "Button.TextStatic"
// The states fall into three ranges: up to 2 the run is going on, 3 to 10 are results with a text
// of their own, and anything above 10 closes the page.
constexpr std::int32_t kLastRunningState = 2;
constexpr std::int32_t kLastResultState = 10;
// The speeds of the reports, with the model's speed-name index.
constexpr std::int32_t kSpeeds[] = {100, 130, 160, 200};
// The position in kSpeeds is added to this index, so speed 100 uses name 4, 130 uses 5, 160 uses 6
// and 200 uses 7.
constexpr int kFirstSpeedName = 4;

AnswerValues* Values() { return CSystem::Instance() != nullptr ? &CSystem::Instance()->Values() : nullptr; }

// The number is simply appended, no placeholder is replaced: a key ending in "Section." with 2
// ends in "Section.2".
WString Numbered(const char* format, std::int32_t n) { return platform::Utf8ToWide(format + std::to_string(n)); }

}  // namespace

CPageCfgDlgWhiteFaderProcess::CPageCfgDlgWhiteFaderProcess(int mode)
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_mode(mode),
      m_info(kTextStyle | ButtonStyle::Visible, CThemeNode(ThemeLayouts().Database(), kNode).Child(".Info"))
{
    m_info.Options().multiLine = true;
    SetOkMode(ButtonMode::Hidden);
    SetCancelMode(ButtonMode::None);
}

WString CPageCfgDlgWhiteFaderProcess::SectionText(std::int32_t section)
{
    return section >= 0 && section <= 2 ? GetText(Numbered("@CfgDlg.WhiteFader.Process.Section.", section)) : WString();
}

WString CPageCfgDlgWhiteFaderProcess::SpeedText(std::int32_t speed) const
{
    const CSystem* system = CSystem::Instance();
    for (int i = 0; i < int(std::size(kSpeeds)); ++i) {
        if (kSpeeds[i] == speed && system != nullptr) {
            const WChar* key = system->ScannerModel().SpeedName(kFirstSpeedName + i);
            return key != nullptr ? GetText(key) : WString();
        }
    }
    return {};
}

WString CPageCfgDlgWhiteFaderProcess::SideText(std::int32_t side)
{
    return side == 0 || side == 1 ? GetText(Numbered("@CfgDlg.WhiteFader.Process.Side.", side)) : WString();
}

void CPageCfgDlgWhiteFaderProcess::OnInitPage()
{
    // Modes other than 0 and 1, such as the negative ones the start page passes on without a
    // confirmation, get the text without a number.
    const WString begin = m_mode == 0 || m_mode == 1 ? Numbered("@CfgDlg.WhiteFader.Process.Info.Begin.", m_mode)
                                                     : WString(u"@CfgDlg.WhiteFader.Process.Info.Begin");
    (void)m_info.CreateWithText(*this, kInfoId, LookupText(begin));
    if (AnswerValues* values = Values()) {
        (void)values->whiteCalProgress.Subscribe(GetSafeHwnd(), true);
    }
    RestartWatchdog();
}

void CPageCfgDlgWhiteFaderProcess::OnDestroy()
{
    (void)platform::KillTimer(GetSafeHwnd(), kWatchdogTimer);
    if (AnswerValues* values = Values()) {
        (void)values->whiteCalProgress.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgBase::OnDestroy();
}

// Setting a timer again with the same window and id replaces the running one, so the full wait
// starts over.
void CPageCfgDlgWhiteFaderProcess::RestartWatchdog()
{
    (void)platform::SetTimer(GetSafeHwnd(), kWatchdogTimer, kReportWait);
}

void CPageCfgDlgWhiteFaderProcess::OnTimer(UINT_PTR id)
{
    // The timer would repeat, so it is stopped at its first expiry. OK then stays shown even if
    // reports resume.
    if (id == kWatchdogTimer) {
        (void)platform::KillTimer(GetSafeHwnd(), kWatchdogTimer);
        OkButton().Show(true);
    }
}

bool CPageCfgDlgWhiteFaderProcess::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::WhiteCalProgress) {
        TakeProgress();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgWhiteFaderProcess::TakeProgress()
{
    AnswerValues* values = Values();
    if (values == nullptr) {
        return;
    }
    const auto [speed, state, side, percent] = values->whiteCalProgress.Read().values;
    // Checked before the watchdog is restarted, as a page about to close needs no timer.
    if (state > kLastResultState) {
        (void)platform::PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
        return;
    }
    RestartWatchdog();
    // While the run goes on, the state doubles as the section number. State 1 at 40 percent gives
    // the text of section 1, the speed and the side, then a tab and "40%".
    if (state <= kLastRunningState) {
        const WString section = SectionText(state), speedText = SpeedText(speed), sideText = SideText(side);
        m_info.SetText(platform::Format(u"%s, %s, %s\t%d%%", WStringView(section), WStringView(speedText),
                                        WStringView(sideText), percent)
                           .value_or(WString()));
        return;
    }
    m_info.SetText(LookupText(Numbered("@CfgDlg.WhiteFader.Process.Info.Result.", state)));
    OkButton().Show(true);
}

int CPageCfgDlgWhiteFaderProcess::OnOk()
{
    // The close message is posted, not sent, so this handler returns before the start page, its
    // parent, begins to close.
    if (const HWND start = platform::GetParent(GetSafeHwnd())) {
        (void)platform::PostMessage(start, WM_CLOSE, 0, 0);
    }
    return 1;
}

void CPageCfgDlgWhiteFaderProcess::OnPaintPage(platform::CDC& dc) { m_info.Paint(dc); }
