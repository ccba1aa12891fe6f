/*
 * Shows six values of a profile as a table of fields and lets a click on a value choose another
 * event from a list. The rows are constant data handed to the base class; this class steps in only
 * for clicks on the value buttons and passes other commands on. A choice travels as an event
 * number from the list into the clicked field.
 */
#include "pages/patch/CPageCfgDlgPatchEvent.h"

#include "core/texts/Texts.h"
#include "pages/common/ListChoice.h"
#include "ui/controls/CListEntry.h"
#include "ui/pages/CPageListbox.h"

namespace {

// Event 0 has to stay first: ChooseEvent adds its own row for it and copies the field's entries
// from index 1 on.
constexpr FieldEntry kEvents[] = {{0, u"@PatchEvent.0"},   {10, u"@PatchEvent.10"}, {11, u"@PatchEvent.11"},
                                  {12, u"@PatchEvent.12"}, {30, u"@PatchEvent.30"}, {31, u"@PatchEvent.31"}};

// The rows with `entriesOf = 0` refer to the first row by its index, so a row put in front of it
// would mean changing that number in all five.
constexpr FieldRow kRows[] = {
    {.subKey = ".Patch1",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.Patchcode.Event.Patch1",
     .key = "PE.1",
     .entries = kEvents,
     .subPage = 0},
    {.subKey = ".Patch2",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.Patchcode.Event.Patch2",
     .key = "PE.2",
     .kind = ValueKind::OtherList,
     .entriesOf = 0,
     .subPage = 0},
    {.subKey = ".Patch3",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.Patchcode.Event.Patch3",
     .key = "PE.3",
     .kind = ValueKind::OtherList,
     .entriesOf = 0,
     .subPage = 0},
    {.subKey = ".Patch4",
     .labelId = 1007,
     .labelKey = u"@CfgDlg.Patchcode.Event.Patch4",
     .key = "PE.4",
     .kind = ValueKind::OtherList,
     .entriesOf = 0,
     .subPage = 0},
    {.subKey = ".Patch6",
     .labelId = 1009,
     .labelKey = u"@CfgDlg.Patchcode.Event.Patch6",
     .key = "PE.6",
     .kind = ValueKind::OtherList,
     .entriesOf = 0,
     .subPage = 0},
    {.subKey = ".PatchT",
     .labelId = 1011,
     .labelKey = u"@CfgDlg.Patchcode.Event.PatchT",
     .key = "PE.T",
     .kind = ValueKind::OtherList,
     .entriesOf = 0,
     .subPage = 0},
};
constexpr int kSubPages[] = {9};

}  // namespace

CPageCfgDlgPatchEvent::CPageCfgDlgPatchEvent()
    : CPageCfgDlgProfileFields(9, kDialogId, "Layout.CfgDlg.PatchEvent", kRows, kSubPages)
{
}

bool CPageCfgDlgPatchEvent::OnCommand(UINT id, UINT code, HWND control)
{
    // Negative for an identifier that is not a row's value button; such a command goes to the base
    // class.
    const int row = Fields().RowOfValueId(id);
    if (code == BN_CLICKED && row >= 0) {
        ChooseEvent(row);
        return true;
    }
    return CPageCfgDlgProfileFields::OnCommand(id, code, control);
}

void CPageCfgDlgPatchEvent::ChooseEvent(int row)
{
    CGdiValueField& field = Fields().Field(row);
    CPageListbox list(2, HelpId(), CFieldTable::TitleKey(Fields().Row(row)), kFieldListDialogId);
    // Event 0 is offered as "nothing"; the field itself names it by the event's own text.
    (void)list.List().AddEntry(std::make_unique<CListEntry>(GetText(u"@Text.Entry.Nothing"), 0));
    // Rows are keyed by event number, not by position: the last event stands at index 5 but
    // carries 31, and 31 is what the field receives.
    for (int i = 1; i < field.Count(); ++i) {
        (void)list.List().AddEntry(std::make_unique<CListEntry>(field.GetTextAt(i), field.GetKeyAt(i)));
    }
    if (const auto chosen = RunListChoice(list, *this, field.GetValue())) {
        field.SetValue(*chosen);
    }
}
