/*
 * Fills value fields with account types or profiles and runs the list pages that choose among
 * them. AddProfileEntries turns a profile number into a key relative to firstKey, and
 * ChooseProfile reverses that to find the tile, so both must be called with the same firstKey.
 */
#include "pages/users/UserFields.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/profiles/CProfileList.h"
#include "core/users/CUserStore.h"
#include "pages/common/CFieldTable.h"
#include "pages/common/ListChoice.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

#include <memory>

namespace {

// Profiles 0 to 7 are shared by all accounts, and 8 and 9 belong to the single account.
constexpr int kProfileCount = 10;
constexpr int kSharedProfiles = 8;
constexpr int kTileStyle = 1;  // "Btn03_N": the profiles' command tiles

// The content identifier of a profile's tile: 4030 to 4037, then the user's pair 4070 and 4071.
std::uint32_t ProfileTile(std::int32_t number)
{
    return number < kSharedProfiles ? Cid::Profile1 + std::uint32_t(number)
                                    : Cid::UserProfile1 + std::uint32_t(number - kSharedProfiles);
}

}  // namespace

void AddUserTypeEntries(CGdiValueField& field, const CUserStore& users)
{
    // The walk starts at USER_TYPE_NONE, and NextUserType moves `type` on until it returns false.
    std::int32_t type = USER_TYPE_NONE;
    while (users.NextUserType(type, false)) {
        field.AddEntry(type, CUserStore::GetUserTypeTextKey(type));
    }
}

void AddProfileEntries(CGdiValueField& field, WStringView account, bool builtIn, std::int32_t firstKey)
{
    field.AddEntry(firstKey, u"@Text.Entry.Last");
    const CSystem* system = CSystem::Instance();
    const int count = builtIn ? kSharedProfiles : kProfileCount;
    for (int number = 0; number < count; ++number) {
        // Without a system the entries are still added with empty names, so the keys do not shift.
        const WString name =
            system != nullptr ? const_cast<CSystem*>(system)->Profiles().GetUserProfileDisplayName(number, account, 2)
                              : WString();
        field.AddTextEntry(firstKey + 1 + number, name);
    }
}

std::int32_t ChooseProfile(CPageCfgDlgBase& page, const CGdiValueField& field, WStringView titleKey,
                           std::int32_t firstKey)
{
    CPageListbox list(0, kUserListHelpId, titleKey, kFieldListDialogId);
    for (int i = 0; i < field.Count(); ++i) {
        const std::int32_t key = field.GetKeyAt(i);
        if (key == firstKey) {
            (void)list.List().AddEntry(std::make_unique<CListEntry>(field.GetTextAt(i), key));
        } else {
            // With firstKey 0, key 1 gives profile 0 and the first shared tile, while key 9 gives
            // profile 8 and the first of the user's own tiles.
            auto entry = CListEntry::FromCidText(ProfileTile(key - firstKey - 1), kTileStyle, key, {});
            // The row shows what the field shows: a name as typed, not looked up once more.
            entry->SetText(field.GetTextAt(i));
            (void)list.List().AddEntry(std::move(entry));
        }
    }
    // Leaving the list without a choice returns the field's present value, so callers can set the
    // result unconditionally.
    return RunListChoice(list, page, field.GetValue()).value_or(field.GetValue());
}

std::int32_t ChooseEntry(CPageCfgDlgBase& page, const CGdiValueField& field, WStringView titleKey)
{
    return ChooseFieldEntry(page, field, 2, kUserListHelpId, titleKey);
}
