/*
 * Lets the operator pick a profile and one of its error layouts, then overwrites the target layout
 * with that one. The constructor fills both fields, a newly chosen profile refills the layout
 * list, and each choice refreshes the page so that OK follows the current pair. The profile copy
 * is not written before OnOk, which looks the source up again from the two field values.
 */
#include "pages/layout/CPageCfgDlgLayoutErrorCopy.h"

#include "core/CSystem.h"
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

#include <algorithm>

namespace {

constexpr std::uint32_t kValueStyle = 7;
constexpr std::int32_t kNone = -1;

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), CPageCfgDlgLayoutErrorCopy::kNode); }

}  // namespace

// Sets the profile field's value before calling FillLayouts, because FillLayouts reads that field
// to find its source. The page therefore opens on the edited profile itself, with the target's own
// index preselected when it is 6 or higher.
CPageCfgDlgLayoutErrorCopy::CPageCfgDlgLayoutErrorCopy(CProfile& profile, std::int32_t target, WStringView subtitle)
    : CPageCfgDlgBase(2, kDialogId, kDialogId, u""),
      m_profile(profile),
      m_target(target),
      m_profileField(1001, 1002, PageNode().Child(".Profile"), kValueStyle, ButtonStyle::Visible),
      m_layoutField(1003, 1004, PageNode().Child(".Error"), kValueStyle, ButtonStyle::Visible)
{
    SetSubtitleText(subtitle);
    SetOkId(Cid::MenuCopy);
    m_profileField.SetKind(ValueKind::OwnList);
    for (std::int32_t number = 0; number < CProfile::kProfileCount; ++number) {
        // A number without a profile still gets an entry, with an empty text. If it is chosen,
        // FillLayouts finds no source and leaves the layout list empty.
        const CProfile* source = Source(number);
        m_profileField.AddTextEntry(number, source != nullptr ? source->GetDisplayName(2) : WString());
    }
    m_profileField.SetValue(profile.GetNumber());
    m_layoutField.SetKind(ValueKind::OwnList);
    FillLayouts(std::max(target, kFirstSource));
}

const CProfile* CPageCfgDlgLayoutErrorCopy::Source(std::int32_t number) const
{
    // Answering with the caller's copy here means that layouts edited but not yet written back to
    // the profile list can be copied too.
    if (number == m_profile.GetNumber()) {
        return &m_profile;
    }
    CSystem* system = CSystem::Instance();
    return system != nullptr ? system->Profiles().GetProfile(number) : nullptr;
}

void CPageCfgDlgLayoutErrorCopy::FillLayouts(std::int32_t chosen)
{
    m_layoutField.ClearEntries();
    const CProfile* source = Source(m_profileField.GetValue());
    const std::int32_t count = source != nullptr ? source->Current().m_errorLayouts.Count() : 0;
    for (std::int32_t i = kFirstSource; i < count; ++i) {
        m_layoutField.AddTextEntry(i, source->Current().m_errorLayouts[i].GetTitle());
    }
    // An index outside the offered range becomes kNone, which keeps OK disabled. With 8 layouts, 6
    // and 7 are offered; with 6 or fewer the list is empty and nothing is chosen.
    m_layoutField.SetValue(chosen >= kFirstSource && chosen < count ? chosen : kNone);
}

void CPageCfgDlgLayoutErrorCopy::OnInitPage()
{
    (void)m_profileField.Create(*this, GetText(u"@CfgDlg.LayoutErrorCopy.Profile"));
    (void)m_layoutField.Create(*this, GetText(u"@CfgDlg.LayoutErrorCopy.Error"));
    Refresh(true);
}

void CPageCfgDlgLayoutErrorCopy::OnRefresh()
{
    const std::int32_t profile = m_profileField.GetValue();
    const std::int32_t layout = m_layoutField.GetValue();
    // Only the exact pair of own profile and target index is refused. With profile 2 and target 7,
    // the page opens on 2 and 7 with OK disabled; profile 2 with 6, or profile 3 with 7, enables
    // it.
    OkButton().Enable(profile >= 0 && layout >= 0 && (profile != m_profile.GetNumber() || layout != m_target));
    m_layoutField.Enable(m_layoutField.Count() > 0);
}

void CPageCfgDlgLayoutErrorCopy::OnPaintPage(platform::CDC& dc)
{
    m_profileField.Paint(dc);
    m_layoutField.Paint(dc);
}

bool CPageCfgDlgLayoutErrorCopy::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == m_profileField.ValueId()) {
        ChooseProfile();
        return true;
    }
    if (code == BN_CLICKED && id == m_layoutField.ValueId()) {
        ChooseLayout();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgLayoutErrorCopy::ChooseProfile()
{
    if (ChooseProfileInto(*this, m_profileField, u"@CfgDlg.LayoutErrorCopy.Profile.Title")) {
        // The old layout index means nothing in another profile, so the choice restarts at the
        // first source.
        FillLayouts(kFirstSource);
    }
    Refresh(true);
}

void CPageCfgDlgLayoutErrorCopy::ChooseLayout()
{
    m_layoutField.SetValue(ChooseFieldEntry(*this, m_layoutField, 2, HelpId(), u"@CfgDlg.LayoutErrorCopy.Error.Title"));
    Refresh(true);
}

int CPageCfgDlgLayoutErrorCopy::OnOk()
{
    const CProfile* source = Source(m_profileField.GetValue());
    const CErrorLayout* chosen = source != nullptr ? source->Current().m_errorLayouts.At(m_layoutField.GetValue()) : nullptr;
    CErrorLayout* target = m_profile.Current().m_errorLayouts.At(m_target);
    // If either layout is missing, the target stays as it was and the result is still 1.
    if (chosen != nullptr && target != nullptr) {
        // Copied first: the source may be this very profile.
        const CErrorLayout copy = *chosen;
        *target = copy;
    }
    return 1;
}
