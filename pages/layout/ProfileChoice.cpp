/*
 * Lets the operator pick a profile for a field from a list built out of the field's own entries,
 * so both offer the same profiles. Each row carries the profile number as its value, and that
 * number is what comes back from the list.
 */
#include "pages/layout/ProfileChoice.h"

#include "core/profiles/CProfile.h"
#include "pages/common/CFieldTable.h"
#include "pages/common/ListChoice.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

#include <memory>

bool ChooseProfileInto(CPageCfgDlgBase& page, CGdiValueField& field, WStringView titleKey)
{
    constexpr int kButtonStyleOfEntries = 1;
    CPageListbox list(0, page.HelpId(), titleKey, kFieldListDialogId);
    for (int i = 0; i < field.Count(); ++i) {
        const std::int32_t number = field.GetKeyAt(i);
        auto entry = CListEntry::FromCidText(CProfile::GetProfileContentId(number), kButtonStyleOfEntries, number, {});
        // The row shows what the field shows: the name as typed, not looked up once more.
        entry->SetText(field.GetTextAt(i));
        (void)list.List().AddEntry(std::move(entry));
    }
    // The field's present value is the preselected row; without a choice the field is not touched
    // and the caller gets false.
    const std::optional<std::int32_t> chosen = RunListChoice(list, page, field.GetValue());
    if (chosen.has_value()) {
        field.SetValue(*chosen);
    }
    return chosen.has_value();
}
