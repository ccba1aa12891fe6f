/*
 * Collects calibration passes one at a time and turns the good ones into samples. A click on the
 * scan button sends "PAGECAL" and locks the button; the scanner's answers come back through
 * OnCommand, because OnInitPage subscribed this window to both values. A non-zero answer to the
 * request unlocks the button at once, while a result unlocks it and, if its status is 0, goes into
 * m_samples and moves the quality bar. The first stored sample also enables OK.
 */
#include "pages/calibration/CPageCfgDlgCalPaperAuto.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CommandIds.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.CalPaperAuto";
constexpr std::uint32_t kScanCid = 4003;
constexpr std::uint32_t kValueStyle = 6;  // "Button.TextBtn01"
constexpr std::uint32_t kInfoStyle = 9;   // "Button.TextStatic"
constexpr std::uint32_t kScanStyle = 1 | ButtonStyle::Visible;

CThemeNode Node() { return CThemeNode(ThemeLayouts().Database(), kNode); }
AnswerValues* Values() { return CSystem::Instance() != nullptr ? &CSystem::Instance()->Values() : nullptr; }

}  // namespace

CPageCfgDlgCalPaperAuto::CPageCfgDlgCalPaperAuto()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_analysis(1001, 1002, Node().Child(".Analysis"), kValueStyle | ButtonStyle::Disabled, ButtonStyle::Visible),
      m_info(kInfoStyle | ButtonStyle::Visible, Node().Child(".Info")),
      m_scan(kScanStyle)
{
    m_analysis.SetKind(ValueKind::FreeText);
    m_analysis.ValueButton().SetProgress(50, 6);  // until the first computation
    m_info.Options().multiLine = true;
}

void CPageCfgDlgCalPaperAuto::OnInitPage()
{
    (void)m_analysis.Create(*this, GetText(u"@CfgDlg.CalPaperAuto.Analysis"));
    (void)m_info.CreateWithText(*this, kInfoId, LookupText(u"@CfgDlg.CalPaperAuto.Info"));
    const auto [x, y] = Node().GetPair(".Button.MenuScan.TopLeft");
    (void)m_scan.CreateAt(*this, x, y, kScanCid, kScanId);
    // OK stays disabled until TakeResult has stored a first sample, since the means of an empty
    // set are all 0.
    OkButton().Enable(false);
    ShowQuality();
    if (AnswerValues* values = Values()) {
        (void)values->paperCalResult.Subscribe(GetSafeHwnd(), true);
        (void)values->paperCalAnswer.Subscribe(GetSafeHwnd(), true);
    }
}

void CPageCfgDlgCalPaperAuto::OnDestroy()
{
    if (AnswerValues* values = Values()) {
        (void)values->paperCalResult.Unsubscribe(GetSafeHwnd());
        (void)values->paperCalAnswer.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgBase::OnDestroy();
}

bool CPageCfgDlgCalPaperAuto::OnCommand(UINT id, UINT code, HWND control)
{
    switch (id) {
    case CmdId::PaperCalResult:
        TakeResult();
        return true;
    case CmdId::PaperCalAnswer:
        TakeScanAnswer();
        return true;
    case kScanId:
        if (code == BN_CLICKED) {
            // The button is locked only after a successful send; without a request on its way, no
            // answer would come to unlock it.
            if (CSystem* system = CSystem::Instance(); system != nullptr && system->Send("PAGECAL")) {
                m_scan.Enable(false);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgCalPaperAuto::TakeResult()
{
    AnswerValues* values = Values();
    if (values == nullptr) {
        return;
    }
    const CPaperCalResult result = values->paperCalResult.Read();
    // Unlocked before the status is checked, so that a failed pass can be repeated.
    m_scan.Enable(true);
    if (result.values[0] != 0) {
        return;  // a failed pass counts for nothing
    }
    CPaperCalSamples::Values sample{};
    // values[0] is the status, so the five measured values sit one place further on: sample[0]
    // comes from values[1] and sample[4] from values[5].
    for (std::size_t k = 0; k < sample.size(); ++k) {
        sample[k] = result.values[k + 1];
    }
    m_samples.Add(sample);
    ShowQuality();
    OkButton().Enable(true);
}

void CPageCfgDlgCalPaperAuto::TakeScanAnswer()
{
    AnswerValues* values = Values();
    // A refused or lost pass request: the operator may ask again. With 0 the result follows.
    if (values != nullptr && values->paperCalAnswer.Read() != 0) {
        m_scan.Enable(true);
    }
}

void CPageCfgDlgCalPaperAuto::ShowQuality()
{
    // Without samples this gives quality 10 and colour step 3. A first sample gives 23, still step
    // 3; a second identical one gives 44 and step 6.
    m_quality = m_samples.Quality();
    m_analysis.ValueButton().SetProgress(m_quality, CPaperCalSamples::ColourStep(m_quality));
}

void CPageCfgDlgCalPaperAuto::OnPaintPage(platform::CDC& dc)
{
    m_analysis.Paint(dc);
    m_info.Paint(dc);
    m_scan.Paint(dc);
}
