/*
 * Searches a folder by wildcard patterns, keeps the matches as names relative to that folder, and
 * copies or deletes them as a set. AddPatterns must run first, because it sets both the base
 * folder and the entries that CopyAll and DeleteAll join into full paths. SearchFolder calls
 * itself for sub-folders and appends to the same list throughout.
 */
#include "foundation/util/CFileList.h"

#include "foundation/util/CTextBuf.h"
#include "foundation/util/FolderTree.h"
#include "foundation/util/TextUtil.h"

#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"

std::size_t CFileList::AddPatterns(WStringView baseFolder, WStringView patterns, int options)
{
    m_entries.clear();
    m_base = baseFolder;
    WString rest(patterns);
    WString pattern;
    while (SplitText(rest, pattern, u",", 0) == 1) {
        if (pattern.empty())
            continue;
        SearchFolder(m_base.size(), m_base, pattern, options);
    }
    return m_entries.size();
}

void CFileList::SearchFolder(std::size_t relativeStart, WStringView folder, WStringView pattern, int options)
{
    // The search path is built in a path buffer of the panel's length; a folder whose search
    // path does not fit cannot be searched.
    CPathBuf path(MaxPathChars);
    // A cut path would name a different folder, so the search stops; 260 characters with the
    // terminator leave room for 259.
    if (!path.Assign(folder))
        return;
    CPathBuf search = CPathBuf::Child(path);
    if (!search.Assign(pattern))
        return;

    // With base "\Data\" relativeStart is 6, so a.txt found in "\Data\Sub\" is stored as
    // "Sub\a.txt".
    if (const auto found = platform::FindFiles(search.Text()); found.Ok())
        for (const platform::FileEntry& entry : found.value)
            m_entries.push_back(WString(folder.substr(relativeStart)) + entry.name);

    if ((options & Recurse) == 0)
        return;
    // Replaces only the pattern behind the folder text. The second search is needed because
    // sub-folders need not match the caller's pattern.
    if (!search.Assign(u"*.*"))
        return;
    const auto folders = platform::FindFiles(search.Text());
    if (!folders.Ok())
        return;
    for (const platform::FileEntry& entry : folders.value) {
        if (!entry.isFolder)
            continue;
        SearchFolder(relativeStart, WString(folder) + entry.name + u"\\", pattern, options);
    }
}

std::size_t CFileList::CopyAll(WStringView targetFolder) const
{
    std::size_t copied = 0;
    for (const WString& name : m_entries) {
        const WString from = m_base + name;
        const WString to = WString(targetFolder) + name;
        if (platform::CopyFile(from, to, platform::CopyMode::Replace) == platform::ERROR_SUCCESS) {
            ++copied;
            continue;
        }
        // Folders are created only after a failed copy, so a target that already exists costs no
        // extra work.
        if (CreateFolderTree(to) &&
            platform::CopyFile(from, to, platform::CopyMode::Replace) == platform::ERROR_SUCCESS)
            ++copied;
    }
    return copied;
}

std::size_t CFileList::DeleteAll() const
{
    std::size_t deleted = 0;
    for (const WString& name : m_entries)
        if (platform::DeleteFile(m_base + name) == platform::ERROR_SUCCESS)
            ++deleted;
    return deleted;
}
