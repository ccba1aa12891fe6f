/*
 * Finds the stick folders by a name search of the storage root; a failed search gives an empty
 * list, just like a root without sticks.
 */
#include "foundation/runtime/CStickFolderWatch.h"

#include "platform/fs/FileSearch.h"
#include "platform/text/CaseFold.h"

std::vector<WString> CStickFolderWatch::ListStickFolders()
{
    std::vector<WString> names;
    const auto found = platform::FindFiles(u"\\Festplatte*");
    if (!found.Ok())
        return names;
    for (const platform::FileEntry& entry : found.value)
        if (entry.isFolder && platform::StartsWithNoCase(entry.name, u"Festplatte"))
            names.push_back(entry.name);
    return names;
}
