/*
 * Creates and deletes folder trees and reads file sizes on panel paths. Deletion first checks the
 * spelling of the path, then its mapped host path against the storage root, and only then starts
 * the recursive removal. That removal carries on past failures and reports them in its result.
 */
#include "foundation/util/FolderTree.h"

#include "platform/fs/CBlockFile.h"
#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"

namespace {

bool IsSeparator(WChar c) { return c == u'\\' || c == u'/'; }

// Deletes the contents of an existing folder (ending with a backslash) and then the folder.
bool DeleteContentsAndFolder(const WString& folder)
{
    bool complete = true;
    if (const auto found = platform::FindFiles(folder + u"*.*"); found.Ok()) {
        for (const platform::FileEntry& entry : found.value) {
            const WString path = folder + entry.name;
            // The call stands left of the && so that it still runs after an earlier failure;
            // swapped, the first failure would stop further deletions.
            if (entry.isFolder)
                complete = DeleteContentsAndFolder(path + u"\\") && complete;
            else
                complete = platform::DeleteFile(path) == platform::ERROR_SUCCESS && complete;
        }
    } else {
        complete = false;
    }
    return platform::RemoveFolder(folder) == platform::ERROR_SUCCESS && complete;
}

}  // namespace

bool CreateFolderTree(WStringView path)
{
    const std::size_t last = path.find_last_of(u"\\/");
    if (last == WStringView::npos || last == 0)
        return true;
    return platform::CreateFolderWithParents(path.substr(0, last)) == platform::ERROR_SUCCESS;
}

bool DeleteFolderTree(WStringView folder)
{
    if (folder.empty() || !IsSeparator(folder[0]))
        return false;
    WString path(folder);
    // DeleteContentsAndFolder appends entry names directly to the path, so the separator must be
    // there.
    if (!IsSeparator(path.back()))
        path += u'\\';

    // The root (however it is spelt: "\", "\.\", "\NandFlash\..\") is never deleted.
    const auto mapped = platform::MapPanelPath(path);
    // A path that the mapping reports as missing counts as deleted already; other mapping errors
    // give false.
    if (!mapped.Ok())
        return mapped.Missing();
    const std::string root = platform::StorageRootPath();
    // The second comparison covers a root written with a final slash. An unknown (empty) root
    // refuses the deletion, as nothing could be compared.
    if (root.empty() || mapped.value.hostPath == root || mapped.value.hostPath + "/" == root)
        return false;
    if (!mapped.value.exists)
        return true;
    if (!mapped.value.isFolder)
        return false;
    return DeleteContentsAndFolder(path);
}

std::int64_t QueryFileSize(WStringView path)
{
    // The size counts only for a file that can be opened for reading.
    platform::CBlockFile file;
    if (!file.Open(path, platform::CBlockFile::Mode::Read))
        return -1;
    const auto info = platform::GetFileInfo(path);
    if (!info.Ok() || info.value.isFolder)
        return -1;
    // The mask wraps large sizes: a file of 5368709120 bytes is reported as 1073741824.
    return static_cast<std::int64_t>(info.value.size & 0xFFFFFFFFu);
}
