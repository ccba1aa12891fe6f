/*
 * Lets the user pick a source profile and page kind for copying a screen layout, without copying
 * anything itself. The constructor fills both value fields and starts them on the target; a click
 * on a field opens a list whose result goes back into the field. Each refresh compares the fields
 * with the target to enable OK. OnOk moves the field values into the chosen members, which the
 * caller reads after the run.
 */
#include "pages/layout/CPageCfgDlgLayoutCopy.h"

#include "core/CSystem.h"
#include "core/ContentIdTable.h"
#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/common/CFieldTable.h"
#include "pages/common/ListChoice.h"
#include "pages/layout/ProfileChoice.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kValueStyle = 7;
constexpr int kButtonStyleOfEntries = 1;

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), CPageCfgDlgLayoutCopy::kNode); }

// Gives an empty name while there is no system, so the profile numbers can still be listed.
WString ProfileName(std::int32_t number)
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? system->Profiles().GetDisplayName(number, 2) : WString();
}

}  // namespace

CPageCfgDlgLayoutCopy::CPageCfgDlgLayoutCopy(std::int32_t profile, int kind, WStringView subtitle)
    : CPageCfgDlgBase(2, kDialogId, kDialogId, u""),
      m_profile(profile),
      m_kind(kind),
      m_profileField(1001, 1002, PageNode().Child(".Profile"), kValueStyle, ButtonStyle::Visible),
      m_kindField(1003, 1004, PageNode().Child(".Layout"), kValueStyle, ButtonStyle::Visible)
{
    SetSubtitle(subtitle);
    SetOkId(Cid::MenuCopy);
    m_profileField.SetKind(ValueKind::OwnList);
    // Every profile number gets an entry, the target's own included, because another page kind of
    // the same profile is a valid source.
    for (std::int32_t number = 0; number < CProfile::kProfileCount; ++number) {
        m_profileField.AddTextEntry(number, ProfileName(number));
    }
    m_profileField.SetValue(profile);
    m_kindField.SetKind(ValueKind::OwnList);
    for (int i = 0; i < GetLayoutModeCount(); ++i) {
        const LayoutModeInfo* mode = GetLayoutModeByIndex(i);
        m_kindField.AddEntry(mode->pageKind, mode->nameKey);
    }
    // Set after the entries, so the value has an entry whose text it can show.
    m_kindField.SetValue(kind);
}

void CPageCfgDlgLayoutCopy::OnInitPage()
{
    (void)m_profileField.Create(*this, GetText(u"@CfgDlg.LayoutCopy.Profile"));
    (void)m_kindField.Create(*this, GetText(u"@CfgDlg.LayoutCopy.Page"));
    Refresh(true);
}

void CPageCfgDlgLayoutCopy::OnRefresh()
{
    // One difference is enough: with profile 2 and kind 1 as the target, 2 with another kind or 3
    // with kind 1 can be copied, while 2 with 1 cannot.
    OkButton().Enable(m_profileField.GetValue() != m_profile || m_kindField.GetValue() != m_kind);
}

void CPageCfgDlgLayoutCopy::OnPaintPage(platform::CDC& dc)
{
    m_profileField.Paint(dc);
    m_kindField.Paint(dc);
}

bool CPageCfgDlgLayoutCopy::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == m_profileField.ValueId()) {
        ChooseProfile();
        return true;
    }
    if (code == BN_CLICKED && id == m_kindField.ValueId()) {
        ChooseKind();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgLayoutCopy::ChooseProfile()
{
    (void)ChooseProfileInto(*this, m_profileField, u"@CfgDlg.LayoutCopy.Profile.Title");
    Refresh(true);
}

void CPageCfgDlgLayoutCopy::ChooseKind()
{
    CPageListbox list(0, HelpId(), u"@CfgDlg.LayoutCopy.Page.Title", kFieldListDialogId);
    for (int i = 0; i < GetLayoutModeCount(); ++i) {
        // The rows take their text from the layout's content id, but carry the page kind as value,
        // so a choice fits the field directly.
        const LayoutModeInfo* mode = GetLayoutModeByIndex(i);
        (void)list.List().AddEntry(CListEntry::FromCid(mode->layoutId, kButtonStyleOfEntries, mode->pageKind));
    }
    // A cancelled list gives no value, and the field keeps its former one.
    if (const std::optional<std::int32_t> chosen = RunListChoice(list, *this, m_kindField.GetValue())) {
        m_kindField.SetValue(*chosen);
    }
    Refresh(true);
}

int CPageCfgDlgLayoutCopy::OnOk()
{
    // The members stay at -1 until this point, so a caller can tell a cancelled run from a choice.
    m_chosenProfile = m_profileField.GetValue();
    m_chosenKind = m_kindField.GetValue();
    return 1;
}
