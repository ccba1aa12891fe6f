#pragma once

// The settings export worker: packs both copies of every two-copy data file of the program
// folder (every "*.1" and "*.2" at any depth, under its path relative to the program folder) and
// an "Info.txt" with the user and station texts into a ZIP archive, then copies the archive to
// the USB stick ("Updates\Setting.zip") or to "\Temp\SettingExport.zip" for the scanner
// controller. It posts WM_COMMAND with the caller's identifier once, with the mode as the long
// parameter plus 1 on success (3 or 2 for the stick, 5 or 4 for the controller), and ends. The
// operator's data files are only read.

#include "foundation/runtime/CSettingsWorker.h"
#include "platform/text/WideString.h"

#include <utility>

class CSettingsExportThread final : public CSettingsWorker {
public:
    // Mode 0, no window, command identifier 0, empty texts.
    CSettingsExportThread() = default;
    ~CSettingsExportThread() override;

    // The texts that go into "Info.txt", filled by the caller before starting the worker.
    void SetUserText(WString text) { m_user = std::move(text); }
    void SetStationText(WString text) { m_station = std::move(text); }

    // The export itself, on the calling thread: the value that Run posts.
    LPARAM Export() const;

protected:
    LPARAM Transfer() const override { return Export(); }

private:
    WString m_user;
    WString m_station;
};
