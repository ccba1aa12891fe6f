/*
 * Manages the operator's error layouts in a profile: choosing or creating one, and editing,
 * renaming, copying and removing it or changing its codes. The value of m_actual is the array
 * index of the chosen layout and the state all commands share; ChosenLayout turns it into a
 * pointer when needed. Each command runs a modal page and looks the layout up again before
 * writing, as pointers into the array may not survive the run. Changes to the array or a title
 * must also reach the entries of m_actual, through FillEntries or AddTextEntry.
 */
#include "pages/layout/CPageCfgDlgLayoutError.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/ISystemUi.h"
#include "core/profiles/CProfileList.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/common/CFieldTable.h"
#include "pages/common/ListChoice.h"
#include "pages/layout/CPageCfgDlgLayoutErrorCopy.h"
#include "pages/layout/CPageCfgDlgLayoutErrorRen.h"
#include "pages/layout/CPageCfgDlgLayoutErrorSub.h"
#include "pages/layout/ErrorCodeTexts.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CPageListbox.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr std::uint32_t kButtonStyle = 257;
constexpr std::uint32_t kValueStyle = 7;
// Indices below this belong to the built-in templates, so the operator's layouts start here and
// the page offers no lower index.
constexpr std::int32_t kFirstOwn = CProfileData::kBuiltInErrorLayouts;

struct PageButton {
    std::uint32_t id;
    const char* point;
};
// The order is fixed: the position here is the index into m_buttons, and OnRefresh enables the
// buttons by number, 0 for editing, 1 for the codes and 2 to 4 for the rest.
constexpr std::array<PageButton, 5> kButtons{{
    {Cid::MenuEdit, ".Button.Edit.TopLeft"},
    {Cid::MenuErrorCode, ".Button.Code.TopLeft"},
    {Cid::MenuRename, ".Button.Rename.TopLeft"},
    {Cid::MenuCopy, ".Button.Copy.TopLeft"},
    {Cid::MenuRemove, ".Button.Remove.TopLeft"},
}};

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), CPageCfgDlgLayoutError::kNode); }

// For example, "Paper jam" and 12 give "Paper jam (12)".
WString CodeText(WStringView description, std::uint32_t code)
{
    const std::string number = std::to_string(code);
    return WString(description) + u" (" + WString(number.begin(), number.end()) + u")";
}

}  // namespace

CPageCfgDlgLayoutError::CPageCfgDlgLayoutError(CProfile& profile)
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_profile(profile),
      m_actual(1001, 1002, PageNode().Child(".Actual"), kValueStyle, ButtonStyle::Visible),
      m_buttons{CGdiButton(kButtonStyle), CGdiButton(kButtonStyle), CGdiButton(kButtonStyle),
                CGdiButton(kButtonStyle), CGdiButton(kButtonStyle)}
{
    CGrowArray<CErrorLayout>& layouts = m_profile.Current().m_errorLayouts;
    // A profile with too few layouts is filled up first; otherwise an appended layout would land
    // among the template indices and could never be chosen.
    if (layouts.Count() < kFirstOwn) {
        layouts.SetCount(kFirstOwn);
    }
    m_actual.SetKind(ValueKind::OwnList);
    FillEntries();
    // Opens on the first operator layout, if there is one.
    m_actual.SetValue(layouts.Count() > kFirstOwn ? kFirstOwn : kNone);
}

CPageCfgDlgLayoutError::~CPageCfgDlgLayoutError() = default;

void CPageCfgDlgLayoutError::FillEntries()
{
    m_actual.ClearEntries();
    const CGrowArray<CErrorLayout>& layouts = m_profile.Current().m_errorLayouts;
    for (std::int32_t i = kFirstOwn; i < layouts.Count(); ++i) {
        m_actual.AddTextEntry(i, layouts[i].GetTitle());
    }
    // Setting the same value again matches it with the rebuilt entries, since the old ones were
    // cleared above.
    m_actual.SetValue(m_actual.GetValue());
}

CErrorLayout* CPageCfgDlgLayoutError::ChosenLayout()
{
    const std::int32_t index = m_actual.GetValue();
    // Null for an index in the template range, so no command of this page can change a template
    // through it.
    return index >= kFirstOwn ? m_profile.Current().m_errorLayouts.At(index) : nullptr;
}

void CPageCfgDlgLayoutError::OnInitPage()
{
    (void)m_actual.Create(*this, GetText(u"@CfgDlg.LayoutError.Actual"));
    const CThemeNode node = PageNode();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const auto [x, y] = node.GetPair(kButtons[i].point);
        (void)m_buttons[i].CreateAt(*this, x, y, kButtons[i].id);
    }
    Refresh(true);
}

void CPageCfgDlgLayoutError::OnRefresh()
{
    const CErrorLayout* layout = ChosenLayout();
    const bool hasCodes = layout != nullptr && !layout->m_codes.IsEmpty();
    m_buttons[0].Enable(layout != nullptr);
    // Only a result of 2 from MatchCode counts as serving the code. A layout that serves the
    // double feed code cannot have its codes changed; hasCodes comes first and keeps a null layout
    // from being used.
    m_buttons[1].Enable(hasCodes && layout->MatchCode(CPageCfgDlgLayoutErrorSub::kDoubleFeedCode) != 2);
    // Renaming, copying and removing need a layout with at least one code, whereas editing needs
    // only a layout.
    for (std::size_t i = 2; i < m_buttons.size(); ++i) {
        m_buttons[i].Enable(hasCodes);
    }
}

void CPageCfgDlgLayoutError::OnPaintPage(platform::CDC& dc)
{
    m_actual.Paint(dc);
    for (CGdiButton& button : m_buttons) {
        button.Paint(dc);
    }
}

bool CPageCfgDlgLayoutError::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        if (id == m_actual.ValueId()) {
            ChooseLayout();
            return true;
        }
        switch (id) {
        case Cid::MenuEdit:
            Edit();
            return true;
        case Cid::MenuErrorCode:
            if (ChosenLayout() != nullptr) {
                (void)ChooseCodes(m_actual.GetValue());
                Refresh(true);
            }
            return true;
        case Cid::MenuRename:
            Rename();
            return true;
        case Cid::MenuCopy:
            Copy();
            return true;
        case Cid::MenuRemove:
            Remove();
            return true;
        default:
            break;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgLayoutError::ChooseLayout()
{
    CPageListbox list(2, HelpId(), u"@CfgDlg.LayoutError.SelectError.Title", kFieldListDialogId);
    const CGrowArray<CErrorLayout>& layouts = m_profile.Current().m_errorLayouts;
    // The row's value is the array index, so a choice can go straight into m_actual.
    for (std::int32_t i = kFirstOwn; i < layouts.Count(); ++i) {
        (void)list.List().AddEntry(std::make_unique<CListEntry>(layouts[i].GetTitle(), i));
    }
    (void)list.List().AddEntry(std::make_unique<CListEntry>(GetText(u"@Text.Entry.New"), kNewEntry));
    const std::optional<std::int32_t> chosen = RunListChoice(list, *this, m_actual.GetValue());
    if (!chosen.has_value()) {
        Refresh(true);
        return;
    }
    if (*chosen != kNewEntry) {
        m_actual.SetValue(*chosen);
        Refresh(true);
        return;
    }
    CGrowArray<CErrorLayout>& own = m_profile.Current().m_errorLayouts;
    (void)own.Append();
    // The new layout is appended before its codes are asked for, because ChooseCodes works on an
    // index in the array. If that run is cancelled, the layout is taken out again and the entries
    // are rebuilt, so no layout without codes is left behind by a cancel.
    const std::int32_t index = own.Count() - 1;
    FillEntries();
    if (ChooseCodes(index)) {
        m_actual.SetValue(index);
    } else {
        own.RemoveAt(index);
        FillEntries();
    }
    Refresh(true);
}

// Works in two ways, depending on whether the layout already has codes. With codes, the list has
// check marks and the ticked rows replace the old codes; without, one code is selected and a
// matching template fills the layout. False means that nothing was changed, and ChooseLayout
// relies on this to drop a new layout.
bool CPageCfgDlgLayoutError::ChooseCodes(std::int32_t index)
{
    CSystem* system = CSystem::Instance();
    CErrorLayout* layout = m_profile.Current().m_errorLayouts.At(index);
    if (system == nullptr || layout == nullptr) {
        return false;
    }
    // Decided once before the list runs and used again afterwards, so the result is read in the
    // same mode in which the list was built.
    const bool hasCodes = !layout->m_codes.IsEmpty();
    CPageListbox list(2, HelpId(), u"@CfgDlg.LayoutError.SelectCode.Title", kFieldListDialogId);
    list.SetSubtitleText(m_actual.GetValueText());
    CGdiListbox& entries = list.List();
    for (const ErrorCodeText& code : ListErrorCodes(system->Texts().Database())) {
        // The double feed code is offered only for a layout without codes, so it cannot be added
        // to a layout that serves others.
        if (hasCodes && code.code == CPageCfgDlgLayoutErrorSub::kDoubleFeedCode) {
            continue;
        }
        const int at = entries.AddEntry(std::make_unique<CListEntry>(CodeText(code.description, code.code),
                                                                     std::int32_t(code.code)));
        if (hasCodes && layout->MatchCode(code.code) == 2) {
            entries.EntryAt(at)->SetCheck(1);
        }
    }
    if (hasCodes) {
        // OK is tied to a tick here and to a selection in the other mode, so that either way a
        // code comes back.
        entries.SetCheckMode(true);
        list.SetOkNeedsCheck(true);
        // A code the language does not describe stays, ticked, unless the operator unticks it.
        for (const std::uint32_t code : layout->m_codes) {
            if (entries.FindEntry(std::int32_t(code)) == nullptr) {
                const int at = entries.AddEntry(
                    std::make_unique<CListEntry>(CodeText(GetText(u"@ErrorCode.Unknown"), code), std::int32_t(code)));
                entries.EntryAt(at)->SetCheck(1);
            }
        }
    } else {
        list.SetOkNeedsSelection(true);
    }
    // Rows change places here. Ticks belong to the entries and move with them, but a row number
    // from AddEntry is no longer valid, so the first ticked row is searched for afterwards.
    entries.SortEntries();
    for (int i = 0; i < entries.Count(); ++i) {
        if (entries.EntryAt(i)->Check() == 1) {
            entries.SetSelection(i);
            break;
        }
    }
    if (list.RunModal(GetSafeHwnd()) != kModalOk) {
        return false;
    }
    // The modal run may have moved the profile's layouts: find the layout again.
    layout = m_profile.Current().m_errorLayouts.At(index);
    if (layout == nullptr) {
        return false;
    }
    if (hasCodes) {
        // The ticked rows are the complete new set, so the old codes go first; keeping them would
        // bring back unticked codes and double the others.
        layout->m_codes.RemoveAll();
        for (int i = 0; i < entries.Count(); ++i) {
            if (entries.EntryAt(i)->Check() == 1) {
                (void)layout->m_codes.Add(std::uint32_t(entries.EntryAt(i)->Value()));
            }
        }
    } else if (entries.GetSelectedIndex() >= 0) {
        const std::uint32_t code = std::uint32_t(entries.GetSelectedValue());
        // The built-in templates of the current profile (not of this copy) that serve the code.
        if (const CProfile* current = system->Profiles().GetCurrent()) {
            const CGrowArray<CErrorLayout>& templates = current->Current().m_errorLayouts;
            // The loop does not stop at a match, so the last one counts: if templates 0 and 2 both
            // serve the code, the layout ends up as a copy of template 2. The second bound covers
            // a current profile that holds fewer templates.
            for (std::int32_t i = 0; i < kFirstOwn && i < templates.Count(); ++i) {
                if (templates[i].MatchCode(code) == 2) {
                    *layout = templates[i];
                }
            }
        }
        // Without a matching template the layout is still blank and gets just the selected code.
        if (layout->m_codes.IsEmpty()) {
            (void)layout->m_codes.Add(code);
        }
    }
    // Read only now, because copying a template may have replaced the title as well.
    m_actual.AddTextEntry(index, layout->GetTitle());
    return true;
}

void CPageCfgDlgLayoutError::Edit()
{
    if (CErrorLayout* layout = ChosenLayout()) {
        // The editor works on a copy, so leaving it without OK keeps the stored layout as it was.
        CErrorLayout copy = *layout;
        CPageCfgDlgLayoutErrorSub editor(copy, m_actual.GetValueText());
        if (editor.RunModal(GetSafeHwnd()) == kModalOk) {
            if (CErrorLayout* edited = ChosenLayout()) {
                *edited = copy;
            }
        }
    }
    Refresh(true);
}

void CPageCfgDlgLayoutError::Rename()
{
    if (CErrorLayout* layout = ChosenLayout()) {
        CErrorLayout copy = *layout;
        CPageCfgDlgLayoutErrorRen page(copy, m_actual.GetValueText());
        if (page.RunModal(GetSafeHwnd()) == kModalOk) {
            // Found again by index after the modal run; the pointer from before may no longer be
            // valid.
            if (CErrorLayout* renamed = ChosenLayout()) {
                *renamed = copy;
                m_actual.AddTextEntry(m_actual.GetValue(), renamed->GetTitle());
            }
        }
    }
    Refresh(true);
}

void CPageCfgDlgLayoutError::Copy()
{
    if (ChosenLayout() == nullptr) {
        return;
    }
    // The page gets a copy of the whole profile, not of one layout, and its changes come back only
    // on OK.
    CProfile copy = m_profile;
    CPageCfgDlgLayoutErrorCopy page(copy, m_actual.GetValue(), m_actual.GetValueText());
    if (page.RunModal(GetSafeHwnd()) == kModalOk) {
        // This replaces the settings in m_profile, layouts included, so the chosen layout is
        // looked up afresh to get its title.
        m_profile.CopySettingsFrom(copy);
        if (const CErrorLayout* layout = ChosenLayout()) {
            m_actual.AddTextEntry(m_actual.GetValue(), layout->GetTitle());
        }
    }
    Refresh(true);
}

void CPageCfgDlgLayoutError::Remove()
{
    CSystem* system = CSystem::Instance();
    // Without a user interface there is no way to ask for confirmation, and nothing is removed.
    if (ChosenLayout() == nullptr || system == nullptr || system->Ui() == nullptr) {
        return;
    }
    if (system->Ui()->RunMessageBox(u"@MsgBox.RemoveLayout.Title", u"@MsgBox.RemoveLayout.Text",
                                    MsgBoxFlags::OkCancel | MsgBoxFlags::KeepLineFeeds, m_actual.GetValueText(),
                                    GetSafeHwnd()) != kModalOk) {
        Refresh(true);
        return;
    }
    CGrowArray<CErrorLayout>& layouts = m_profile.Current().m_errorLayouts;
    // The index is taken before the array shrinks, as it also decides which layout is chosen next.
    const std::int32_t removed = m_actual.GetValue();
    layouts.RemoveAt(removed);
    // The removed place when a layout moved into it, else the last operator layout, else none:
    // never a built-in template.
    std::int32_t next = kNone;
    // With operator layouts at n, n+1 and n+2, removing n+1 keeps that index, which now holds the
    // former n+2. Removing n+2 instead leaves a count of n+2, so the choice falls back to n+1.
    if (removed < layouts.Count()) {
        next = removed;
    } else if (layouts.Count() > kFirstOwn) {
        next = layouts.Count() - 1;
    }
    // The new value must be set before the entries are rebuilt, because FillEntries ends by
    // setting the current value again.
    m_actual.SetValue(next);
    FillEntries();
    Refresh(false);
}
