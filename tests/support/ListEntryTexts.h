#pragma once

// The texts of a list's entries, in their order, for the tests that read what a list page shows.

#include "ui/controls/CGdiListbox.h"
#include "ui/controls/CListEntry.h"

#include <vector>

namespace testsupport {

inline std::vector<WString> EntryTexts(const CGdiListbox& list)
{
    std::vector<WString> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(list.EntryAt(i)->Text());
    }
    return texts;
}

}  // namespace testsupport
