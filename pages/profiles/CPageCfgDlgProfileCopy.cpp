/*
 * Asks from which profile to copy and holds the answer as the value of m_source. The page copies
 * nothing itself: its caller reads Source() after OK and takes the settings over. The field's text
 * is set apart from its value, so ShowSource follows each change.
 */
#include "pages/profiles/CPageCfgDlgProfileCopy.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/profiles/ProfileChoice.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.ProfileCopy";
constexpr std::uint32_t kValueStyle = 7;  // "Button.TextBtn02"
constexpr int kDisplayName = 2;

}  // namespace

CPageCfgDlgProfileCopy::CPageCfgDlgProfileCopy(std::int32_t edited, WStringView subtitle)
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_edited(edited),
      m_source(1001, 1002, CThemeNode(ThemeLayouts().Database(), kNode).Child(".Source"), kValueStyle,
               ButtonStyle::Visible)
{
    SetOkId(kCopyId);
    SetSubtitle(subtitle);
    m_source.SetKind(ValueKind::FreeText);
    // The start value must differ from the edited profile, because OK can be pressed without
    // opening the list: editing 3 starts at 0, editing 0 starts at 1.
    m_source.SetValue(edited == 0 ? 1 : 0);
    if (CSystem* system = CSystem::Instance()) {
        m_count = VisibleProfileCount(*system);
    }
}

void CPageCfgDlgProfileCopy::OnInitPage()
{
    (void)m_source.Create(*this, GetText(u"@CfgDlg.ProfileCopy.Source"));
    ShowSource();
}

void CPageCfgDlgProfileCopy::ShowSource()
{
    if (CSystem* system = CSystem::Instance()) {
        m_source.SetText(system->Profiles().GetDisplayName(Source(), kDisplayName));
    }
}

bool CPageCfgDlgProfileCopy::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == 1002) {
        // The edited profile is left out of the list, so it cannot become its own source.
        // Cancelling keeps the former source, and the click still counts as handled.
        if (const std::optional<std::int32_t> chosen =
                ChooseProfile(*this, u"@CfgDlg.ProfileCopy.Source.Title", m_count, m_edited, Source())) {
            m_source.SetValue(*chosen);
            ShowSource();
        }
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgProfileCopy::OnPaintPage(platform::CDC& dc) { m_source.Paint(dc); }
