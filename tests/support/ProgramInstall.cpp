/*
 * Installs a program in three steps (parent folder, file copy, permissions) and stops with false
 * at the first that fails.
 */
#include "support/ProgramInstall.h"

#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"

#include <filesystem>
#include <system_error>

bool InstallHostProgram(const std::string& hostProgram, WStringView panelPath)
{
    const WString path(panelPath);
    // "\Windows\Updater.exe" gives "\Windows"; "\Updater.exe" gives an empty string, and then no
    // folder is created.
    const WString folder = path.substr(0, path.find_last_of(u'\\'));
    if (!folder.empty() && platform::CreateFolderWithParents(folder) != 0)
        return false;
    auto host = platform::HostPathOf(path);
    if (!host)
        return false;
    std::error_code ec;
    std::filesystem::copy_file(hostProgram, host.value, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    std::filesystem::permissions(host.value, std::filesystem::perms::owner_all, ec);
    return !ec;
}

bool InstallUpdater()
{
    // The second copy is tried only after the first succeeded.
    return InstallHostProgram(BW_UPDATER_PROGRAM, u"\\Windows\\Updater.exe") &&
           InstallHostProgram(BW_UPDATER_PROGRAM, u"\\NandFlash\\Brindlewick\\Updater.exe");
}
