/*
 * Turns a modal list page into a value: ChooseFieldEntry fills the list from a field's entries,
 * and RunListChoice marks the current one, runs the page and reads the selection.
 */
#include "pages/common/ListChoice.h"

#include "pages/common/CFieldTable.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

#include <memory>

std::optional<std::int32_t> RunListChoice(CPageListbox& list, CPageCfgDlgBase& page, std::int32_t selected)
{
    (void)list.List().SelectValue(selected);
    // OK without a selected entry counts as cancelled.
    if (list.RunModal(page.GetSafeHwnd()) != kModalOk || list.List().GetSelectedIndex() < 0) {
        return std::nullopt;
    }
    return list.List().GetSelectedValue();
}

std::int32_t ChooseFieldEntry(CPageCfgDlgBase& page, const CGdiValueField& field, int listStyle, int helpId,
                              WStringView titleKey)
{
    CPageListbox list(listStyle, helpId, titleKey, kFieldListDialogId);
    for (int i = 0; i < field.Count(); ++i) {
        (void)list.List().AddEntry(std::make_unique<CListEntry>(field.GetTextAt(i), field.GetKeyAt(i)));
    }
    // Cancelling returns the field's own value, so the caller cannot tell it from choosing the
    // same entry again.
    return RunListChoice(list, page, field.GetValue()).value_or(field.GetValue());
}
