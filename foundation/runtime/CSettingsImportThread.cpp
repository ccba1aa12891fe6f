/*
 * Replaces the temporary settings folder with the contents of one archive. Import opens the
 * archive, empties the folder and extracts item by item, checking each name before that item is
 * written; the first failure ends the loop and the folder is removed.
 */
#include "foundation/runtime/CSettingsImportThread.h"

#include "foundation/files/ZipArchive.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"

#include <algorithm>

CSettingsImportThread::~CSettingsImportThread() { Stop(); }

LPARAM CSettingsImportThread::Import() const
{
    const WString target = BuildFolderPath(Folder::TempSettings);
    ZipHandle archive = UnzipOpen(m_archivePath, target);
    (void)DeleteFolderTree(target);
    if (!archive) {
        (void)DeleteFolderTree(target);
        return Mode();
    }

    bool success = CreateFolderTree(target);
    const int count = UnzipCount(archive.get());
    for (int i = 0; success && i < count; ++i) {
        ZipEntry entry;
        if (UnzipItemInfo(archive.get(), i, entry) != ZipResult::Ok || !IsSafeItemName(entry.name)) {
            success = false;
            break;
        }
        // Names are written with backslashes and read with either separator.
        WString name = entry.name;
        // The item "a/b.1" is extracted to "a\b.1" below the target folder.
        std::replace(name.begin(), name.end(), u'/', u'\\');
        success = UnzipItem(archive.get(), i, target + name) == ZipResult::Ok;
    }
    (void)UnzipClose(archive);

    if (!success) {
        (void)DeleteFolderTree(target);
        return Mode();
    }
    return Mode() + 1;
}
