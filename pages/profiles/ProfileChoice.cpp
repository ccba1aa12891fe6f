/*
 * Holds the steps that the profile pages share. A page takes its count from VisibleProfileCount
 * when it is built and passes it to ChooseProfile, which offers the numbers below it and returns
 * the chosen one.
 */
#include "pages/profiles/ProfileChoice.h"

#include "core/CSystem.h"
#include "foundation/files/CThemeNode.h"
#include "pages/common/ListChoice.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

#include <memory>

namespace {

constexpr int kListStyle = 0;
constexpr int kEntryButtonStyle = 1;
constexpr int kListDialogId = 2502;
constexpr int kDisplayName = 2;  // the name, or the label of the profile's function

}  // namespace

std::int32_t VisibleProfileCount(CSystem& system)
{
    // Kinds are compared by order: USER_KIND_DEFAULT and those above it get the full count, those
    // below it only profiles 0 to 7.
    return system.Users().GetCurrentAccount().GetKind() >= USER_KIND_DEFAULT ? CProfile::kProfileCount : 8;
}

std::optional<std::int32_t> ChooseProfile(CPageCfgDlgBase& page, WStringView titleKey, std::int32_t count,
                                          std::int32_t except, std::int32_t selected)
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return std::nullopt;
    }
    CPageListbox list(kListStyle, page.HelpId(), titleKey, kListDialogId);
    for (std::int32_t number = 0; number < count; ++number) {
        // Leaving one out does not shift the others: with a count of 8 and `except` 3, seven rows
        // remain, numbered 0 to 2 and 4 to 7.
        if (number == except) {
            continue;
        }
        auto entry = CListEntry::FromCidText(CProfile::GetProfileContentId(number), kEntryButtonStyle, number, {});
        // A name is shown as typed, never looked up as a text key.
        entry->SetText(system->Profiles().GetDisplayName(number, kDisplayName));
        (void)list.List().AddEntry(std::move(entry));
    }
    return RunListChoice(list, page, selected);
}

void CreateButtonsAt(CPageCfgDlgBase& page, const CThemeNode& node, std::initializer_list<ButtonPlace> buttons)
{
    for (const ButtonPlace& place : buttons) {
        // The point comes from the theme, so a button is moved there and not in code.
        const auto [x, y] = node.GetPair(place.pointKey);
        (void)place.button.CreateAt(page, x, y, place.id);
    }
}
