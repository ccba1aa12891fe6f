/*
 * Builds the settings archive in the temp folder and copies it to the place the mode selects.
 * Export collects the matching files, adds a saved Info.txt, closes the archive and only then
 * copies it; deleting the temporary archive and text file follows whether the copy worked or not.
 * Files that cannot be added are skipped, while a failed open, close or copy makes the result a
 * failure.
 */
#include "foundation/runtime/CSettingsExportThread.h"

#include "foundation/files/CConfigFile.h"
#include "foundation/files/ZipArchive.h"
#include "foundation/util/CFileList.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/FolderTree.h"
#include "platform/fs/Files.h"

CSettingsExportThread::~CSettingsExportThread() { Stop(); }

LPARAM CSettingsExportThread::Export() const
{
    const WString archivePath = BuildFolderPath(Folder::Temp, u"Setting.zip");
    const WString infoPath = BuildFolderPath(Folder::Temp, u"Info.txt");
    (void)CreateFolderTree(archivePath);
    (void)platform::DeleteFile(archivePath);
    ZipHandle archive = ZipCreate(archivePath);
    if (!archive)
        return Mode();

    CFileList files;
    const WString programFolder = BuildFolderPath(Folder::Program);
    // The entries are relative to the program folder, so the same name serves as the path inside
    // the archive and, put after the folder, as the source path.
    files.AddPatterns(programFolder, u"*.1,*.2", CFileList::Recurse);
    for (const WString& name : files.Entries()) {
        // A file that cannot be added (a folder that matched, a file that went away) is skipped.
        (void)ZipAddFile(archive.get(), name, programFolder + name);
    }

    CConfigFile info;
    info.SetText(u"Creation.User", m_user);
    info.SetText(u"Creation.Station", m_station);
    if (info.Save(infoPath))
        (void)ZipAddFile(archive.get(), u"Info.txt", infoPath);

    // An archive that did not close completely is never handed on.
    bool success = ZipClose(archive) == ZipResult::Ok;
    if (success) {
        if (Mode() == kModeStick) {
            // The stick itself must be there; only its "Updates\" folder is created.
            const WString stick = BuildFolderPath(Folder::StickInUse);
            const WString target = BuildFolderPath(Folder::StickUpdates);
            success = !stick.empty() && platform::FolderExists(stick) && CreateFolderTree(target) &&
                      platform::CopyFile(archivePath, target + u"Setting.zip", platform::CopyMode::Replace) ==
                          platform::ERROR_SUCCESS;
        } else if (Mode() == kModeController) {
            // The controller gets a copy under another name, because Setting.zip itself is deleted
            // below.
            success = platform::CopyFile(archivePath, BuildFolderPath(Folder::Temp, u"SettingExport.zip"),
                                         platform::CopyMode::Replace) == platform::ERROR_SUCCESS;
        } else {
            // Another mode, such as the default 0, has no target and counts as a failure.
            success = false;
        }
    }
    (void)platform::DeleteFile(archivePath);
    (void)platform::DeleteFile(infoPath);
    return success ? Mode() + 1 : Mode();
}
