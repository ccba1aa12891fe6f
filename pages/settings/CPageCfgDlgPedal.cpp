/*
 * Reassigns the functions of three keys through two parallel arrays: m_stored holds the
 * identifiers as the profile keeps them, m_shown those that the buttons display. The constructor
 * fills both, OnInitPage builds a button per key, and a click runs Choose, which changes both
 * entries of that key and rebuilds its button. The profile itself is written in OnOk alone.
 */
#include "pages/settings/CPageCfgDlgPedal.h"

#include "core/CSystem.h"
#include "foundation/files/CThemeNode.h"
#include "ui/controls/CGdiListbox.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageListbox.h"
#include "ui/theme/CThemeLayouts.h"

#include <string>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Pedal";
// Indexed by key, so the order must match m_shown, m_stored and m_buttons.
constexpr const char* kPoints[3] = {".Button.PedalF1.TopLeft", ".Button.PedalF2.TopLeft", ".Button.PedalF3.TopLeft"};
constexpr std::uint32_t kKeyStyle = 1 | ButtonStyle::Visible;
constexpr std::uint32_t kFirstFunction = 4000;
constexpr std::uint32_t kLastFunction = 4599;
constexpr std::uint32_t kKeyFunctionMask = 8;  // functions that a key may run
constexpr int kSelectListId = 2502;

}  // namespace

CPageCfgDlgPedal::CPageCfgDlgPedal() : CPageCfgDlgBase(0, kDialogId, kDialogId, u"@CfgDlg.Pedal.Title")
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    m_profile = CProfileRef::Current(system->Profiles());
    if (const CProfile* profile = m_profile.Resolve(system->Profiles())) {
        m_stored = profile->Current().m_pedal;
        for (std::size_t i = 0; i < m_shown.size(); ++i) {
            // Only the shown value falls back to the null function. An identifier that cannot be
            // shown stays in m_stored, so OK writes it back unchanged unless the key is given
            // another function.
            m_shown[i] = ShownFor(m_stored[i]);
        }
    }
}

CPageCfgDlgPedal::~CPageCfgDlgPedal() = default;

std::uint32_t CPageCfgDlgPedal::ShownFor(std::uint32_t stored)
{
    const CSystem* system = CSystem::Instance();
    const std::uint32_t shown = system != nullptr ? system->ScannerModel().Remap(stored) : stored;
    // The range is tested after the remap: a result of 4599 is shown as it is, while 4600 becomes
    // 2621.
    return shown >= kFirstFunction && shown <= kLastFunction ? shown : kNullFunction;
}

void CPageCfgDlgPedal::OnInitPage()
{
    for (int key = 0; key < int(m_buttons.size()); ++key) {
        BuildButton(key, false);
    }
}

void CPageCfgDlgPedal::BuildButton(int key, bool repaint)
{
    auto& button = m_buttons[std::size_t(key)];
    // The old button goes first, because its successor takes the same control identifier.
    button.reset();
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const auto [x, y] = node.GetPair(kPoints[key]);
    button = std::make_unique<CGdiButton>(kKeyStyle);
    (void)button->CreateAt(*this, x, y, m_shown[std::size_t(key)], kFirstKeyId + std::uint32_t(key));
    if (repaint) {
        (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
        (void)platform::UpdateWindow(GetSafeHwnd());
    }
}

void CPageCfgDlgPedal::Choose(int key)
{
    CPageSelectCid select(HelpId(), u"@CfgDlg.LayoutSub.SelectCid.Title", kSelectListId);
    CGdiListbox& list = select.List();
    (void)list.FillFromContentIds(kFirstFunction, kLastFunction, kKeyFunctionMask, 0xFFFFFFFFu, -1);
    // Sorting comes before the null function is inserted, which keeps that entry at the top.
    list.SortEntries();
    (void)list.InsertEntry(0, CGdiListbox::ContentIdEntry(kNullFunction));
    // A function that the list does not offer falls back to the null entry.
    if (!list.SelectValue(std::int32_t(m_shown[std::size_t(key)]))) {
        (void)list.SelectValue(std::int32_t(kNullFunction));
    }
    if (select.RunModal(GetSafeHwnd()) != kModalOk || list.GetSelectedIndex() < 0) {
        return;
    }
    const auto chosen = std::uint32_t(list.GetSelectedValue());
    m_shown[std::size_t(key)] = chosen;
    if (const CSystem* system = CSystem::Instance()) {
        m_stored[std::size_t(key)] = system->ScannerModel().InverseRemap(chosen);
    }
    BuildButton(key, true);
}

int CPageCfgDlgPedal::OnOk()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return 1;
    }
    if (CProfile* profile = m_profile.Resolve(system->Profiles())) {
        profile->Current().m_pedal = m_stored;
    }
    system->RefreshCommandButtons(PaintHold::Off);
    return 1;
}

void CPageCfgDlgPedal::OnPaintPage(platform::CDC& dc)
{
    for (auto& button : m_buttons) {
        if (button != nullptr) {
            button->Paint(dc);
        }
    }
}

bool CPageCfgDlgPedal::OnCommand(UINT id, UINT code, HWND control)
{
    // Identifiers 1001 to 1003 give keys 0 to 2; the upper bound follows the size of the array.
    if (code == BN_CLICKED && id >= kFirstKeyId && id < kFirstKeyId + m_buttons.size()) {
        Choose(int(id - kFirstKeyId));
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}
