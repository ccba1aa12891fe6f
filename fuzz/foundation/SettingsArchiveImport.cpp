// Imports arbitrary bytes as a settings archive through the import worker's own steps. Whatever
// the archive holds, nothing may be written outside "\Temp\Settings\", and a failed import
// leaves no "\Temp\Settings\" behind.

#include "foundation/runtime/CSettingsImportThread.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"
#include "platform/fs/StorageRoot.h"
#include "support/FuzzRoot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>

namespace {

const WString kArchive = u"\\Temp\\SettingImport.zip";

bool SetUpRoot()
{
    if (!testsupport::SetUpFuzzRoot("import"))
        return false;
    CFolderTable::Instance().SetFromModulePath(u"\\NandFlash\\Brindlewick\\Brindlewick.exe");
    return platform::CreateFolderWithParents(u"\\Temp") == platform::ERROR_SUCCESS;
}

// The names in a folder of the storage root.
std::size_t CountEntries(WStringView folder)
{
    const auto found = platform::FindFiles(WString(folder) + u"*.*");
    return found ? found.value.size() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = SetUpRoot();
    if (!ready)
        return 0;
    if (platform::WriteWholeFile(kArchive, std::span<const std::uint8_t>(data, size)) != platform::ERROR_SUCCESS)
        return 0;
    CSettingsImportThread worker;
    worker.SetMode(CSettingsImportThread::kModeController);
    worker.SetArchivePath(kArchive);
    const LPARAM result = worker.Import();
    if (result != 4 && result != 5)
        std::abort();
    if (result == 4 && platform::FolderExists(u"\\Temp\\Settings"))
        std::abort();
    // The root holds only "\Temp\", and "\Temp\" only the archive and the settings folder.
    if (CountEntries(u"\\") != 1 || CountEntries(u"\\Temp\\") != (result == 5 ? 2u : 1u))
        std::abort();
    return 0;
}
