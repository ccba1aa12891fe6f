/*
 * Keeps the edits of one profile in the fields of a table between opening and OK. The constructor
 * remembers which profile is current and loads its values, OnInitPage makes the windows, and taps
 * go to the table first. OnOk looks the profile up again and hands its data to StoreInto, the step
 * derived pages extend.
 */
#include "pages/common/CPageCfgDlgProfileFields.h"

#include "core/CSystem.h"
#include "core/profiles/CProfileList.h"

CPageCfgDlgProfileFields::CPageCfgDlgProfileFields(int kind, int dialogId, std::string_view node,
                                                   std::span<const FieldRow> rows, std::span<const int> subPages)
    : CPageCfgDlgBase(kind, dialogId, dialogId, u""), m_fields(node, rows)
{
    m_fields.AddSubPages(*this, subPages);
    if (subPages.size() > 1) {
        SetSubPageMode(ButtonMode::Visible);
    }
    // Loading comes before any window exists, so a derived constructor already finds the stored
    // values and may adjust them. Without a system or a current profile the fields stay 0.
    if (CSystem* system = CSystem::Instance()) {
        m_profile = CProfileRef::Current(system->Profiles());
        if (const CProfile* profile = m_profile.Resolve(system->Profiles())) {
            m_fields.Load(profile->Current());
        }
    }
}

void CPageCfgDlgProfileFields::OnInitPage()
{
    (void)m_fields.Create(*this);
    Refresh(true);
}

int CPageCfgDlgProfileFields::OnOk()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return 1;
    }
    if (CProfile* profile = m_profile.Resolve(system->Profiles())) {
        StoreInto(profile->Current());
    }
    // Only the current profile goes out; values written into another one follow when it is
    // selected again.
    system->SendSettings(PushScope::ChangedOnly, ButtonRefresh::Always);
    return 1;
}

void CPageCfgDlgProfileFields::StoreInto(CProfileData& data) { m_fields.Store(data); }

void CPageCfgDlgProfileFields::OnPaintPage(platform::CDC& dc)
{
    // Fields of sub-pages are painted with their sub-page by the frame.
    if (SubPages().Empty()) {
        m_fields.Paint(dc);
    }
}

bool CPageCfgDlgProfileFields::OnCommand(UINT id, UINT code, HWND control)
{
    // The base class sees only what the table did not claim.
    if (code == BN_CLICKED && m_fields.OnClick(*this, id)) {
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}
