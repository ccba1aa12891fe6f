#pragma once

// The settings import worker: unpacks a settings archive into "\Temp\Settings\", where the
// restart after an import takes the files from. The folder is emptied first; every failure
// (an archive that does not open, an item that cannot be read or extracted, an item name that
// is absolute, carries a drive or has a ".." part with either separator) removes it again, so
// a half-extracted archive is never used and nothing is written outside it. It posts WM_COMMAND
// with the caller's identifier once, with the mode as the long parameter plus 1 on success,
// and ends.

#include "foundation/runtime/CThread.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <utility>

class CSettingsImportThread final : public CThread {
public:
    static constexpr int kModeStick = 2;
    static constexpr int kModeController = 4;

    // No window, command identifier 0, empty archive path.
    CSettingsImportThread() = default;
    ~CSettingsImportThread() override;

    void SetMode(int mode) { m_mode = mode; }
    void SetWindow(HWND window) { m_window = window; }
    void SetCommandId(UINT commandId) { m_commandId = commandId; }
    void SetArchivePath(WString path) { m_archivePath = std::move(path); }
    int Mode() const { return m_mode; }

    // Starts the thread only when both the window and the command identifier are set;
    // otherwise does nothing and returns false.
    [[nodiscard]] bool Start(bool suspended = false) override;

    // The import itself, on the calling thread: the value that Run posts.
    LPARAM Import() const;

protected:
    std::uint32_t Run() override;

private:
    int m_mode = 0;
    HWND m_window = 0;
    UINT m_commandId = 0;
    WString m_archivePath;
};
