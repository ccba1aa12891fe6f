#pragma once

// Running a list page for a choice: the list page shows its entries with the current value
// marked, and OK with an entry selected gives that entry's value. The pages' fields and their own
// choosers share it.
//
// User-interface thread only.

#include "platform/text/WideString.h"

#include <cstdint>
#include <optional>

class CGdiValueField;
class CPageCfgDlgBase;
class CPageListbox;

// Runs `list` modally over `page` with the entry of `selected` marked; the value of the entry
// chosen, or nothing when the list was cancelled or no entry is selected.
[[nodiscard]] std::optional<std::int32_t> RunListChoice(CPageListbox& list, CPageCfgDlgBase& page,
                                                        std::int32_t selected);

// The list page of a value field's entries (their texts and keys, list style `listStyle`), the
// field's value marked; the key chosen, or the field's own when nothing was chosen.
[[nodiscard]] std::int32_t ChooseFieldEntry(CPageCfgDlgBase& page, const CGdiValueField& field, int listStyle,
                                            int helpId, WStringView titleKey);
