#pragma once

// The settings import worker: unpacks a settings archive into "\Temp\Settings\", where the
// restart after an import takes the files from. The folder is emptied first; every failure
// (an archive that does not open, an item that cannot be read or extracted, an item name that
// is absolute, carries a drive or has a ".." part with either separator) removes it again, so
// a half-extracted archive is never used and nothing is written outside it. It posts WM_COMMAND
// with the caller's identifier once, with the mode as the long parameter plus 1 on success,
// and ends.

#include "foundation/runtime/CSettingsWorker.h"
#include "platform/text/WideString.h"

#include <utility>

class CSettingsImportThread final : public CSettingsWorker {
public:
    // No window, command identifier 0, empty archive path.
    CSettingsImportThread() = default;
    ~CSettingsImportThread() override;

    // The archive to unpack, set by the caller before starting the worker.
    void SetArchivePath(WString path) { m_archivePath = std::move(path); }

    // The import itself, on the calling thread: the value that Run posts.
    LPARAM Import() const;

protected:
    LPARAM Transfer() const override { return Import(); }

private:
    WString m_archivePath;
};
