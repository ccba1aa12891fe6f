#pragma once

// The settings export worker: packs both copies of every two-copy data file of the program
// folder (every "*.1" and "*.2" at any depth, under its path relative to the program folder) and
// an "Info.txt" with the user and station texts into a ZIP archive, then copies the archive to
// the USB stick ("Updates\Setting.zip") or to "\Temp\SettingExport.zip" for the scanner
// controller. It posts WM_COMMAND with the caller's identifier once, with the mode as the long
// parameter plus 1 on success (3 or 2 for the stick, 5 or 4 for the controller), and ends. The
// operator's data files are only read.

#include "foundation/runtime/CThread.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <utility>

class CSettingsExportThread final : public CThread {
public:
    static constexpr int kModeStick = 2;
    static constexpr int kModeController = 4;

    // Mode 0, no window, command identifier 0, empty texts.
    CSettingsExportThread() = default;
    ~CSettingsExportThread() override;

    // The fields a caller fills before starting the worker.
    void SetMode(int mode) { m_mode = mode; }
    void SetWindow(HWND window) { m_window = window; }
    void SetCommandId(UINT commandId) { m_commandId = commandId; }
    void SetUserText(WString text) { m_user = std::move(text); }
    void SetStationText(WString text) { m_station = std::move(text); }
    int Mode() const { return m_mode; }

    // Starts the thread only when both the window and the command identifier are set;
    // otherwise does nothing and returns false.
    [[nodiscard]] bool Start(bool suspended = false) override;

    // The export itself, on the calling thread: the value that Run posts.
    LPARAM Export() const;

protected:
    std::uint32_t Run() override;

private:
    int m_mode = 0;
    HWND m_window = 0;
    UINT m_commandId = 0;
    WString m_user;
    WString m_station;
};
