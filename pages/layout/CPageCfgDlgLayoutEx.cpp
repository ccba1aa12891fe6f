/*
 * Edits one screen layout directly in the caller's profile and compares it with three snapshots
 * taken in the constructor: the layout at opening, the loaded one and the defaults. Editing,
 * copying and the two delete buttons all change ScreenLayout() and then refresh, and OnRefresh
 * derives the state of OK and both delete buttons from the comparisons. The snapshots stay fixed
 * while the page is open, so returning to one of them disables its button again.
 */
#include "pages/layout/CPageCfgDlgLayoutEx.h"

#include "core/CSystem.h"
#include "core/ContentIdTable.h"
#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/layout/CPageCfgDlgLayoutCopy.h"
#include "pages/layout/CPageCfgDlgLayoutSub.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kButtonStyle = 257;
constexpr std::uint32_t kActualStyle = 7;

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), CPageCfgDlgLayoutEx::kNode); }

// The layout of `kind` in `data`, or the kind's defaults when the profile has none.
CScreenLayout LayoutOf(const CProfileData& data, int kind)
{
    if (const CScreenLayout* layout = data.m_screens.At(kind)) {
        return *layout;
    }
    CScreenLayout defaults;
    defaults.SetDefaults(kind);
    return defaults;
}

}  // namespace

// Fills the missing layouts first, since ScreenLayout() indexes the list by kind and the opening
// snapshot reads through it. m_stored comes from the loaded settings, which are not extended here,
// so LayoutOf supplies defaults when they lack this kind.
CPageCfgDlgLayoutEx::CPageCfgDlgLayoutEx(CProfile& profile, int kind)
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_profile(profile),
      m_kind(kind),
      m_mode(FindLayoutMode(kind)),
      m_actual(1001, 1002, PageNode().Child(".Actual"), kActualStyle, ButtonStyle::Visible),
      m_edit(kButtonStyle),
      m_copy(kButtonStyle),
      m_delete(kButtonStyle),
      m_deleteAll(kButtonStyle)
{
    CGrowArray<CScreenLayout>& screens = m_profile.Current().m_screens;
    while (screens.Count() <= m_kind) {
        // Append runs before the argument is evaluated, an order C++17 guarantees, so Count() - 1
        // is the new element's own index. With one layout present and kind 2, the loop adds kind 1
        // and then kind 2.
        screens.Append()->SetDefaults(screens.Count() - 1);
    }
    m_opening = ScreenLayout();
    m_stored = LayoutOf(m_profile.Loaded(), kind);
    m_defaults.SetDefaults(kind);
    m_actual.SetKind(ValueKind::FreeText);
}

CPageCfgDlgLayoutEx::~CPageCfgDlgLayoutEx() = default;

void CPageCfgDlgLayoutEx::MakeButton(CGdiButton& button, std::uint32_t id, const char* point)
{
    const auto [x, y] = PageNode().GetPair(point);
    (void)button.CreateAt(*this, x, y, id);
}

void CPageCfgDlgLayoutEx::OnInitPage()
{
    (void)m_actual.Create(*this, GetText(u"@CfgDlg.LayoutEx.Actual"));
    m_actual.SetText(m_mode != nullptr ? GetText(m_mode->nameKey) : WString());
    // The field only names the layout being edited, so its button takes no clicks.
    m_actual.ValueButton().Enable(false);
    MakeButton(m_edit, Cid::MenuEdit, ".Button.Edit.TopLeft");
    MakeButton(m_copy, Cid::MenuCopy, ".Button.Copy.TopLeft");
    MakeButton(m_delete, Cid::MenuDelete, ".Button.Del.TopLeft");
    MakeButton(m_deleteAll, Cid::MenuDeleteAll, ".Button.DelAll.TopLeft");
    Refresh(true);
}

void CPageCfgDlgLayoutEx::OnRefresh()
{
    // The three states are independent. If the layout was already changed before this page opened,
    // OK starts disabled while Delete is enabled; pressing Delete then restores the loaded cells,
    // which enables OK and disables Delete.
    OkButton().Enable(!CPageCfgDlgLayoutSub::SameCells(ScreenLayout(), m_opening));
    m_delete.Enable(!CPageCfgDlgLayoutSub::SameCells(ScreenLayout(), m_stored));
    m_deleteAll.Enable(!CPageCfgDlgLayoutSub::SameCells(ScreenLayout(), m_defaults));
}

void CPageCfgDlgLayoutEx::OnPaintPage(platform::CDC& dc)
{
    m_actual.Paint(dc);
    for (CGdiButton* button : {&m_edit, &m_copy, &m_delete, &m_deleteAll}) {
        button->Paint(dc);
    }
}

bool CPageCfgDlgLayoutEx::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case Cid::MenuEdit:
            Edit();
            return true;
        case Cid::MenuCopy:
            Copy();
            return true;
        case Cid::MenuDelete:
            ScreenLayout() = m_stored;
            Refresh(false);
            return true;
        case Cid::MenuDeleteAll:
            ScreenLayout() = m_defaults;
            Refresh(false);
            return true;
        default:
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgLayoutEx::Edit()
{
    // The editor works on its own copy, so leaving it without OK does not touch the profile. An
    // unknown mode gives it state bit 0 and an empty title.
    CScreenLayout copy = ScreenLayout();
    CPageCfgDlgLayoutSub editor(copy, m_mode != nullptr ? m_mode->stateBit : 0,
                                m_mode != nullptr ? m_mode->titleKey : u"");
    if (editor.RunModal(GetSafeHwnd()) == kModalOk) {
        ScreenLayout() = copy;
    }
    Refresh(true);
}

void CPageCfgDlgLayoutEx::Copy()
{
    // OK in the chooser is not enough: a negative profile or kind also counts as no choice and
    // leaves the cells alone.
    CPageCfgDlgLayoutCopy chooser(m_profile.GetNumber(), m_kind, m_mode != nullptr ? m_mode->titleKey : u"");
    if (chooser.RunModal(GetSafeHwnd()) != kModalOk || chooser.ChosenProfile() < 0 || chooser.ChosenKind() < 0) {
        Refresh(true);
        return;
    }
    if (chooser.ChosenProfile() == m_profile.GetNumber()) {
        // Source and destination are the same profile here, so the cells are read from a full copy
        // that the write cannot alter. It also means that unsaved changes of this profile are what
        // gets copied.
        const CProfile source = m_profile;
        (void)m_profile.CopyScreenCells(m_kind, source, chooser.ChosenKind());
    } else if (CSystem* system = CSystem::Instance()) {
        if (const CProfile* source = system->Profiles().GetProfile(chooser.ChosenProfile())) {
            (void)m_profile.CopyScreenCells(m_kind, *source, chooser.ChosenKind());
        }
    }
    Refresh(true);
}
