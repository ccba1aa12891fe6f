#pragma once

// Entries and lists that the user pages share: the account types the logged-on user may give,
// and the profiles as a given account sees them.
//
// User-interface thread only.

#include "platform/text/WideString.h"

#include <cstdint>

class CGdiValueField;
class CPageCfgDlgBase;
class CUserStore;

// The list page and help identifier of the user pages' lists.
inline constexpr int kUserListHelpId = 2502;

// One entry per type that the logged-on user may give (100, 200, 300, 400 up to its own type),
// with the type's text.
void AddUserTypeEntries(CGdiValueField& field, const CUserStore& users);

// The entry `firstKey` "@Text.Entry.Last", then one per profile 0 to 9 (0 to 7 for a built-in
// account, which has no profiles of its own) with its display name as `account` sees it; the
// profile n has the key n + firstKey + 1.
void AddProfileEntries(CGdiValueField& field, WStringView account, bool builtIn, std::int32_t firstKey);

// The list page of such a profile field (list style 0, the profiles with their tiles), the
// field's value preselected; the chosen key, or the field's own when nothing was chosen.
std::int32_t ChooseProfile(CPageCfgDlgBase& page, const CGdiValueField& field, WStringView titleKey,
                           std::int32_t firstKey);

// The list page of a field's entries (list style 2); the chosen key, or the field's own.
std::int32_t ChooseEntry(CPageCfgDlgBase& page, const CGdiValueField& field, WStringView titleKey);
