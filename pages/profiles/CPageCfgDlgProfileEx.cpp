/*
 * Edits one profile through a reference to the caller's copy and can set it back to one of two
 * versions held beside it, the stored one and the defaults. Each command changes m_edited and then
 * refreshes the page, which shows the name again and enables a reset button only while it would
 * change something. Nothing is committed or written to a file here; that is left to the caller.
 */
#include "pages/profiles/CPageCfgDlgProfileEx.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/profiles/CPageCfgDlgProfileCopy.h"
#include "pages/profiles/ProfileChoice.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.ProfileEx";
constexpr std::uint32_t kValueStyle = 7;  // "Button.TextBtn02"
constexpr std::uint32_t kButtonStyle = 1 | ButtonStyle::Visible;  // "Button.Btn03_N"
constexpr int kTextKeypad = 0;  // "Alpha01"
constexpr int kOwnName = 1;
constexpr int kDisplayName = 2;
constexpr int kLabelName = 0;  // the label of the profile's function

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), kNode); }

// Loads into a copy, so the edited profile keeps its unsaved changes.
CProfile StoredVersion(const CProfile& edited)
{
    CProfile stored(edited);
    (void)stored.Load();
    return stored;
}


}  // namespace

// Both versions to go back to are made once, before the operator can change anything, and do not
// follow later edits. The defaults are simply a newly constructed profile with the same number and
// owner.
CPageCfgDlgProfileEx::CPageCfgDlgProfileEx(CProfile& edited)
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_edited(edited),
      m_stored(StoredVersion(edited)),
      m_defaults(edited.GetNumber(), edited.GetOwnerName()),
      m_actual(1001, 1002, PageNode().Child(".Actual"), kValueStyle, ButtonStyle::Visible),
      m_rename(kButtonStyle),
      m_copy(kButtonStyle),
      m_delete(kButtonStyle),
      m_deleteAll(kButtonStyle)
{
    m_actual.SetKind(ValueKind::FreeText);
}

void CPageCfgDlgProfileEx::OnInitPage()
{
    (void)m_actual.Create(*this, GetText(u"@CfgDlg.ProfileEx.Actual"));
    // The field only displays the name here; OnCommand has no case for its button.
    m_actual.ValueButton().Enable(false);
    CreateButtonsAt(*this, PageNode(),
                    {{m_rename, ".Button.Rename.TopLeft", kRenameId},
                     {m_copy, ".Button.Copy.TopLeft", kCopyId},
                     {m_delete, ".Button.Del.TopLeft", kDeleteId},
                     {m_deleteAll, ".Button.DelAll.TopLeft", kDeleteAllId}});
    Refresh(true);
}

void CPageCfgDlgProfileEx::OnRefresh()
{
    // Read again on each refresh, since renaming and taking over settings can both change the
    // name.
    m_actual.SetText(m_edited.GetDisplayName(kDisplayName));
    // Once the stored settings are taken back the two sides are equal, and the button goes
    // disabled; the defaults work the same way.
    m_delete.Enable(m_edited.Current().Differs(m_stored.Current()));
    m_deleteAll.Enable(m_edited.Current().Differs(m_defaults.Current()));
}

bool CPageCfgDlgProfileEx::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case kRenameId:
            Rename();
            return true;
        case kCopyId:
            CopyFromOther();
            return true;
        // Neither delete command removes a profile or a file: this one puts the stored settings
        // back, the next one the defaults.
        case kDeleteId:
            TakeSettings(m_stored);
            return true;
        case kDeleteAllId:
            TakeSettings(m_defaults);
            return true;
        default:
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgProfileEx::Rename()
{
    CPageKeypad keypad(kTextKeypad, 0, HelpId(), GetText(u"@CfgDlg.ProfileEx.Rename.Title"));
    keypad.SetSubtitle(m_edited.GetDisplayName(kLabelName));
    // Starts from the profile's own name, not its display name: the latter can be the label of the
    // profile's function, which OK would then store as a name.
    keypad.SetValueText(m_edited.GetDisplayName(kOwnName));
    if (keypad.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    m_edited.SetName(keypad.ValueText());  // at most 31 characters are kept
    Refresh(true);
}

void CPageCfgDlgProfileEx::CopyFromOther()
{
    CPageCfgDlgProfileCopy copy(m_edited.GetNumber(), m_edited.GetDisplayName(kLabelName));
    if (copy.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    CSystem* system = CSystem::Instance();
    // Looked up only after the modal run has ended. The source is the profile the system holds,
    // not its file; if there is none, the edited copy stays as it is.
    const CProfile* source = system != nullptr ? system->Profiles().GetProfile(copy.Source()) : nullptr;
    if (source == nullptr) {
        return;
    }
    m_edited.CopySettingsFrom(*source);
    Refresh(true);
}

void CPageCfgDlgProfileEx::TakeSettings(const CProfile& from)
{
    m_edited.CopySettingsFrom(from);
    Refresh(false);
}

void CPageCfgDlgProfileEx::OnPaintPage(platform::CDC& dc)
{
    m_actual.Paint(dc);
    for (CGdiButton* button : {&m_rename, &m_copy, &m_delete, &m_deleteAll}) {
        button->Paint(dc);
    }
}
