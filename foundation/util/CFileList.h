#pragma once

// A list of files found by wildcard patterns under a base folder, which can then be copied to
// another folder or deleted as a set (settings export and import, the Updater's script
// commands). Entries are stored relative to the base folder, in the order found: the pattern
// order first, then depth first, the matches of a folder before those of its sub-folders, each
// folder's matches in the platform's sorted order. Names match without regard to case, "*.*"
// matches names without a dot, and links are never listed or followed.

#include "platform/text/WideString.h"

#include <cstddef>
#include <vector>

class CFileList {
public:
    // Option of AddPatterns: search every sub-folder too, at any depth.
    static constexpr int Recurse = 2;

    // Empties the list, then adds, for each comma-separated pattern in turn ("*.1,*.2"), every
    // file and folder of `baseFolder` (ending with a backslash) whose name matches, and with
    // option Recurse every match in every sub-folder. A missing folder adds nothing; a search
    // path longer than the panel's 260 characters is skipped. Returns the number of entries.
    std::size_t AddPatterns(WStringView baseFolder, WStringView patterns, int options);

    // Copies every listed file from base folder + name to `targetFolder` + name, replacing
    // existing files; when a copy fails, creates the folders for the target and tries once more.
    // Returns the number of files copied.
    std::size_t CopyAll(WStringView targetFolder) const;
    // Deletes base folder + name for every listed file. Returns the number deleted.
    std::size_t DeleteAll() const;

    const WString& BaseFolder() const { return m_base; }
    const std::vector<WString>& Entries() const { return m_entries; }

private:
    void SearchFolder(std::size_t relativeStart, WStringView folder, WStringView pattern, int options);

    WString m_base;
    std::vector<WString> m_entries;
};
