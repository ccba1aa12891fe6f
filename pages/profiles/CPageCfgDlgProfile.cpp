/*
 * Runs the page on which a profile is chosen, edited, saved and made current. The value of
 * m_actual is the chosen number, and ChosenProfile looks the profile up by it on each use instead
 * of keeping a pointer. Choosing does not yet select the profile in the system; OnOk does.
 * Choosing, editing and saving end in a refresh, which works out anew whether the save buttons are
 * enabled.
 */
#include "pages/profiles/CPageCfgDlgProfile.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/runtime/EventNumbers.h"
#include "pages/profiles/CPageCfgDlgProfileEx.h"
#include "pages/profiles/ProfileChoice.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Profile";
constexpr std::uint32_t kValueStyle = 6;  // "Button.TextBtn01"
constexpr std::uint32_t kButtonStyle = 1 | ButtonStyle::Visible;  // "Button.Btn03_N"
constexpr int kDisplayName = 2;

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), kNode); }

}  // namespace

CPageCfgDlgProfile::CPageCfgDlgProfile()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_actual(1001, 1002, PageNode().Child(".Actual"), kValueStyle, ButtonStyle::Visible),
      m_edit(kButtonStyle),
      m_save(kButtonStyle),
      m_saveAll(kButtonStyle)
{
    // The value holds the profile number while the text is set apart from it by ShowChosen, so
    // each new value needs a ShowChosen after it.
    m_actual.SetKind(ValueKind::FreeText);
    if (CSystem* system = CSystem::Instance()) {
        // Without a system the count keeps its initial 8.
        m_count = VisibleProfileCount(*system);
        m_actual.SetValue(system->Profiles().GetCurrentNumber());
    }
}

void CPageCfgDlgProfile::OnInitPage()
{
    (void)m_actual.Create(*this, GetText(u"@CfgDlg.Profile.Actual"));
    ShowChosen();
    CreateButtonsAt(*this, PageNode(),
                    {{m_edit, ".Button.Edit.TopLeft", kEditId},
                     {m_save, ".Button.Save.TopLeft", kSaveId},
                     {m_saveAll, ".Button.SaveAll.TopLeft", kSaveAllId}});
    Refresh(true);
}

// Null without a system or when the list returns no profile for the number, so callers must check
// the result. The pointer should not be kept across a modal run.
CProfile* CPageCfgDlgProfile::ChosenProfile()
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? system->Profiles().GetProfile(Chosen()) : nullptr;
}

void CPageCfgDlgProfile::ShowChosen()
{
    if (const CProfile* profile = ChosenProfile()) {
        m_actual.SetText(profile->GetDisplayName(kDisplayName));
    }
}

void CPageCfgDlgProfile::OnRefresh()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    // Unsaved means that the current settings differ from the loaded ones. A missing profile
    // counts as having nothing to save, which leaves its button disabled.
    const auto unsaved = [](const CProfile* profile) {
        return profile != nullptr && profile->Current().Differs(profile->Loaded());
    };
    m_save.Enable(unsaved(ChosenProfile()));
    bool any = false;
    // Stops at the first unsaved profile, as one is enough to enable the button. The range is the
    // one that Save(true) writes, so the button never stands for a profile outside it.
    for (std::int32_t number = 0; number < m_count && !any; ++number) {
        any = unsaved(system->Profiles().GetProfile(number));
    }
    m_saveAll.Enable(any);
    system->RefreshCommandButtons(PaintHold::Off);
}

bool CPageCfgDlgProfile::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        // The value button of m_actual, whose identifier is set in the constructor.
        case 1002:
            Choose();
            return true;
        case kEditId:
            Edit();
            return true;
        case kSaveId:
            Save(false);
            return true;
        case kSaveAllId:
            Save(true);
            return true;
        default:
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgProfile::Choose()
{
    const std::optional<std::int32_t> chosen =
        ChooseProfile(*this, u"@CfgDlg.Profile.Actual.Title", m_count, -1, Chosen());
    if (!chosen) {
        return;
    }
    m_actual.SetValue(*chosen);
    ShowChosen();
    Refresh(true);
}

void CPageCfgDlgProfile::Edit()
{
    CProfile* profile = ChosenProfile();
    if (profile == nullptr) {
        return;
    }
    // The edit page changes the profile it is given directly, so it gets a copy; leaving without
    // OK drops the copy and with it every change.
    CProfile copy(*profile);
    CPageCfgDlgProfileEx edit(copy);
    if (edit.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    // The modal run may have let the list change: find the profile again.
    profile = ChosenProfile();
    // The number alone does not identify a profile: 8 and 9 belong to an account, so after a
    // change of account the same number can mean another owner's profile. Number and owner must
    // both match, or the edit is dropped rather than written into the wrong profile.
    if (profile == nullptr || profile->GetNumber() != copy.GetNumber() ||
        profile->GetOwnerName() != copy.GetOwnerName()) {
        return;
    }
    profile->CopySettingsFrom(copy);
    (void)profile->Commit();
    ShowChosen();
    Refresh(true);
}

bool CPageCfgDlgProfile::SaveProfile(CProfile& profile)
{
    if (profile.Save()) {
        return true;
    }
    if (CSystem* system = CSystem::Instance()) {
        // The path can be empty; the note then names the bare file name instead.
        const WString path = profile.FilePath();
        system->EventLog().AddText(LogEvent::SystemNote,
                                   u"Profile: \"" + (path.empty() ? profile.FileName() : path) + u"\" cannot be written");
    }
    return false;
}

void CPageCfgDlgProfile::Save(bool all)
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    if (!all) {
        if (CProfile* profile = ChosenProfile()) {
            (void)SaveProfile(*profile);
        }
    } else {
        // Writes each profile in range, changed or not, and goes on after a failure, so one file
        // that cannot be written does not hold back the others.
        for (std::int32_t number = 0; number < m_count; ++number) {
            if (CProfile* profile = system->Profiles().GetProfile(number)) {
                (void)SaveProfile(*profile);
            }
        }
    }
    Refresh(false);
}

int CPageCfgDlgProfile::OnOk()
{
    if (CSystem* system = CSystem::Instance()) {
        system->SelectProfile(Chosen());
    }
    return 1;
}

void CPageCfgDlgProfile::OnPaintPage(platform::CDC& dc)
{
    m_actual.Paint(dc);
    for (CGdiButton* button : {&m_edit, &m_save, &m_saveAll}) {
        button->Paint(dc);
    }
}
