#pragma once

// The update worker's runner of script commands: FileAccess, UpdateDisplay,
// UpdateScanner/FlashSCSI, Shell, TouchCalibrate, IpAddress, Settings and Break. Paths of
// FileAccess, UpdateDisplay and Shell that do not begin with "\" are taken from the script's
// folder; every path stays inside the storage root.

#include "updater/FlashScannerFirmware.h"
#include "updater/IFileTimes.h"
#include "updater/INetworkAdapter.h"
#include "updater/IProcessLauncher.h"
#include "updater/IScriptRunner.h"
#include "updater/IUpdateHost.h"

#include <string>

struct ScriptCommandSettings {
    bool ipChangeAllowed = true;      // false with "-noip"
    bool newerOnly = false;           // "-new"
    bool linkLog = false;             // "-ludp"
    std::string scannerHost;          // the scanner's UDP address
    FirmwareTimings firmwareTimings;  // the firmware update's pauses (benchmarks leave some out)
};

// The seams of the commands; null members take the platform's.
struct ScriptCommandSeams {
    IProcessLauncher* processes = nullptr;
    IFileTimes* fileTimes = nullptr;
    INetworkAdapter* adapter = nullptr;
};

class CScriptCommands : public IScriptRunner {
public:
    CScriptCommands(IUpdateHost& host, ScriptCommandSettings settings, ScriptCommandSeams seams = {});

    ScriptResult RunCommand(ScriptCommand command, const CScriptBlock& block, WStringView baseFolder) override;

    // Set once a script ran Break: the main program is not started again.
    bool BreakRequested() const { return m_break; }

private:
    ScriptResult UpdateDisplay(const CScriptBlock& block, WStringView baseFolder);
    ScriptResult UpdateScanner(const CScriptBlock& block, WStringView baseFolder);

    IUpdateHost& m_host;
    ScriptCommandSettings m_settings;
    IProcessLauncher& m_processes;
    IFileTimes& m_fileTimes;
    INetworkAdapter& m_adapter;
    bool m_break = false;
};
